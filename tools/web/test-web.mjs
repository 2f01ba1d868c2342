// Plays the browser build in headless chromium, as a phone player would, and checks
// what they see: the main menu drawn, Endless started with a tap (which also starts
// the sound), a tap on the field firing a ball that changes the score, a reload
// continuing the same game, the board fetched from a service, the name typed through
// the page's own input, the back gesture at the root of the tab's history leaving
// the game alive, the site installable and playing offline, a second deploy
// replacing the cached site, the editor's verdict (offline, from the cached site)
// equal to the desktop's rating of the same level, and no error in the console.
// Usage: node tools/web/test-web.mjs BUILD_DIR BOARD_EXE ICON_DIR [GAME_EXE]
import { get } from 'node:http';
import { execFileSync, spawn } from 'node:child_process';
import { createServer as createNetServer } from 'node:net';
import { readFile, stat, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { PNG, puppeteer } from './driver.mjs';
import { serveSite } from './serve.mjs';

const root = process.argv[2] || 'build-web';
// The leaderboard service of the desktop build, for the page's board.
const boardExe = process.argv[3] || 'build/server/brickfall-board';
const iconDir = process.argv[4] || 'build/web-icons';
// The desktop game, whose rating the page's verdict must equal.
const gameExe = process.argv[5] || join(dirname(boardExe), '..', 'brickfall');
const here = dirname(fileURLToPath(import.meta.url));

// The site as make web assembles it, into a folder of the test's own (a second
// deploy is made into it later).
function makeSite(out, stamp = '') {
  const args = [join(here, 'make-site.mjs'), root, iconDir, out];
  if (stamp) args.push('--stamp', stamp);
  const printed = execFileSync(process.execPath, args, { encoding: 'utf8' });
  return printed.match(/^site (\w+)/m)[1];
}

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// The game's reference canvas is 1080 x 1920; the page shows it at `scale`.
const REF_W = 1080, REF_H = 1920;
const W = 405, H = 720;  // a 9:16 phone screen in CSS pixels
const scale = W / REF_W;
const at = (x, y) => ({ x: Math.round(x * scale), y: Math.round(y * scale) });

// Pixels of a region of what is on screen (reference coordinates from the top left),
// from a screenshot as the player sees it; `scale` is the screenshot's pixels per unit.
async function region(page, x0, y0, x1, y1, scale = W / REF_W) {
  const png = PNG.sync.read(Buffer.from(await page.screenshot({ type: 'png' })));
  const x = Math.floor(x0 * scale), y = Math.floor(y0 * scale);
  const w = Math.max(1, Math.floor((x1 - x0) * scale)), h = Math.max(1, Math.floor((y1 - y0) * scale));
  const data = [];
  for (let row = y; row < y + h; ++row)
    for (let col = x; col < x + w; ++col) {
      const i = (row * png.width + col) * 4;
      data.push(png.data[i], png.data[i + 1], png.data[i + 2], png.data[i + 3]);
    }
  return { w, h, data };
}

function countPixels(px, near, tolerance = 40) {
  let n = 0;
  for (let i = 0; i < px.data.length; i += 4) {
    const d = Math.abs(px.data[i] - near[0]) + Math.abs(px.data[i + 1] - near[1]) + Math.abs(px.data[i + 2] - near[2]);
    if (d <= tolerance) ++n;
  }
  return n / (px.data.length / 4);
}

function differing(a, b, tolerance = 48) {
  let n = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    const d = Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) + Math.abs(a.data[i + 2] - b.data[i + 2]);
    if (d > tolerance) ++n;
  }
  return n / (a.data.length / 4);
}

// The least share of differing pixels over vertical shifts of b against a of up to
// `maxShift` rows: the same wall drawn a little higher or lower still matches.
function differingShifted(a, b, maxShift) {
  let best = 1;
  for (let dy = -maxShift; dy <= maxShift; ++dy) {
    let n = 0, total = 0;
    for (let row = Math.max(0, -dy); row < Math.min(a.h, a.h - dy); ++row)
      for (let col = 0; col < a.w; ++col) {
        const i = (row * a.w + col) * 4, j = ((row + dy) * a.w + col) * 4;
        const d = Math.abs(a.data[i] - b.data[j]) + Math.abs(a.data[i + 1] - b.data[j + 1]) +
                  Math.abs(a.data[i + 2] - b.data[j + 2]);
        if (d > 48) ++n;
        ++total;
      }
    best = Math.min(best, n / total);
  }
  return best;
}

// Holds the game still, reads the canvas as its frames left it, has it drawn whole
// (setting the canvas's size empties it), and counts the pixels that differ.
async function redrawnDiffers(page) {
  return page.evaluate(async () => {
    const frames = async (n) => { for (let i = 0; i < n; ++i) await new Promise((r) => requestAnimationFrame(r)); };
    const read = () => {
      const c = document.createElement('canvas');
      c.width = Module.canvas.width;
      c.height = Module.canvas.height;
      const g = c.getContext('2d');
      g.drawImage(Module.canvas, 0, 0);
      return g.getImageData(0, 0, c.width, c.height).data;
    };
    Module.pageHold = true;
    try {
      await frames(3);
      const kept = read();
      Module.canvas.width = Module.canvas.width;
      await frames(3);
      const whole = read();
      let n = 0;
      for (let i = 0; i < kept.length; i += 4)
        if (kept[i] !== whole[i] || kept[i + 1] !== whole[i + 1] || kept[i + 2] !== whole[i + 2]) ++n;
      return n;
    } finally {
      Module.pageHold = false;
    }
  });
}

// Waits until a region stops changing (two looks a second apart agree), at most 30 s:
// a loaded machine runs the page's frames slower than the clock.
async function settle(page, box) {
  let before = await region(page, ...box);
  for (let i = 0; i < 30; ++i) {
    await sleep(1000);
    const now = await region(page, ...box);
    if (differing(before, now) < 0.002) return;
    before = now;
  }
}

// Taps the field every two seconds until the score line differs from `before`, at most
// `ms`: a tap fires the waiting ball, or goes to a first-time hint, or is ignored while
// a ball is in flight.
async function shootUntilScored(page, scoreBox, before, ms = 60000) {
  for (let shot = 0, end = Date.now() + ms; Date.now() < end; ++shot) {
    const p = at(240 + (shot % 4) * 200, 700 + (shot % 3) * 80);
    await page.touchscreen.tap(p.x, p.y);
    for (let wait = 0; wait < 4; ++wait) {
      await sleep(500);
      if (differing(before, await region(page, ...scoreBox)) > 0.01) return true;
    }
  }
  return false;
}

// Polls `test` every half second until it holds, at most `ms`.
async function until(test, ms = 15000) {
  for (const end = Date.now() + ms; ;) {
    if (await test()) return true;
    if (Date.now() > end) return false;
    await sleep(500);
  }
}

function freePort() {
  return new Promise((resolve) => {
    const s = createNetServer();
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

function httpGet(url, headers = {}, full = false) {
  return new Promise((resolve, reject) => {
    get(url, { headers }, (res) => {
      const chunks = [];
      res.on('data', (d) => chunks.push(d));
      res.on('end', () => resolve(full ? { res, body: Buffer.concat(chunks) } : Buffer.concat(chunks).toString()));
    }).on('error', reject);
  });
}

async function startBoard(pageOrigin) {
  const port = await freePort();
  const board = spawn(boardExe, ['--port', String(port), '--write-code', 'w-test-0123456789', '--read-code', 'r-test-0123456789',
    '--db', join(await mkdtemp(join(tmpdir(), 'brickfall-board-')), 'board.db'), '--allow-origin', pageOrigin],
    { stdio: 'ignore' });
  for (let i = 0; i < 100; ++i) {
    try {
      await httpGet(`http://127.0.0.1:${port}/r-test-0123456789/pipe`);
      return { board, url: `http://127.0.0.1:${port}` };
    } catch { await sleep(100); }
  }
  board.kill();
  throw new Error('the leaderboard service did not start');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  await stat(join(root, 'brickfall.wasm'));
  const siteDir = join(await mkdtemp(join(tmpdir(), 'brickfall-site-')), 'site');
  const firstVersion = makeSite(siteDir);
  const requested = [];
  const server = await serveSite(siteDir, { onRequest: (path) => requested.push(path) });
  const url = `http://127.0.0.1:${server.address().port}/`;

  // The server sends the precompressed copies to a browser that takes them.
  {
    const { res, body } = await httpGet(url + 'brickfall.wasm', { 'Accept-Encoding': 'gzip, deflate, br' }, true);
    const raw = (await stat(join(siteDir, 'brickfall.wasm'))).size;
    check(res.headers['content-encoding'] === 'br' && res.headers['content-type'] === 'application/wasm' &&
      body.length < raw / 2, `the site sends the wasm as brotli (${body.length} of ${raw} bytes)`);
  }
  const profile = await mkdtemp(join(tmpdir(), 'brickfall-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: 'new',
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
  });
  const consoleErrors = [];
  try {
    const page = await browser.newPage();
    const consoleLines = [];
    page.on('console', (m) => {
      consoleLines.push(`${m.type()}: ${m.text()}`);
      if (m.type() === 'error') consoleErrors.push(m.text());
    });
    process.on('exit', () => { if (failures.length || process.exitCode) console.log('console:\n  ' + consoleLines.join('\n  ')); });
    page.on('pageerror', (e) => consoleErrors.push(String(e)));
    await page.setViewport({ width: W, height: H, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const opened = Date.now();
    // A fixed seed: the same wall every run, so the taps below meet the same game.
    await page.goto(`${url}?seed=1`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });
    const firstFrame = await page.evaluate(() => Module.pageFirstFrameMs);
    console.log(`first frame ${firstFrame.toFixed(0)} ms after the page started loading (${Date.now() - opened} ms wall)`);
    await sleep(1500);  // the menu's own fade-in
    await page.screenshot({ path: join(root, 'test-menu.png') });

    // The menu: the yellow title at the top, the Endless button's body and its label.
    const title = await region(page, 140, 200, 940, 320);
    check(countPixels(title, [255, 204, 0], 60) > 0.08, 'main menu: the title is drawn in its yellow');
    const endless = await region(page, 240, 880, 840, 980);
    check(countPixels(endless, [44, 52, 74], 30) > 0.5, 'main menu: the Endless button is drawn');
    check(countPixels(endless, [236, 238, 244], 60) > 0.02, 'main menu: the Endless button has its label');

    // Endless starts with a tap on its button.
    const e = at(540, 930);
    await page.touchscreen.tap(e.x, e.y);
    await sleep(2000);
    // The browser counts that tap as the gesture that may start sound (chromium is told
    // to enforce the rule).
    const audio = await page.evaluate(() => Module.brickfallAudioContexts.map((c) => c.state));
    check(audio.length > 0 && audio.every((state) => state === 'running'),
      `the sound runs after one tap (audio contexts: ${audio.join(', ') || 'none'})`);
    const menuTitle = await region(page, 140, 200, 940, 320);
    check(countPixels(menuTitle, [255, 204, 0], 60) < 0.02, 'a tap on Endless leaves the menu');
    const scoreBox = [20, 25, 440, 115];
    const score0 = await region(page, ...scoreBox);
    check(countPixels(score0, [236, 238, 244], 80) > 0.01, 'the game shows its score line');

    // Taps on the field fire balls until one bursts bricks and the score changes (the
    // first taps may go to the first-time hints of the wall's kinds, which every fresh
    // wall has a different number of).
    const changed = await shootUntilScored(page, scoreBox, score0);
    check(changed, 'a tap on the field fires a ball and the score changes');
    const field = [40, 200, 1040, 1500];
    await settle(page, field);  // the last ball home and the wall still, however slow the machine
    // The frames drew only what changed into a canvas that keeps its pixels: what they
    // left is what a whole redraw draws, at rest as in play.
    check(await page.evaluate(() => Module.pageCanvasKeepsPixels === true),
      'the canvas keeps its pixels, so frames draw only what changed');
    const atRest = await redrawnDiffers(page);
    check(atRest === 0, `at rest, the frames drawn piece by piece leave the picture a whole redraw draws ` +
      `(${atRest} pixels differ)`);
    for (let shot = 0; shot < 2; ++shot) {
      const p = at(340 + shot * 400, 760);
      const framesBefore = await page.evaluate(() => Module.pageFrames || 0);
      await page.touchscreen.tap(p.x, p.y);
      await sleep(400 + shot * 500);
      const framesAfter = await page.evaluate(() => Module.pageFrames || 0);
      if (shot === 0)
        check(framesBefore > 0 && framesAfter > framesBefore,
          `the page's stats count the logic frames it runs (${framesBefore} -> ${framesAfter})`);
      const inPlay = await redrawnDiffers(page);
      check(inPlay === 0, `in play (${shot + 1}), the frames drawn piece by piece leave the picture a whole redraw ` +
        `draws (${inPlay} pixels differ)`);
    }
    await settle(page, field);
    const before = await region(page, ...field);
    const scoreBefore = await region(page, ...scoreBox);
    await page.screenshot({ path: join(root, 'test-game.png') });
    const saves = await page.evaluate(() => Module.pageSaves || 0);
    check(saves > 0, `the game was saved to the browser's storage (${saves} times)`);

    // A reload continues the same game: the same bricks and score.
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });
    await sleep(1500);
    // The page opens on the menu again; Endless goes on with the saved wall.
    const again = await region(page, 140, 200, 940, 320);
    check(countPixels(again, [255, 204, 0], 60) > 0.08, 'a reload opens on the main menu');
    await page.touchscreen.tap(e.x, e.y);
    await sleep(1000);
    await settle(page, field);
    await page.screenshot({ path: join(root, 'test-reloaded.png') });
    const after = await region(page, ...field);
    const scoreAfter = await region(page, ...scoreBox);
    const fieldDiff = differingShifted(before, after, 16), scoreDiff = differing(scoreBefore, scoreAfter);
    check(fieldDiff < 0.03, `after a reload the bricks are the same (${(fieldDiff * 100).toFixed(1)} % of pixels differ)`);
    check(scoreDiff < 0.01, `after a reload the score is the same (${(scoreDiff * 100).toFixed(1)} % differ)`);

    // The board from the page: the service allows the page's origin, the page fetches it.
    const { board, url: boardUrl } = await startBoard(url.replace(/\/$/, ''));
    try {
      await httpGet(`${boardUrl}/w-test-0123456789/add-pipe/ann/500`);
      await httpGet(`${boardUrl}/w-test-0123456789/add-pipe/bob/300`);
      await page.goto(`${url}?leaderboard=${encodeURIComponent(boardUrl + '/w-test-0123456789')}`, { waitUntil: 'load' });
      await page.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });
      await sleep(1500);
      const b = at(540, 1210);  // the menu's Leaderboard button
      await page.touchscreen.tap(b.x, b.y);
      await sleep(3000);
      await page.screenshot({ path: join(root, 'test-board.png') });
      const rows = [await region(page, 100, 660, 1000, 740), await region(page, 100, 756, 1000, 836)];
      const empty = await region(page, 100, 1100, 1000, 1180);
      check(rows.every((r) => countPixels(r, [236, 238, 244], 80) > 0.03) && countPixels(empty, [236, 238, 244], 80) < 0.005,
        'the leaderboard screen shows the two entries fetched from the service');

      // The name typed through the page's own input (what opens a phone's keyboard)
      // becomes the player's: ann's row is marked as the player's own once the board
      // comes again.
      const red = async () => countPixels(await region(page, 100, 660, 1000, 740), [255, 0, 0], 90);
      const redBefore = await red();
      const nameField = at(540, 540);
      await page.touchscreen.tap(nameField.x, nameField.y);
      await sleep(800);
      const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
      await page.screenshot({ path: join(root, 'test-name-input.png') });
      check(focused === 'text', `a tap on the name field focuses the page's text input (${focused})`);
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyA');
      await page.keyboard.up('Control');
      await page.keyboard.type('ann');
      await sleep(500);
      await page.keyboard.press('Enter');
      await sleep(800);
      const closed = await page.evaluate(() => document.activeElement && document.activeElement.id);
      await page.keyboard.press('Escape');
      await sleep(1500);
      await page.touchscreen.tap(b.x, b.y);
      await sleep(3000);
      const redAfter = await red();
      check(redBefore < 0.005 && redAfter > 0.01 && closed !== 'text',
        `the name typed in the page's input is the player's on the board (own mark ${(redBefore * 100).toFixed(1)} % -> ${(redAfter * 100).toFixed(1)} %)`);

      // The browser's back gesture and Escape are the game's back key; the page stays.
      const menuShown = async () => countPixels(await region(page, 140, 200, 940, 320), [255, 204, 0], 60) > 0.08;
      await page.goBack();
      await sleep(1500);
      check(await menuShown() && page.url().startsWith(url), "the browser's back goes from the board to the menu, in the page");
      await page.touchscreen.tap(b.x, b.y);
      await sleep(1500);
      const onBoard = !(await menuShown());
      await page.keyboard.press('Escape');
      await sleep(1500);
      check(onBoard && await menuShown(), 'Escape goes from the board back to the menu');
    } finally {
      board.kill();
    }

    // A second tab of the page: it writes nothing, says so, and takes the saves over
    // only when asked; the first tab then shows it lost them and writes nothing more.
    // (The first tab is on the menu with its endless game saved.)
    {
      await page.goto(url, { waitUntil: 'load' });
      await page.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });
      await sleep(1500);
      await page.touchscreen.tap(e.x, e.y);  // Endless: the saved game goes on
      await sleep(2500);
      const firstScore = await region(page, ...scoreBox);
      await page.keyboard.press('Escape');  // paused, then back to the menu
      await sleep(500);
      const pauseMenu = at(540, 1175);  // the pause card's MAIN MENU, under RESUME and RESTART
      await page.touchscreen.tap(pauseMenu.x, pauseMenu.y);
      await sleep(1500);
      const second = await browser.newPage();
      const secondLines = [];
      second.on('console', (m) => secondLines.push(`${m.type()}: ${m.text()}`));
      second.on('pageerror', (err) => secondLines.push(`pageerror: ${err}`));
      await second.setViewport({ width: W, height: H, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
      await second.goto(url, { waitUntil: 'load' });
      await second.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });
      await sleep(1500);
      await second.screenshot({ path: join(root, 'test-second-tab.png') });
      const guardTitle = [120, 525, 960, 655];
      const yellow = async (p) => countPixels(await region(p, ...guardTitle), [255, 204, 0], 60);
      check(await yellow(second) > 0.08 && countPixels(await region(second, 140, 200, 940, 320), [255, 204, 0], 60) < 0.02,
        'a second tab shows that another tab has the saves');
      check(secondLines.some((l) => l.includes('another copy of the game')), 'the second tab says so in its console');
      await second.evaluate(() => window.dispatchEvent(new Event('pagehide')));  // would copy its saves out
      await sleep(500);
      check(await second.evaluate(() => Module.pageSaves || 0) === 0, 'the second tab writes nothing');

      const firstSaves = await page.evaluate(() => Module.pageSaves || 0);
      const take = at(540, 960 + 90);  // TAKE OVER
      await second.touchscreen.tap(take.x, take.y);
      await sleep(3000);
      await second.screenshot({ path: join(root, 'test-second-tab-took-over.png') });
      check(countPixels(await region(second, 140, 200, 940, 320), [255, 204, 0], 60) > 0.08 && await yellow(second) < 0.02,
        'after TAKE OVER the second tab opens on the main menu');
      await second.touchscreen.tap(e.x, e.y);  // Endless: the first tab's game goes on here
      await sleep(2500);
      const secondScore = await region(second, ...scoreBox);
      const scoreDiff = differing(firstScore, secondScore);
      check(scoreDiff < 0.01, `the second tab goes on with the first tab's endless game (${(scoreDiff * 100).toFixed(1)} % differ)`);

      await page.bringToFront();
      await sleep(1000);
      await page.screenshot({ path: join(root, 'test-first-tab-taken-over.png') });
      check(await yellow(page) > 0.08, 'the first tab shows that its saves were taken over');
      await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
      await sleep(500);
      check(await page.evaluate(() => Module.pageSaves || 0) === firstSaves, 'the first tab writes nothing more');
      await second.close();
      if (failures.length) console.log('second tab console:\n  ' + secondLines.join('\n  '));
    }


    // The tabs below start on their own: the first tab lets the saves go (one tab
    // writes them, and a tab opened beside a holder shows that another has them).
    await page.goto('about:blank');

    // A browser that keeps no storage for the page: the game starts from defaults and
    // says why, once, as an error.
    const bare = await browser.newPage();
    const bareErrors = [];
    bare.on('console', (m) => { if (m.type() === 'error') bareErrors.push(m.text()); });
    bare.on('pageerror', (err) => bareErrors.push(String(err)));
    await bare.setViewport({ width: W, height: H, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await bare.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { get: () => undefined });
    });
    await bare.goto(url, { waitUntil: 'load' });
    await bare.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });
    await sleep(1500);
    const bareTitle = await region(bare, 140, 200, 940, 320);
    check(countPixels(bareTitle, [255, 204, 0], 60) > 0.08 && bareErrors.length === 1 &&
      bareErrors[0].includes('starts from defaults'),
      `without browser storage the game starts from defaults and says so (${bareErrors.join(' | ')})`);
    await bare.close();

    // The back gesture on the main menu of a tab that has no page before the game
    // (opened from a bookmark or a new tab): nothing to go back to, and the game
    // stays alive.
    const first = await browser.newPage();
    first.on('pageerror', (err) => consoleErrors.push(String(err)));
    first.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
    first.on('dialog', (d) => d.dismiss());
    await first.setViewport({ width: W, height: H, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await first.goto(url, { waitUntil: 'load' });
    await first.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });
    const onMenu = async (p) => countPixels(await region(p, 140, 200, 940, 320), [255, 204, 0], 60) > 0.08;
    await until(() => onMenu(first));
    await first.goBack();
    await sleep(1500);
    const stayed = await onMenu(first);
    await first.touchscreen.tap(e.x, e.y);
    const left = await until(async () => !(await onMenu(first)), 10000);
    check(stayed && left, 'back on the menu at the root of the history leaves the game alive (a tap still starts Endless)');
    await first.close();

    // Installable: the manifest and its icons are what the browser asks for, and the
    // service worker is running.
    const client = await page.target().createCDPSession();
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    const installErrors = (await client.send('Page.getInstallabilityErrors')).installabilityErrors;
    const manifest = await client.send('Page.getAppManifest');
    check(installErrors.length === 0 && manifest.errors.length === 0 && manifest.url.endsWith('manifest.webmanifest'),
      `the site can be installed (${JSON.stringify(installErrors)} ${JSON.stringify(manifest.errors)})`);

    // Offline: the worker's copy starts the game and plays it.
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });
    const offlineMenu = await until(() => onMenu(page));
    await sleep(500);
    await page.touchscreen.tap(e.x, e.y);
    await sleep(2000);
    const offlineScore = await region(page, ...scoreBox);
    const offlinePlays = await shootUntilScored(page, scoreBox, offlineScore);
    await page.screenshot({ path: join(root, 'test-offline.png') });
    check(offlineMenu && offlinePlays, `offline, a reload starts the game from the cached site and it plays (menu ${offlineMenu}, play ${offlinePlays})`);
    await page.setOfflineMode(false);

    // A second deploy: the new worker takes over and its cache replaces the old one.
    const secondVersion = makeSite(siteDir, 'second deploy');
    let served = '';
    for (let i = 0; i < 6 && served !== secondVersion; ++i) {
      await page.reload({ waitUntil: 'load' });
      await sleep(1000);
      served = await page.evaluate(() => SITE.version);
    }
    const cacheNames = await page.evaluate(() => caches.keys());
    check(served === secondVersion && served !== firstVersion && cacheNames.length === 1,
      `a second deploy replaces the cached site (${firstVersion} -> ${served}; caches: ${cacheNames.join(', ')})`);
    await page.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });

    // A modern phone's screen (390 x 844) upright and held sideways, for the eye.
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await sleep(1500);
    await page.screenshot({ path: join(root, 'test-phone-menu.png') });
    {
      // Taller than 9:16, the game takes the whole screen: the menu centred in it, the
      // HUD across its top (a 9:16 band would leave 75 px of gradient above the HUD).
      const [cssW, cssH, pxH] = await page.evaluate(() => {
        const r = Module.canvas.getBoundingClientRect();
        return [r.width, r.height, Module.canvas.height];
      });
      check(cssW === 390 && cssH === 844 && pxH === 1688, `a 390 x 844 phone's screen is the game's whole canvas (${cssW} x ${cssH}, ${pxH} px high)`);
      // The canvas scales its 1080 x 1920 layout by the width's ratio.
      const units = 390 / REF_W;
      const tall = (x, y) => ({ x: Math.round(195 + (x - REF_W / 2) * units), y: Math.round(422 + (y - REF_H / 2) * units) });
      const tallEndless = tall(540, 930);
      await page.touchscreen.tap(tallEndless.x, tallEndless.y);
      await sleep(2000);
      await page.screenshot({ path: join(root, 'test-phone-play.png') });
      const tallScore = await region(page, ...scoreBox, 2 * units);
      const tallTitle = await region(page, 140, 200, 940, 320, 2 * units);
      check(countPixels(tallTitle, [255, 204, 0], 60) < 0.02 && countPixels(tallScore, [236, 238, 244], 80) > 0.01,
        'on the tall screen a tap on Endless plays, with the score line at the top of the screen');
    }
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await sleep(1000);
    await page.screenshot({ path: join(root, 'test-phone-landscape.png') });
    const hint = await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
    check(hint === 'flex', `held sideways, the page asks to turn the phone upright (${hint})`);

    // Last, as it leaves the page in a level of its own: a shared level's link opens the
    // level to play (its card first, then the game); a damaged link opens MY LEVELS.
    {
      const shared = 'BF1-eyJCYWxsc0NvdW50IjoxMywiQnJpY2tTaXplIjoxLjAsImNlbGxzIjpbIjEgMSAxIDIgMiAyIiwiMSAxIDEgMiAyIDIiLCIxIDEgMCAwIDIgMiJdLCJmaXJzdFN0YXJTY29yZSI6MTIwLCJoZWlnaHQiOjMsImxldmVsIjoxLCJzZWNvbmRTdGFyU2NvcmUiOjQyMCwidGhpcmRTdGFyU2NvcmUiOjUyMCwid2lkdGgiOjZ9-77026776';
      const tab = page;
      await tab.setViewport({ width: W, height: H, deviceScaleFactor: 1, isMobile: true, hasTouch: true });  // upright again
      await tab.goto(`${url}?level=${shared}`, { waitUntil: 'load' });
      await tab.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });
      await sleep(2500);
      const start = at(540, 1000);
      await tab.touchscreen.tap(start.x, start.y);
      await sleep(1500);
      await tab.screenshot({ path: join(root, 'test-shared-level.png') });
      const sharedTitle = await region(tab, 140, 200, 940, 320);
      const sharedScore = await region(tab, ...scoreBox);
      check(countPixels(sharedTitle, [255, 204, 0], 60) < 0.02 && countPixels(sharedScore, [236, 238, 244], 80) > 0.01,
        'a ?level= link opens the shared level and plays it');
      await tab.goto(`${url}?level=${shared.slice(0, -3)}`, { waitUntil: 'load' });
      await tab.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });
      await sleep(2000);
      await tab.screenshot({ path: join(root, 'test-damaged-code.png') });
      const myTitle = await region(tab, 140, 200, 940, 320);
      check(countPixels(myTitle, [236, 238, 244], 80) > 0.03 && countPixels(myTitle, [255, 204, 0], 60) < 0.02,
        'a damaged ?level= link opens MY LEVELS instead');

      // There, a code on the clipboard pasted with Ctrl+V into the code field (the page's
      // own input over it) opens with OPEN CODE.
      await browser.defaultBrowserContext().overridePermissions(url.replace(/\/$/, ''), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      await tab.evaluate((code) => navigator.clipboard.writeText(code), shared);
      const codeField = at(540, 1310);
      await tab.touchscreen.tap(codeField.x, codeField.y);
      await sleep(800);
      const focusedCode = await tab.evaluate(() => document.activeElement && document.activeElement.id);
      await tab.keyboard.down('Control');
      await tab.keyboard.press('KeyV', { commands: ['paste'] });
      await tab.keyboard.up('Control');
      await sleep(800);
      const pasted = await tab.evaluate(() => document.getElementById('text').value);
      const openCode = at(540, 1450);
      await tab.touchscreen.tap(openCode.x, openCode.y);
      await sleep(2000);
      await tab.screenshot({ path: join(root, 'test-pasted-code.png') });
      const pastedTitle = await region(tab, 140, 200, 940, 320);
      check(focusedCode === 'text' && pasted === shared && countPixels(pastedTitle, [236, 238, 244], 80) < 0.03,
        `a share code pasted with Ctrl+V into MY LEVELS' code field opens its level (focus ${focusedCode}, ${pasted.length} letters pasted)`);
    }

    // The editor's verdict, offline: the shared level edited from MY LEVELS and rated by
    // the bots in web workers started from the cached site, with the same numbers as
    // the desktop's rating of that level over the same seeds.
    {
      const shared = 'BF1-eyJCYWxsc0NvdW50IjoxMywiQnJpY2tTaXplIjoxLjAsImNlbGxzIjpbIjEgMSAxIDIgMiAyIiwiMSAxIDEgMiAyIDIiLCIxIDEgMCAwIDIgMiJdLCJmaXJzdFN0YXJTY29yZSI6MTIwLCJoZWlnaHQiOjMsImxldmVsIjoxLCJzZWNvbmRTdGFyU2NvcmUiOjQyMCwidGhpcmRTdGFyU2NvcmUiOjUyMCwid2lkdGgiOjZ9-77026776';
      const levelDir = await mkdtemp(join(tmpdir(), 'brickfall-rate-'));
      const levelJson = Buffer.from(shared.split('-')[1], 'base64url');
      await writeFile(join(levelDir, 'level_1.json'), levelJson);
      const ratingFile = join(levelDir, 'rating.json');
      execFileSync(gameExe, ['--rate-levels', levelDir, '--seeds', '100', '--rating-json', ratingFile], { stdio: 'ignore' });
      const desktop = JSON.parse(await readFile(ratingFile, 'utf8'))[0];
      await rm(levelDir, { recursive: true, force: true });

      const tab = page;
      await tab.setOfflineMode(true);
      const verdicts = [];
      const onVerdict = (m) => { if (m.text().startsWith('[info] verdict: ')) verdicts.push(m.text().slice(16)); };
      tab.on('console', onVerdict);
      await tab.goto(`${url}?level=${shared}`, { waitUntil: 'load' });
      await tab.waitForFunction(() => window.Module && Module.pageFirstFrameMs, { timeout: 60000 });
      await sleep(2500);
      await tab.keyboard.press('Escape');  // the level's card back to MY LEVELS
      await sleep(1500);
      const edit = at(980, 320);  // the first row's EDIT: the same level
      await tab.touchscreen.tap(edit.x, edit.y);
      await sleep(2000);
      const verdictBox = [20, 1230, 580, 1340];
      const before = await region(tab, ...verdictBox);
      const servedBefore = requested.length;
      const rate = at(847, 1850);
      await tab.touchscreen.tap(rate.x, rate.y);
      const came = await until(() => verdicts.length > 0, 180000);
      await sleep(500);
      await tab.screenshot({ path: join(root, 'test-editor-verdict.png') });
      tab.off('console', onVerdict);
      await tab.setOfflineMode(false);
      // (The browser looks for a newer service worker by itself now and then.)
      const fromServer = requested.slice(servedBefore).filter((path) => path !== '/sw.js');
      check(came && differing(before, await region(tab, ...verdictBox)) > 0.01,
        `RATE in the page's editor shows the bots' verdict, offline (${came ? 'came' : 'never came'})`);
      check(fromServer.length === 0, `the verdict's workers start from the cached site (asked the server for: ${fromServer.join(', ') || 'nothing'})`);
      if (came) {
        const inPage = JSON.parse(verdicts[0]);
        const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
        const pick = (s) => ({ plays: s.plays, completed: s.completed, wall_reached: s.wall_reached, star_share: s.star_share,
          best_score: s.best_score, failed: s.failed });
        const mismatch = ['expert', 'casual'].filter((k) => !same(pick(inPage[k]), pick(desktop[k])));
        if (!same(inPage.suggested.thresholds, desktop.suggested.thresholds) || inPage.suggested.balls !== desktop.suggested.balls)
          mismatch.push('suggested');
        check(mismatch.length === 0 && inPage.expert.plays === 100 && inPage.casual.plays === 100,
          `the page's verdict equals the desktop's --rate-levels on the same level and seeds (${mismatch.length ? 'differs in ' + mismatch.join(', ') + ': ' + verdicts[0] + ' vs ' + JSON.stringify(desktop) : verdicts[0]})`);
      }
    }

    check(consoleErrors.length === 0, 'no error in the console' + (consoleErrors.length ? ': ' + consoleErrors.join(' | ') : ''));
  } finally {
    await browser.close();
    server.close();
    await rm(profile, { recursive: true, force: true });
    await rm(dirname(siteDir), { recursive: true, force: true });
  }
  if (failures.length) {
    console.log(`test-web: ${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log('test-web: all checks passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
