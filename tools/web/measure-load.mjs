// Times the page's first frame as a phone on a slow network sees it: a fresh browser
// (nothing cached, no service worker yet), slow 4G (1.6 Mbit/s down, 750 kbit/s up,
// 150 ms round trip) and the CPU slowed 4 times, on a 390 x 844 touch screen.
// Usage: node tools/web/measure-load.mjs SITE_DIR [RUNS] [--plain]
//   --plain  serve every file uncompressed (as a plain static server would)
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { puppeteer } from './driver.mjs';
import { serveSite } from './serve.mjs';

const args = process.argv.slice(2);
const plain = args.includes('--plain');
const [site, runsArg = '3'] = args.filter((a) => a !== '--plain');
if (!site) {
  console.error('usage: measure-load.mjs SITE_DIR [RUNS] [--plain]');
  process.exit(2);
}
let bytes = 0;
const server = await serveSite(site, { compressed: !plain });
server.on('request', (req, res) => {
  const write = res.write.bind(res), end = res.end.bind(res);
  res.write = (chunk, ...rest) => { if (chunk) bytes += chunk.length; return write(chunk, ...rest); };
  res.end = (chunk, ...rest) => { if (chunk && typeof chunk !== 'function') bytes += chunk.length; return end(chunk, ...rest); };
});
const url = `http://127.0.0.1:${server.address().port}/`;
const times = [];
for (let run = 0; run < Number(runsArg); ++run) {
  const profile = await mkdtemp(join(tmpdir(), 'brickfall-load-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new', userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const cdp = await page.target().createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
    });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    bytes = 0;
    await page.goto(url, { waitUntil: 'load', timeout: 120000 });
    await page.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 120000, polling: 100 });
    const ms = await page.evaluate(() => Module.pageFirstFrameMs);
    const files = await page.evaluate(() => performance.getEntriesByType('resource')
      .map((e) => `${e.name.split('/').pop()} ${(e.startTime / 1000).toFixed(2)}-${(e.responseEnd / 1000).toFixed(2)} s`));
    console.log('  ' + files.join(', '));
    times.push(ms);
    console.log(`run ${run + 1}: first frame at ${(ms / 1000).toFixed(2)} s, ${(bytes / 1e6).toFixed(2)} MB sent`);
  } finally {
    await browser.close();
    await rm(profile, { recursive: true, force: true });
  }
}
times.sort((a, b) => a - b);
console.log(`median first frame ${(times[Math.floor(times.length / 2)] / 1000).toFixed(2)} s over ${times.length} runs` +
  (plain ? ' (uncompressed)' : ' (brotli)'));
server.close();
