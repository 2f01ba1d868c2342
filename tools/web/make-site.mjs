// Assembles the page's site: only what is served, each compressible file beside its
// brotli and gzip copies, the service worker stamped with the build's digest and the
// page told every file's size (for its progress line). Prints each file's sizes.
// Usage: node tools/web/make-site.mjs BUILD_DIR ICON_DIR [OUT_DIR] [--stamp TEXT]
//   BUILD_DIR  the emscripten build (brickfall.js, .wasm, .data)
//   ICON_DIR   icon-180.png, icon-192.png and icon-512.png, drawn by the game
//   OUT_DIR    default BUILD_DIR/site; emptied first
//   --stamp    mixed into the digest (the browser test makes a second deploy with it)
import { createHash } from 'node:crypto';
import { mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const args = process.argv.slice(2);
let stamp = '';
const at = args.indexOf('--stamp');
if (at >= 0) {
  stamp = args[at + 1] ?? '';
  args.splice(at, 2);
}
const [build, icons, outArg] = args;
if (!build || !icons) {
  console.error('usage: make-site.mjs BUILD_DIR ICON_DIR [OUT_DIR] [--stamp TEXT]');
  process.exit(2);
}
const out = outArg || join(build, 'site');
const top = join(dirname(fileURLToPath(import.meta.url)), '../..');
const pageDir = join(top, 'app/web');
const gameWebDir = join(top, 'app/web');

const files = new Map();  // name -> contents, in the order they are served
for (const name of ['brickfall.js', 'brickfall.wasm', 'brickfall.data'])
  files.set(name, await readFile(join(build, name)));
files.set('manifest.webmanifest', await readFile(join(gameWebDir, 'manifest.webmanifest')));
for (const size of [180, 192, 512]) files.set(`icon-${size}.png`, await readFile(join(icons, `icon-${size}.png`)));

const sizes = {};
for (const [name, body] of files) sizes[name] = body.length;
// The editor's verdict: its web workers start the same module (not counted in the
// page's loading line, as the page never waits for it).
files.set('rate-worker.js', await readFile(join(gameWebDir, 'rate-worker.js')));
// The page names the digest of everything else, and the worker the page's digest,
// so any change anywhere makes a new worker (and a new cache).
const digest = (parts) => {
  const h = createHash('sha256');
  for (const p of parts) h.update(p);
  return h.digest('hex').slice(0, 16);
};
const contentVersion = digest([stamp, ...[...files].flatMap(([n, b]) => [n, b])]);
const page = (await readFile(join(pageDir, 'index.html'), 'utf8'))
  .replace(/\/\*SITE\*\/[\s\S]*?\/\*SITE\*\//, JSON.stringify({ version: contentVersion, sizes }));
files.set('index.html', Buffer.from(page));
const version = digest([contentVersion, page]);
const served = ['./', ...files.keys()];
const worker = (await readFile(join(gameWebDir, 'sw.js'), 'utf8'))
  .replace('/*VERSION*/', version).replace('/*FILES*/[]', JSON.stringify(served));
files.set('sw.js', Buffer.from(worker));

await rm(out, { recursive: true, force: true });
await mkdir(out, { recursive: true });
const COMPRESSIBLE = /\.(html|js|wasm|data|webmanifest)$/;
const rows = [];
let totals = [0, 0, 0];
for (const [name, body] of files) {
  await writeFile(join(out, name), body);
  let gz = body.length, br = body.length;
  if (COMPRESSIBLE.test(name)) {
    const g = gzipSync(body, { level: 9 });
    const b = brotliCompressSync(body, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length,
        [constants.BROTLI_PARAM_LGWIN]: 24 },
    });
    await writeFile(join(out, name + '.gz'), g);
    await writeFile(join(out, name + '.br'), b);
    gz = g.length;
    br = b.length;
  }
  rows.push([name, body.length, gz, br]);
  totals = [totals[0] + body.length, totals[1] + gz, totals[2] + br];
}
rows.push(['total', ...totals]);
const w = Math.max(...rows.map((r) => r[0].length));
console.log(`site ${contentVersion} in ${out} (worker ${version})`);
console.log(`${'file'.padEnd(w)}  ${'raw'.padStart(9)}  ${'gzip'.padStart(9)}  ${'brotli'.padStart(9)}`);
for (const [n, ...s] of rows) console.log(`${n.padEnd(w)}  ${s.map((v) => String(v).padStart(9)).join('  ')}`);
