// The editor's verdict in the page on a phone's screen (390 x 844, touch): a shared
// level opened, then edited from MY LEVELS, RATE tapped, and the time until the
// verdict comes (100 seeds per skill), with the page's frames meanwhile (animation-frame
// intervals: the mean, those over 33 ms and the longest) and the memory of the browser's
// processes (the workers' included) before and while rating.
// Usage: node tools/web/measure-verdict.mjs DIR [WORKERS] [RATE=1] [--shots DIR]
//   DIR      the page's site (build-web/site)
//   WORKERS  the workers the page may start (the browser is told it has one core more);
//            default: what this machine's browser says
//   RATE     CPU slow-down (a phone is about 4-6 times slower than this machine)
//   --shots  write the editor before RATE, while the bots play and with the verdict
import { mkdtemp, readFile, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { puppeteer } from './driver.mjs';
import { serveSite } from './serve.mjs';

const args = process.argv.slice(2);
let shots = '';
if (args.indexOf('--shots') >= 0) shots = args.splice(args.indexOf('--shots'), 2)[1];
const [dir, workersArg, rateArg = '1'] = args;
if (!dir) {
  console.error('usage: measure-verdict.mjs DIR [WORKERS] [RATE]');
  process.exit(2);
}
const CODE = 'BF1-eyJCYWxsc0NvdW50IjoxMywiQnJpY2tTaXplIjoxLjAsImNlbGxzIjpbIjEgMSAxIDIgMiAyIiwiMSAxIDEgMiAyIDIiLCIxIDEgMCAwIDIgMiJdLCJmaXJzdFN0YXJTY29yZSI6MTIwLCJoZWlnaHQiOjMsImxldmVsIjoxLCJzZWNvbmRTdGFyU2NvcmUiOjQyMCwidGhpcmRTdGFyU2NvcmUiOjUyMCwid2lkdGgiOjZ9-77026776';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Resident memory of the browser and every process under it, in MB (Linux's /proc).
async function browserRss(root) {
  const parents = new Map();
  for (const pid of await readdir('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const stat = await readFile(`/proc/${pid}/stat`, 'utf8');
      parents.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone */ }
  }
  let kb = 0;
  for (const pid of parents.keys()) {
    let p = pid;
    while (p && p !== root && parents.has(p)) p = parents.get(p);
    if (p !== root) continue;
    try {
      kb += Number((await readFile(`/proc/${pid}/status`, 'utf8')).match(/VmRSS:\s+(\d+)/)?.[1] || 0);
    } catch { /* gone */ }
  }
  return kb / 1024;
}
const server = await serveSite(dir);
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = await mkdtemp(join(tmpdir(), 'brickfall-verdict-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new', userDataDir: profile,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  const page = await browser.newPage();
  let verdictAt = 0, verdict = '';
  page.on('console', (m) => {
    if (m.text().startsWith('[info] verdict: ')) {
      verdictAt = Date.now();
      verdict = m.text();
    }
  });
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument((workers) => {
    if (workers) Object.defineProperty(navigator, 'hardwareConcurrency', { get: () => workers + 1 });
    // The workers the page really starts.
    window.workersStarted = 0;
    const Base = window.Worker;
    window.Worker = class extends Base {
      constructor(...a) { super(...a); ++window.workersStarted; }
    };
    window.frameTimes = [];
    const tick = (t) => { window.frameTimes.push(t); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  }, Number(workersArg) || 0);
  await page.goto(`${url}?level=${CODE}`, { waitUntil: 'load', timeout: 120000 });
  await page.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 120000 });
  await sleep(2500);
  const box = await page.evaluate(() => {
    const r = document.querySelector('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
  const scale = Math.min(box.w / 1080, box.h / 1920);
  const ox = box.x + (box.w - 1080 * scale) / 2, oy = box.y + (box.h - 1920 * scale) / 2;
  const tap = (x, y) => page.touchscreen.tap(ox + x * scale, oy + y * scale);
  await page.keyboard.press('Escape');  // the level's card back to MY LEVELS
  await sleep(1500);
  await tap(980, 320);  // the first row's EDIT
  await sleep(2000);
  const cdp = await page.target().createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: Number(rateArg) });
  if (shots) await page.screenshot({ path: join(shots, 'editor-before-rate.png') });
  const root = browser.process().pid;
  const rssBefore = await browserRss(root);
  let rssPeak = rssBefore;
  const t0 = await page.evaluate(() => performance.now());
  const wall0 = Date.now();
  await tap(847, 1850);  // RATE
  let shotWhile = !shots;
  while (!verdictAt && Date.now() - wall0 < 300000) {
    if (!shotWhile && Date.now() - wall0 > 700) {
      await page.screenshot({ path: join(shots, 'editor-rating.png') });
      shotWhile = true;
    }
    rssPeak = Math.max(rssPeak, await browserRss(root));
    await sleep(50);
  }
  const t1 = await page.evaluate(() => performance.now());
  const times = await page.evaluate((a, b) => window.frameTimes.filter((t) => t >= a && t <= b), t0, t1);
  const gaps = [];
  for (let i = 1; i < times.length; ++i) gaps.push(times[i] - times[i - 1]);
  const late = times.slice(1).filter((t, i) => gaps[i] > 33.4).map((t) => (t - t0).toFixed(0));
  console.log(`frames over 33 ms end at (ms after RATE): ${late.join(' ') || 'none'}`);
  const mean = gaps.reduce((s, g) => s + g, 0) / Math.max(1, gaps.length);
  const worst = [...gaps].sort((a, b) => b - a).slice(0, 5);
  const workers = await page.evaluate(() => window.workersStarted);
  console.log(`${workers} workers, cpu x${rateArg}: verdict ${verdictAt ? ((verdictAt - wall0) / 1000).toFixed(2) + ' s' : 'never'} after RATE; ` +
    `${gaps.length} frames, mean ${mean.toFixed(2)} ms, over 33 ms: ${gaps.filter((g) => g > 33.4).length}, ` +
    `longest ${worst.map((g) => g.toFixed(0)).join(', ')} ms; the browser's memory ${rssBefore.toFixed(0)} MB before, at most ${rssPeak.toFixed(0)} MB while rating`);
  console.log(verdict);
  if (shots) {
    await sleep(500);
    await page.screenshot({ path: join(shots, 'editor-verdict.png') });
  }
} finally {
  await browser.close();
  await rm(profile, { recursive: true, force: true });
  server.close();
}
