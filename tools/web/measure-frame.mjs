// The page's frames in play on a phone's screen (390 x 844, touch) with the CPU slowed:
// Endless started with a tap, then a tap on the field every 1.5 s for SECONDS of play.
// Reports the frames (animation-frame intervals) over 33 ms, the longest and the mean,
// the share of the main thread kept busy (task time over wall time), and the share of
// the canvas's pixels the game drew per frame.
// Usage: node tools/web/measure-frame.mjs DIR [RATE=6] [SECONDS=20] [DPR=1]
//   DIR: the page's files (build-web/site, or build-web for an older build)
//   DPR: the screen's device pixel ratio (a phone's is 3: nine times the pixels)
// With TRACE=FILE the play is also recorded as a browser trace (for frame-trace.mjs);
// With PROFILE=FILE the main thread's JavaScript and WebAssembly are sampled into a
// .cpuprofile (frame-trace.mjs sums it; a build linked with --profiling-funcs names the
// game's functions). Either recording costs time, so measure without them.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { puppeteer } from './driver.mjs';
import { serveSite } from './serve.mjs';

const [dir, rateArg = '6', secondsArg = '20', dprArg = '1'] = process.argv.slice(2);
if (!dir) {
  console.error('usage: measure-frame.mjs DIR [RATE] [SECONDS]');
  process.exit(2);
}
const rate = Number(rateArg), seconds = Number(secondsArg);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const server = await serveSite(dir, { compressed: false });
const url = `http://127.0.0.1:${server.address().port}/`;
const profile = await mkdtemp(join(tmpdir(), 'brickfall-frame-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: 'new', userDataDir: profile,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: Number(dprArg), isMobile: true, hasTouch: true });
  // Every animation frame's time, from the start.
  await page.evaluateOnNewDocument(() => {
    window.frameTimes = [];
    const tick = (t) => { window.frameTimes.push(t); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await page.goto(url, { waitUntil: 'load', timeout: 120000 });
  await page.waitForFunction(() => document.querySelector('canvas') && window.frameTimes.length > 60, { timeout: 120000 });
  await sleep(3000);  // the menu settled
  // The game's 1080 x 1920 reference area, letterboxed 9:16 inside its canvas.
  const box = await page.evaluate(() => {
    const r = document.querySelector('canvas').getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  });
  const scale = Math.min(box.w / 1080, box.h / 1920);
  const ox = box.x + (box.w - 1080 * scale) / 2, oy = box.y + (box.h - 1920 * scale) / 2;
  const at = (x, y) => ({ x: ox + x * scale, y: oy + y * scale });
  const cdp = await page.target().createCDPSession();
  await cdp.send('Performance.enable');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  const endless = at(540, 920);
  await page.touchscreen.tap(endless.x, endless.y);
  await sleep(2000);

  const metric = async (name) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const trace = process.env.TRACE;
  if (trace) {
    await page.tracing.start({
      path: trace, categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline',
        'disabled-by-default-devtools.timeline.frame', 'toplevel', 'v8', 'v8.execute', 'blink', 'gpu', 'cc', 'viz',
        'disabled-by-default-v8.cpu_profiler', 'disabled-by-default-gpu.service'],
    });
  }
  const cpuProfile = process.env.PROFILE;
  if (cpuProfile) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 250 });
    await cdp.send('Profiler.start');
  }
  const busy0 = await metric('TaskDuration');
  const drawn0 = await page.evaluate(() => Module.pageDrawnPixels || 0);
  const t0 = await page.evaluate(() => performance.now());
  const wall0 = Date.now();
  for (let shot = 0; Date.now() - wall0 < seconds * 1000; ++shot) {
    const p = at(240 + (shot % 4) * 200, 700 + (shot % 3) * 80);
    await page.touchscreen.tap(p.x, p.y);
    await sleep(1500);
  }
  const t1 = await page.evaluate(() => performance.now());
  const busy1 = await metric('TaskDuration');
  const drawn1 = await page.evaluate(() => Module.pageDrawnPixels || 0);
  if (trace) await page.tracing.stop();
  if (cpuProfile) await writeFile(cpuProfile, JSON.stringify((await cdp.send('Profiler.stop')).profile));
  const [cw, ch] = await page.evaluate(() => { const c = document.querySelector('canvas'); return [c.width, c.height]; });
  const canvas = `${cw}x${ch}`;
  const times = await page.evaluate((a, b) => window.frameTimes.filter((t) => t >= a && t <= b), t0, t1);
  const gaps = [];
  for (let i = 1; i < times.length; ++i) gaps.push(times[i] - times[i - 1]);
  const over = gaps.filter((g) => g > 33.4);
  const mean = gaps.reduce((s, g) => s + g, 0) / Math.max(1, gaps.length);
  const worst = [...gaps].sort((a, b) => b - a).slice(0, 5);
  console.log(`cpu x${rate}, dpr ${dprArg}, canvas ${canvas}, ${((t1 - t0) / 1000).toFixed(1)} s of play: ${gaps.length} frames, ` +
    `mean ${mean.toFixed(2)} ms, over 33 ms: ${over.length}, longest ${worst.map((g) => g.toFixed(0)).join(', ')} ms` +
    `, main thread busy ${(100 * (busy1 - busy0) / ((t1 - t0) / 1000)).toFixed(1)} %` +
    // What the game drew (a page that draws only what changed draws less than the canvas).
    `, drawn ${(100 * (drawn1 - drawn0) / Math.max(1, gaps.length) / (cw * ch)).toFixed(1)} % of the canvas a frame` +
    // A shared machine's load moves every figure: it is part of the result.
    `, load ${loadavg()[0].toFixed(1)}`);
} finally {
  await browser.close();
  await rm(profile, { recursive: true, force: true });
  server.close();
}
