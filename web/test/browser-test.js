// Plays the web build in headless Chromium as a phone would (412x915 CSS pixels, pixel ratio
// 2.6, touch): the start screen, the first level with its tutorial, the win, and after a reload
// the level selection with level 1 passed. One line per step; ends with "N passed, M failed".
// Usage: node browser-test.js SITE_DIR [--shots DIR] [--measure] [--trace DIR] [--query SETTINGS]
// The UI is found through the game's own hook (ondrel_ui: a UI object's screen rectangle by its
// path in the scene), as the desktop script runner finds it.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { start } = require('../serve.js');

const args = process.argv.slice(2);
const site = args.find((a) => !a.startsWith('--'));
const shotsDir = args.includes('--shots') ? args[args.indexOf('--shots') + 1] : path.join(__dirname, '..', '..', 'docs');
const measure = args.includes('--measure');
// --trace DIR: Chromium's trace of every process while each level drives (trace-level1.json,
// trace-level35.json; web/test/trace-summary.js reads them).
const traceDir = args.includes('--trace') ? args[args.indexOf('--trace') + 1] : null;
// Extra page settings, e.g. --query dpr=1 (the canvas's pixel ratio cap).
const query = args.includes('--query') ? `&${args[args.indexOf('--query') + 1]}` : '';
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };
const LANDSCAPE = { ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: true };

let passed = 0, failed = 0;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function step(name, fn) {
  const t0 = Date.now();
  try {
    const detail = await fn();
    passed++;
    console.log(`ok   ${name}${detail ? ` (${detail})` : ''} [${((Date.now() - t0) / 1000).toFixed(1)} s]`);
    return true;
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e.message}`);
    return false;
  }
}

// The game's hooks, through the page.
const ui = (page, p) => page.evaluate((p) => JSON.parse(Module.ccall('ondrel_ui', 'string', ['string'], [p])), p);
const stats = (page) => page.evaluate(() => JSON.parse(UTF8ToString(Module._ondrel_stats())));

async function waitFor(what, seconds, probe) {
  const until = Date.now() + seconds * 1000;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last && !last.wait) return last;
    } catch (e) {
      last = { error: e.message };
    }
    if (Date.now() > until) throw new Error(`${what} not within ${seconds} s (last: ${JSON.stringify(last)})`);
    await sleep(100);
  }
}
const waitActive = (page, p, seconds) =>
  waitFor(`"${p}" active`, seconds, async () => { const u = await ui(page, p); return u.active ? u : null; });
const waitText = (page, p, text, seconds) =>
  waitFor(`"${p}" reading "${text}"`, seconds, async () => { const u = await ui(page, p); return u.text === text ? u : null; });

// Screen points of the game (canvas pixels, origin bottom left) in CSS pixels of the page. The
// canvas's size changes with the dynamic resolution, so a point and the size it is read against
// come from one call into the page, between two of its frames.
async function center(page, p) {
  const u = await page.evaluate((p) => {
    const u = JSON.parse(Module.ccall('ondrel_ui', 'string', ['string'], [p]));
    if (u.rect) {
      const c = Module.canvas, r = c.getBoundingClientRect(), [x, y, w, h] = u.rect;
      u.css = { x: r.left + ((x + w / 2) * r.width) / c.width, y: r.top + (1 - (y + h / 2) / c.height) * r.height };
    }
    return u;
  }, p);
  if (u.error) throw new Error(u.error);
  if (!u.active) throw new Error(`"${p}" is not active`);
  return u.css;
}
// A world point in CSS pixels, and where a finger goes to hold a piece there (pieces ride above
// the finger that drags them).
async function worldToCss(page, x, y, z) {
  const a = await page.evaluate((x, y, z) => {
    const a = JSON.parse(UTF8ToString(Module._ondrel_world_to_screen(x, y, z)));
    if (a.point) {
      const c = Module.canvas, r = c.getBoundingClientRect();
      a.css = { x: r.left + (a.point[0] * r.width) / c.width, y: r.top + (1 - a.point[1] / c.height) * r.height };
      a.finger = { x: a.css.x, y: a.css.y + ((a.holdAbove || 0) * r.height) / c.height };
    }
    return a;
  }, x, y, z);
  if (a.error) throw new Error(a.error);
  return a;
}

async function touch(cdp, type, pt) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: pt.x, y: pt.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
}
async function tap(page, cdp, p) {
  const pt = await center(page, p);
  await touch(cdp, 'touchStart', pt);
  await sleep(80);
  await touch(cdp, 'touchEnd', pt);
}

// A screenshot that shows a drawn scene has many colours; a blank or flat canvas has one or two.
async function colours(page, file) {
  const png = await page.screenshot({ path: file });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = 240;
    c.height = Math.round((240 * img.height) / img.width);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0, c.width, c.height);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | d[i + 2] >> 3);
    return seen.size;
  }, Buffer.from(png).toString('base64'));
}

// What the game's input took (presses, releases) and the mouse events the page saw: a touch must
// reach the game once, as a finger, with no mouse copy from SDL or from the browser.
const countMouse = () => {
  window.ondrelMouseEvents = 0;
  for (const t of ['mousedown', 'mouseup']) window.addEventListener(t, () => { window.ondrelMouseEvents++; }, true);
};
const inputCounts = (page) =>
  page.evaluate(() => {
    const s = JSON.parse(UTF8ToString(Module._ondrel_stats()));
    return { presses: s.presses, releases: s.releases, mouse: window.ondrelMouseEvents };
  });
async function handledOnce(page, before, what) {
  // The release reaches the game at its next frame.
  const after = await waitFor(`the release of the touch on ${what}`, 5, async () => {
    const a = await inputCounts(page);
    return a.releases > before.releases ? a : null;
  });
  await sleep(200);
  const settled = await inputCounts(page);
  const got = { presses: settled.presses - before.presses, releases: settled.releases - before.releases, mouse: settled.mouse - before.mouse };
  if (got.presses !== 1 || got.releases !== 1 || got.mouse !== 0)
    throw new Error(`one touch on ${what} reached the game as ${got.presses} presses and ${got.releases} releases, with ${got.mouse} mouse events`);
  return after;
}
// One tap on `p` that must reach the game exactly once.
async function tapOnce(page, cdp, p) {
  const before = await inputCounts(page);
  await tap(page, cdp, p);
  await handledOnce(page, before, p);
}

const TRACE_CATEGORIES = ['toplevel', 'benchmark', 'blink', 'cc', 'gpu', 'viz', 'v8', 'v8.execute', 'devtools.timeline',
  'disabled-by-default-devtools.timeline', 'disabled-by-default-devtools.timeline.frame', 'disabled-by-default-gpu.service',
  'disabled-by-default-gpu.decoder', 'gpu.angle', 'gpu.service', 'gpu.decoder'];
// Frames per second the page draws over a stretch of time.
async function fps(page, seconds, traceName) {
  const tracing = traceDir && traceName;
  if (tracing) {
    fs.mkdirSync(traceDir, { recursive: true });
    await page.tracing.start({ path: path.join(traceDir, `trace-${traceName}.json`), categories: TRACE_CATEGORIES });
  }
  const a = await stats(page);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const b = await stats(page);
  if (tracing) await page.tracing.stop();
  const dt = (Date.now() - t0) / 1000;
  return {
    fps: (b.frames - a.frames) / dt,
    busyMs: (b.busyMs - a.busyMs) / Math.max(1, b.frames - a.frames),
    size: `${b.width}x${b.height}`,
    text() { return `${this.fps.toFixed(1)} fps while driving at ${this.size}, ${this.busyMs.toFixed(1)} ms of game per frame`; },
  };
}

async function main() {
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
    console.log(`FAIL no built page in ${site || '(no folder given)'}; tools/web builds it`);
    console.log('0 passed, 1 failed');
    process.exit(1);
  }
  if (!fs.existsSync(chromium)) {
    console.log(`FAIL ${chromium} is missing (Debian's chromium package; tools/web installs it)`);
    console.log('0 passed, 1 failed');
    process.exit(1);
  }
  fs.mkdirSync(shotsDir, { recursive: true });
  const server = await start(site, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'ondrel-browser-'));
  const flags = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args: flags });
  const log = [];
  let page, cdp;
  try {
    page = await browser.newPage();
    page.on('console', (m) => log.push(m.text()));
    page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
    cdp = await page.createCDPSession();
    await page.emulate({ viewport: PHONE, userAgent: (await browser.userAgent()).replace('HeadlessChrome', 'Chrome') + ' Mobile' });
    await page.evaluateOnNewDocument(countMouse);

    // Software rendering: no multisampling (the page's own switch; a phone keeps it).
    const url = `${base}?msaa=0${query}`;
    let loadSeconds = 0;
    await step('page loads and the game starts', async () => {
      const t0 = Date.now();
      await page.goto(url);
      await waitFor('the game to start', 60, () => page.evaluate(() => document.body.classList.contains('playing')));
      await waitActive(page, 'StartUI/StartButton', 20);
      loadSeconds = (Date.now() - t0) / 1000;
      return `start screen after ${loadSeconds.toFixed(1)} s`;
    });
    await step('held upright, the page asks to turn the phone', async () => {
      const shown = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
      await page.screenshot({ path: path.join(shotsDir, 'web-portrait.png') });
      if (!shown) throw new Error('the "turn your phone" screen is not shown in portrait');
    });
    await page.setViewport(LANDSCAPE);
    await step('turned sideways, the start screen draws', async () => {
      await waitFor('the canvas to fill the landscape screen', 10, async () => {
        const s = await stats(page);
        return s.width > s.height ? s : null;
      });
      await sleep(500);
      const hidden = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none');
      if (!hidden) throw new Error('the "turn your phone" screen still covers the game');
      const n = await colours(page, path.join(shotsDir, 'web-start.png'));
      if (n < 50) throw new Error(`the screenshot has ${n} colours: nothing is drawn`);
      const s = await stats(page);
      return `${n} colours, canvas ${s.width}x${s.height}`;
    });
    await step('a touch on Start starts level 1, and reaches the game once', async () => {
      await tapOnce(page, cdp, 'StartUI/StartButton');
      await waitText(page, 'GameUI/InfoPanel/LevelName', 'Level:1', 20);
    });
    await step('a touch drag lays the tutorial board at its tip', async () => {
      await waitActive(page, 'GuideUI/Mask/Hollow0', 20);
      const from = await center(page, 'GuideUI/Mask/Hollow0');
      await touch(cdp, 'touchStart', from);
      await sleep(100);
      const to = (await worldToCss(page, -5.6, 1.5, 0)).css;
      for (let i = 1; i <= 20; i++) {
        await touch(cdp, 'touchMove', { x: from.x + ((to.x - from.x) * i) / 20, y: from.y + ((to.y - from.y) * i) / 20 });
        await sleep(30);
      }
      await sleep(300);
      await page.screenshot({ path: path.join(shotsDir, 'web-placing.png') });
      await touch(cdp, 'touchEnd', to);
      // The tutorial moves on to the start button once the board is down.
      await waitActive(page, 'GuideUI/Mask/Hollow2', 10);
    });
    let driving;
    await step('GO starts the car', async () => {
      await sleep(500);
      await tap(page, cdp, 'GuideUI/Mask/Hollow2');
      await sleep(500);
      // One touch switches the motor once: a second press would switch it off again.
      await tapOnce(page, cdp, 'GameUI/Controls/MotorToggle/GoButton');
      await waitActive(page, 'GameUI/Controls/MotorToggle/StopButton', 5);
      if ((await ui(page, 'GameUI/Controls/MotorToggle/GoButton')).active) throw new Error('GO still shows after one touch');
      await sleep(500);
      driving = await fps(page, 2, 'level1');
      await page.screenshot({ path: path.join(shotsDir, 'web-driving.png') });
      return driving.text();
    });
    await step('level 1 is won and the win popup shows', async () => {
      await waitActive(page, 'PopupCanvas/WinPopup', 40);
      await sleep(800);
      await page.screenshot({ path: path.join(shotsDir, 'web-win.png') });
    });
    await step('after a reload the level selection shows level 1 passed', async () => {
      // The save was copied to the browser's storage when it was made; a reload reads it back.
      await sleep(500);
      await page.reload();
      await waitFor('the game to start again', 60, () => page.evaluate(() => document.body.classList.contains('playing')));
      await waitActive(page, 'StartUI/LevelButton', 20);
      await tap(page, cdp, 'StartUI/LevelButton');
      await waitActive(page, 'PopupCanvas/LevelSectionPopup', 10);
      await sleep(800);
      await page.screenshot({ path: path.join(shotsDir, 'web-levels.png') });
      const passedLevel = await ui(page, LEVEL_ONE_PASSED);
      if (!passedLevel.active) throw new Error(`level 1 is not shown as passed (${LEVEL_ONE_PASSED}: ${JSON.stringify(passedLevel)})`);
    });
    await step('offline after the first visit, the page still starts the game', async () => {
      // The service worker has kept the page and the game once it is active.
      await waitFor('the service worker', 60, () =>
        page.evaluate(() => navigator.serviceWorker.ready.then((r) => !!r.active && caches.keys().then((k) => k.length > 0))));
      await page.setOfflineMode(true);
      try {
        await page.reload();
        await waitFor('the game to start offline', 60, () => page.evaluate(() => document.body.classList.contains('playing')));
        await waitActive(page, 'StartUI/StartButton', 20);
      } finally {
        await page.setOfflineMode(false);
      }
    });
    // A phone runs one game at a time: this page's would share the GPU process (and in software
    // rendering, its threads) with the next one's frames and halve what they measure.
    await page.close();
    const last = await lastLevel(browser, base);
    await faults(browser, base);
    if (measure) {
      const f = (d) => (d ? `${d.fps.toFixed(1)} fps at ${d.size}` : '?');
      console.log(`measured: load ${loadSeconds.toFixed(1)} s, level 1 ${f(driving)}, level ${LEVELS} ${f(last)}`);
    }
  } catch (e) {
    failed++;
    console.log(`FAIL the run stopped: ${e.message}`);
  } finally {
    const errors = log.filter((l) => /\[error\]|page error|RuntimeError|Uncaught/.test(l));
    if (failed || process.env.ONDREL_WEB_LOG) for (const l of log) console.log(`  console: ${l}`);
    else if (errors.length) for (const l of errors) console.log(`  console: ${l}`);
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

// The first level's item: its first star shows only once the level is passed.
// A fresh page in a context of its own (its own storage), as a phone, with `prepare` run in
// the page before any of its scripts.
async function freshPage(browser, prepare, arg) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  await page.emulate({ viewport: LANDSCAPE, userAgent: (await browser.userAgent()) + ' Mobile' });
  if (prepare) await page.evaluateOnNewDocument(prepare, arg);
  return { context, page, log, cdp: await page.createCDPSession() };
}
const started = (page) => waitFor('the game to start', 60, () => page.evaluate(() => document.body.classList.contains('playing')));
const logged = (log, pattern, seconds) =>
  waitFor(`a console line matching ${pattern}`, seconds, async () => log.find((l) => pattern.test(l)));
const noticeText = (page) => page.evaluate(() => (document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent));
// The game saves when the page is hidden (the player leaves it) and goes on when it is shown.
async function leaveAndReturn(page) {
  await page.evaluate(() => {
    Module._ondrel_set_hidden(1);
    Ondrel.persist();
    Module._ondrel_set_hidden(0);
  });
}

// A player record with every level but the last passed, as an earlier visit leaves it: the
// save store's file, made by SQLite (Python's), in the form the page keeps unsynced files in
// for its next start.
const LEVELS = 35;
function seededSave() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ondrel-save-'));
  const file = path.join(dir, 'save.db');
  const account = { coin: 0, guide: false, saveLevels: Array.from({ length: LEVELS - 1 }, (_, i) => ({ level: i, star: 3 })) };
  const script = [
    'import sqlite3, sys',
    'db = sqlite3.connect(sys.argv[1])',
    "db.execute('CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value, saved_at TEXT NOT NULL DEFAULT \\'\\')')",
    "db.execute('INSERT INTO entries(key, type, value) VALUES (?, ?, ?)', ('Account', 'json', sys.argv[2]))",
    'db.commit()',
  ].join('\n');
  const r = spawnSync('python3', ['-c', script, file, JSON.stringify(account)], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`the seeded save could not be made: ${r.error ? r.error.message : r.stderr}`);
  const files = JSON.stringify({ '/data/save.db': fs.readFileSync(file).toString('base64') });
  fs.rmSync(dir, { recursive: true, force: true });
  return files;
}

// Waits for the game to draw `n` more frames (pieces settle and test their spot in frames, which
// come slower on a loaded machine).
async function frames(page, n) {
  const start = (await stats(page)).frames;
  await waitFor(`${n} frames`, 20, async () => (await stats(page)).frames >= start + n);
}

// Drags the tray's piece `i` to the world point `at` and lets it go there, as the level tool does.
async function dropPiece(page, cdp, i, at) {
  const tray = await waitFor('the tray', 10, async () => {
    const t = await ui(page, 'GameUI/Tray/ItemsContent');
    return t.children && t.children.length > i ? t : null;
  });
  const name = tray.children[i];
  const icon = `GameUI/Tray/ItemsContent/${name}[${tray.children.slice(0, i).filter((n) => n === name).length}]`;
  await waitActive(page, icon, 10);
  const from = await center(page, icon);
  const before = await inputCounts(page);
  await touch(cdp, 'touchStart', from);
  await frames(page, 2);
  const to = (await worldToCss(page, at[0], at[1], 0)).finger;
  for (let k = 1; k <= 12; k++) {
    await touch(cdp, 'touchMove', { x: from.x + ((to.x - from.x) * k) / 12, y: from.y + ((to.y - from.y) * k) / 12 });
    await frames(page, 1);
  }
  await frames(page, 3);
  await touch(cdp, 'touchEnd', to);
  await handledOnce(page, before, `tray icon ${i}`);
}

// The last level, chosen from the level selection as a player who has passed the others would.
async function lastLevel(browser, base) {
  let driving;
  await step(`level ${LEVELS}, chosen from the level selection of a save with the others passed, drives`, async () => {
    const f = await freshPage(browser, (files) => {
      localStorage.setItem('ondrel-unsaved-files', files);
    }, seededSave());
    await f.page.evaluateOnNewDocument(countMouse);
    try {
      await f.page.goto(`${base}?msaa=0${query}`);
      await started(f.page);
      await waitActive(f.page, 'StartUI/LevelButton', 20);
      await tapOnce(f.page, f.cdp, 'StartUI/LevelButton');
      await waitActive(f.page, 'PopupCanvas/LevelSectionPopup', 10);
      await sleep(800);
      await tapOnce(f.page, f.cdp, `${LEVEL_ITEMS}/LevelItem[${LEVELS - 1}]`);
      await waitText(f.page, 'GameUI/InfoPanel/LevelName', `Level:${LEVELS}`, 20);
      // The level's stored line, dragged piece by piece from the tray, then GO after its delay.
      const line = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'Assets', 'Ondrel', 'Levels', 'Solutions', `GameLevel_${LEVELS - 1}.json`), 'utf8'));
      for (let i = 0; i < line.drops.length; i++) await dropPiece(f.page, f.cdp, i, line.drops[i]);
      await sleep(1000 * line.motorDelaySeconds);
      await waitActive(f.page, 'GameUI/Controls/MotorToggle/GoButton', 5);
      await tapOnce(f.page, f.cdp, 'GameUI/Controls/MotorToggle/GoButton');
      await waitActive(f.page, 'GameUI/Controls/MotorToggle/StopButton', 5);
      await sleep(500);
      driving = await fps(f.page, 3, `level${LEVELS}`);
      await f.page.screenshot({ path: path.join(shotsDir, `web-level${LEVELS}.png`) });
      return driving.text();
    } finally {
      await f.context.close();
    }
  });
  return driving;
}

async function faults(browser, base) {
  const url = `${base}?msaa=0&dpr=1`;
  await step('?stats shows the frame times over the game and logs them once a second', async () => {
    const f = await freshPage(browser);
    try {
      await f.page.goto(`${url}&stats`);
      await started(f.page);
      const statLines = () => f.log.filter((l) => /frame stats: /.test(l));
      await logged(f.log, /frame stats: /, 10);
      const t0 = Date.now(), before = statLines().length;
      await waitFor('two more lines', 10, async () => statLines().length >= before + 2);
      const lines = statLines();
      const last = lines[lines.length - 1];
      const m = /frame stats: ([\d.]+) fps, frames (\d+), interval mean [\d.]+ ms, p95 [\d.]+ ms, worst [\d.]+ ms; game's work mean [\d.]+ ms, p95 [\d.]+ ms, worst [\d.]+ ms, physics [\d.]+ ms of it; canvas \d+x\d+/.exec(last);
      if (!m || !(Number(m[2]) > 0)) throw new Error(`unexpected line: ${last}`);
      const seconds = (Date.now() - t0) / 1000;
      if (seconds < 1.5) throw new Error(`two lines came ${seconds.toFixed(1)} s apart, not one a second`);
      const shown = await f.page.evaluate(() => !document.getElementById('stats').hidden && document.getElementById('stats').textContent);
      if (!shown || !/fps/.test(shown)) throw new Error(`the overlay shows "${shown}"`);
      return `${m[1]} fps`;
    } finally {
      await f.context.close();
    }
  });
  await step('the interface keeps its size on the screen at every canvas pixel ratio', async () => {
    // The dynamic resolution's range and below: canvas pixels per CSS pixel, the density with them.
    const sizes = [];
    for (const ratio of [2, 1, 0.75, 0.5]) {
      const f = await freshPage(browser);
      try {
        await f.page.goto(`${base}?msaa=0&dynres=0&dpr=${ratio}`);
        await started(f.page);
        await waitActive(f.page, 'StartUI/StartButton', 20);
        const got = await f.page.evaluate(() => {
          const u = JSON.parse(Module.ccall('ondrel_ui', 'string', ['string'], ['StartUI/StartButton']));
          const c = Module.canvas, r = c.getBoundingClientRect();
          return { canvas: [c.width, c.height], css: [r.width, r.height], button: [(u.rect[2] * r.width) / c.width, (u.rect[3] * r.height) / c.height] };
        });
        const want = got.css.map((v) => Math.round(v * ratio));
        if (Math.abs(got.canvas[0] - want[0]) > 1 || Math.abs(got.canvas[1] - want[1]) > 1)
          throw new Error(`at ${ratio} the canvas is ${got.canvas.join('x')}, not ${want.join('x')}`);
        sizes.push({ ratio, button: got.button });
      } finally {
        await f.context.close();
      }
    }
    const [first] = sizes;
    for (const s of sizes)
      for (const k of [0, 1])
        if (Math.abs(s.button[k] - first.button[k]) > 0.03 * first.button[k])
          throw new Error(`the start button is ${s.button.map((v) => v.toFixed(0)).join('x')} CSS px at ratio ${s.ratio}, ` +
            `${first.button.map((v) => v.toFixed(0)).join('x')} at ${first.ratio}`);
    return `start button ${first.button.map((v) => v.toFixed(0)).join('x')} CSS px at ratios ${sizes.map((s) => s.ratio).join(', ')}`;
  });
  await step('without WebGL2 the page says so and downloads nothing more', async () => {
    const f = await freshPage(browser, () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    });
    const asked = [];
    f.page.on('request', (r) => asked.push(r.url()));
    try {
      await f.page.goto(url);
      const text = await waitFor('the message', 10, () =>
        f.page.evaluate(() => !document.getElementById('message').hidden && document.getElementById('message-text').textContent));
      if (!/WebGL 2/.test(text)) throw new Error(`the message does not name WebGL 2: "${text}"`);
      await f.page.screenshot({ path: path.join(shotsDir, 'web-no-webgl2.png') });
      if (asked.some((u) => /ondrel\.(js|wasm|data)$/.test(u))) throw new Error('the game was downloaded anyway');
    } finally {
      await f.context.close();
    }
  });
  await step('storage refused (private mode): the game runs, the page says progress is not kept', async () => {
    const f = await freshPage(browser, () => {
      Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('The user denied permission', 'SecurityError'); } });
    });
    try {
      await f.page.goto(url);
      await started(f.page);
      await waitActive(f.page, 'StartUI/StartButton', 20);
      const n = await noticeText(f.page);
      if (!/not be kept|cannot be kept/.test(n)) throw new Error(`no notice about storage: "${n}"`);
      await logged(f.log, /no storage|cannot be mounted|cannot be read/, 5);
      await tap(f.page, f.cdp, 'StartUI/StartButton');
      await waitText(f.page, 'GameUI/InfoPanel/LevelName', 'Level:1', 20);
    } finally {
      await f.context.close();
    }
  });
  await step('a full storage on save is reported, the game goes on, and the next save keeps everything', async () => {
    const f = await freshPage(browser);
    try {
      await f.page.goto(url);
      await started(f.page);
      await waitActive(f.page, 'StartUI/StartButton', 20);
      // The settings are saved to slot 1 at the first pause: that save finds the storage full.
      // A full storage aborts the write's transaction; so does this stand-in.
      await f.page.evaluate(() => {
        window.realPut = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (...args) {
          const request = window.realPut.apply(this, args);
          const tx = this.transaction;
          setTimeout(() => { try { tx.abort(); } catch (e) { /* already over */ } }, 0);
          return request;
        };
      });
      await leaveAndReturn(f.page);
      await logged(f.log, /saving to the browser's storage failed \(AbortError\)/, 10);
      const n = await noticeText(f.page);
      if (!/could not be saved/.test(n)) throw new Error(`no notice about the failed save: "${n}"`);
      await tap(f.page, f.cdp, 'StartUI/StartButton');
      await waitText(f.page, 'GameUI/InfoPanel/LevelName', 'Level:1', 20);
      // Room again: the next save copies everything, the earlier one included.
      await f.page.evaluate(() => { IDBObjectStore.prototype.put = window.realPut; });
      await leaveAndReturn(f.page);
      await logged(f.log, /saved to the browser storage again/, 10);
      const kept = await f.page.evaluate(() => new Promise((resolve) => {
        const req = indexedDB.open('/data');
        req.onsuccess = () => {
          const tx = req.result.transaction(['FILE_DATA'], 'readonly');
          const keys = tx.objectStore('FILE_DATA').getAllKeys();
          keys.onsuccess = () => resolve(keys.result.map(String));
        };
        req.onerror = () => resolve([]);
      }));
      if (!kept.some((k) => /save\.db$/.test(k))) throw new Error(`the save store is not in IndexedDB: ${JSON.stringify(kept)}`);
    } finally {
      await f.context.close();
    }
  });
  for (const [name, answer] of [
    ['unreachable', (req) => req.abort('connectionrefused')],
    ['without CORS', (req, other) => req.respond({ status: 302, headers: { Location: `${other}remote-config.json` } })],
  ]) {
    await step(`remote configuration ${name}: logged, the built-in values stay, the game runs`, async () => {
      // Another origin, which answers without allowing this page's: the browser refuses the answer.
      const otherServer = await start(site, 0);
      const other = `http://localhost:${otherServer.address().port}/`;
      const f = await freshPage(browser);
      try {
        await f.page.setRequestInterception(true);
        f.page.on('request', (req) => (req.url().endsWith('/remote-config.json') && req.url().startsWith(base) ? answer(req, other) : req.continue()));
        await f.page.goto(url);
        await started(f.page);
        const line = await logged(f.log, /Remote config: fetch and activate failed/, 20);
        if (!/no answer from remote-config\.json/.test(line)) throw new Error(`unexpected message: ${line}`);
        await tap(f.page, f.cdp, 'StartUI/StartButton');
        await waitText(f.page, 'GameUI/InfoPanel/LevelName', 'Level:1', 20);
      } finally {
        await f.context.close();
        otherServer.close();
      }
    });
  }
}

const LEVEL_ITEMS = 'PopupCanvas/LevelSectionPopup/Content/Panel/Viewport/Grid';
const LEVEL_ONE_PASSED = `${LEVEL_ITEMS}/LevelItem/Stars/Star0`;
main();
