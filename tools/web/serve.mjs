// A static server for the page's site on loopback: it sends a file's brotli or gzip
// copy (made by make-site.mjs) to a browser that takes it, with the right type and
// encoding, and lets the browser revalidate everything (the service worker keeps
// the offline copy). Usage: node tools/web/serve.mjs DIR [PORT] [HOST]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.json': 'application/json',
};

/// Serves `dir` on host:port (port 0: one the system picks); resolves to the server.
/// `onRequest(path)` is told every path asked for; `compressed: false` sends every file
/// as it is (to measure what the copies save).
export function serveSite(dir, { port = 0, host = '127.0.0.1', onRequest, compressed = true } = {}) {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    onRequest?.(path);
    const file = resolve(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(404).end();
      return;
    }
    const accepted = String(req.headers['accept-encoding'] || '');
    const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
    let body = null;
    for (const [encoding, suffix] of compressed ? [['br', '.br'], ['gzip', '.gz']] : []) {
      if (!new RegExp(`\\b${encoding}\\b`).test(accepted)) continue;
      try {
        body = await readFile(file + suffix);
        headers['Content-Encoding'] = encoding;
        break;
      } catch { /* no such copy: try the next */ }
    }
    try {
      const info = await stat(file);
      if (!info.isFile()) throw new Error('not a file');
      headers.ETag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}-${headers['Content-Encoding'] || 'id'}"`;
      headers.Vary = 'Accept-Encoding';
      if (req.headers['if-none-match'] === headers.ETag) {
        res.writeHead(304, headers).end();
        return;
      }
      body ??= await readFile(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [dir, port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: serve.mjs DIR [PORT] [HOST]');
    process.exit(2);
  }
  const server = await serveSite(dir, { port: Number(port), host });
  const { address, port: p } = server.address();
  console.log(`serving ${dir} on http://${address}:${p}/`);
}
