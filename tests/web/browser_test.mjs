// The web build in a real browser (Debian's chromium, headless, driven by playwright-core).
// It serves build/web on 127.0.0.1 and checks what the page shows and the game's own state,
// through the test hook the page exposes (window.ecoGame, with the same records as --dump).
//
// usage: node browser_test.mjs --web build/web --native build/ecocaptain [--out build/web-test] [--seed N]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { serve } from './serve.mjs';

const opt = { web: 'build/web', native: 'build/ecocaptain', out: 'build/web-test', seed: '20261224' };
for (let i = 2; i + 1 < process.argv.length; i += 2) opt[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
fs.mkdirSync(opt.out, { recursive: true });

const CANVAS_W = 1920, CANVAS_H = 1080;
const SCREEN = { title: 0, lobby: 1, mission: 8 };
// a busy moment of the mangrove mission: seedlings, waves and trees at once
const BUSY_MOMENT = 'game-sa-mangrove-busy@10';

const failures = [];
async function check(name, fn) {
  const t0 = Date.now();
  try {
    await fn();
    console.log(`ok    ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failures.push(name);
    console.log(`FAIL  ${name}: ${e.message}`);
  }
}
function expect(cond, what) {
  if (!cond) throw new Error(what);
}
function same(a, b) {
  return JSON.stringify(a) === JSON.stringify(b);
}

const { server, url } = await serve(opt.web);
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});

// A page of the game; page errors are collected so a check can say there were none.
async function open(context, query = '', waitFirstFrame = true) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(url + query);
  if (waitFirstFrame) await page.waitForFunction(() => window.ecoGame && window.ecoGame.firstFrameMs > 0, null, { timeout: 30000 });
  return page;
}
const dump = (page) => page.evaluate(() => window.ecoGame.dump());
const status = (page, what) => page.evaluate((w) => window.ecoGame.status(w), what);
const until = (page, fn, arg, timeout = 30000) => page.waitForFunction(fn, arg, { timeout, polling: 50 });
// Pictures still on their way are not drawn; a screenshot waits for them.
const picturesIn = (page) => until(page, () => window.ecoGame.status(5) === 0);

// Canvas units to page pixels, through the same black bars as the game.
function toPage(viewport, x, y) {
  const s = Math.min(viewport.width / CANVAS_W, viewport.height / CANVAS_H);
  return [(viewport.width - CANVAS_W * s) / 2 + x * s, (viewport.height - CANVAS_H * s) / 2 + y * s];
}

// How many different colours the canvas shows: a blank or a failed WebGL canvas shows one or two.
const colours = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas');
  const small = document.createElement('canvas');
  small.width = 192;
  small.height = 108;
  const g = small.getContext('2d');
  g.drawImage(c, 0, 0, small.width, small.height);
  const px = g.getImageData(0, 0, small.width, small.height).data;
  const seen = new Set();
  for (let i = 0; i < px.length; i += 4) seen.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
  return seen.size;
});

// The native headless run of the same seed: its closing record and its save.
function nativeRun(seed) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'eco-native-'));
  try {
    const out = path.join(dir, 'dump.jsonl');
    execFileSync(opt.native, ['--headless', '--autoplay', '--seed', seed, '--dump', out, '--save-dir', dir],
      { stdio: ['ignore', 'ignore', 'ignore'], env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
    const lines = fs.readFileSync(out, 'utf8').trim().split('\n');
    return { record: JSON.parse(lines[lines.length - 1]), save: JSON.parse(fs.readFileSync(path.join(dir, 'savedata.json'), 'utf8')) };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const savedGame = (page) => page.evaluate(() => {
  const ptr = localStorage.getItem('ecocaptain/savedata.json');
  return ptr === null ? null : localStorage.getItem('ecocaptain/savedata.json#' + ptr);
});

await check('the title appears, sharp and letterboxed; a tap on play reaches the lobby and lets its music and the guide\'s voice out', async () => {
  const viewport = { width: 1000, height: 700 };  // taller than 16:9: bars above and below
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  // Sound held back until a gesture, as browsers do for a page nobody touched yet (headless
  // chromium lets it out at once).
  await context.addInitScript(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(o) { super(o); this.suspend(); }
    };
  });
  const page = await open(context);
  const d = await dump(page);
  expect(d.screenA === SCREEN.title, `screen ${d.screenA}, not the title`);
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  expect(size[0] === 2000 && size[1] === 1400, `backing store ${size}, not 2000,1400 at pixel ratio 2`);
  await picturesIn(page);
  await page.screenshot({ path: path.join(opt.out, 'title.png') });
  const n = await colours(page);
  expect(n > 40, `the canvas shows only ${n} colours`);
  // the title's music is asked for, but the browser holds sound back until the first touch
  const before = await page.evaluate(() => window.ecoGame.audio());
  expect(before.state !== 'running' && before.playing.length === 0, `sound before any touch: ${JSON.stringify(before)}`);
  // a first touch on nothing in particular lets sound out: the title's music, asked for before, starts
  await page.touchscreen.tap(...toPage(viewport, 150, 540));
  await until(page, () => window.ecoGame.audio().playing.some((u) => /music_mainmenu/.test(u)), null, 10000)
    .catch(async () => { throw new Error(`no title music after a touch: ${JSON.stringify(await page.evaluate(() => window.ecoGame.audio()))}`); });
  expect(await status(page, 1) === SCREEN.title, 'a touch on nothing left the title');
  const play = d.buttons.find((b) => b.button === 4);
  expect(play, 'no play button');
  const [x, y] = toPage(viewport, play.x, play.y);
  await page.touchscreen.tap(x, y);
  await until(page, (s) => window.ecoGame.status(1) === s, SCREEN.lobby, 10000);
  // and the lobby's music follows
  await until(page, () => window.ecoGame.audio().playing.some((u) => /music_lobby/.test(u)), null, 10000)
    .catch(async () => { throw new Error(`no lobby music after the tap: ${JSON.stringify(await page.evaluate(() => window.ecoGame.audio()))}`); });
  // and the guide reads his first lesson aloud
  await until(page, () => /voice\/voice_step_/.test(window.ecoGame.audio().voice), null, 10000)
    .catch(async () => { throw new Error(`the guide is silent in the lobby: ${JSON.stringify(await page.evaluate(() => window.ecoGame.audio()))}`); });
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('the bot wins the whole campaign in the page, as the native run of the same seed; reload keeps it', async () => {
  const native = nativeRun(opt.seed);
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await open(context, `?autoplay&fast&keep&seed=${opt.seed}&hold=${encodeURIComponent(BUSY_MOMENT)}`);
  await until(page, () => window.ecoGame.heldFrame > 0 || window.ecoGame.botDoneFrame > 0, null, 60000);
  expect(await page.evaluate(() => window.ecoGame.heldFrame > 0), `the bot never reached ${BUSY_MOMENT}`);
  expect(await status(page, 1) === SCREEN.mission, 'the busy moment is not in a mission');
  await picturesIn(page);
  await page.screenshot({ path: path.join(opt.out, 'mission-busy.png') });
  await page.evaluate(() => window.ecoGame.resume());
  await until(page, () => window.ecoGame.botDoneFrame > 0, null, 120000);
  const record = await dump(page);
  const differ = Object.keys({ ...native.record, ...record }).filter((k) => !same(native.record[k], record[k]));
  expect(differ.length === 0, `the final record differs from the native one in: ${differ.join(', ')}`);
  const save = await savedGame(page);
  expect(save && same(JSON.parse(save), native.save), `the saves differ: ${save} / ${JSON.stringify(native.save)}`);

  await page.goto(url);
  await until(page, () => window.ecoGame && window.ecoGame.firstFrameMs > 0);
  const after = await dump(page);
  expect(after.player_name === 'ROBIN', `after a reload the captain is "${after.player_name}"`);
  for (const k of ['stage_status_asia', 'stage_status_na', 'stage_status_sa'])
    expect(same(after[k], Array(9).fill(2)), `after a reload ${k} is ${JSON.stringify(after[k])}`);
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('a broken or foreign save in storage starts a fresh game, without a crash', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  const page = await open(context);
  const fresh = await dump(page);  // nothing in storage yet
  const good = JSON.stringify({ play_name: 'ROBIN', stage_stat_asia: [2, 2, 2, 2, 2, 2, 2, 2, 2] });
  const cases = [
    { what: 'cut short', slots: { 'ecocaptain/savedata.json': 'a', 'ecocaptain/savedata.json#a': good.slice(0, 20) } },
    { what: 'not an object', slots: { 'ecocaptain/savedata.json': 'a', 'ecocaptain/savedata.json#a': '[1,2,3]' } },
    { what: 'written by hand, no slot', slots: { 'ecocaptain/savedata.json': '{"play_name": 12' } },
    { what: 'a pointer to a missing slot', slots: { 'ecocaptain/savedata.json': 'b', 'ecocaptain/savedata.json#a': good } },
  ];
  for (const c of cases) {
    await page.evaluate((slots) => { localStorage.clear(); for (const k in slots) localStorage.setItem(k, slots[k]); }, c.slots);
    await page.reload();
    await until(page, () => window.ecoGame && window.ecoGame.firstFrameMs > 0);
    const f0 = await status(page, 0);
    await until(page, (f) => window.ecoGame.status(0) > f + 10, f0);
    const d = await dump(page);
    expect(d.player_name === '' && same(d.stage_status_asia, fresh.stage_status_asia),
      `${c.what}: not a fresh game (${d.player_name}, ${d.stage_status_asia})`);
  }
  // control: the good save itself is taken
  await page.evaluate((g) => { localStorage.clear(); localStorage.setItem('ecocaptain/savedata.json', 'a'); localStorage.setItem('ecocaptain/savedata.json#a', g); }, good);
  await page.reload();
  await until(page, () => window.ecoGame && window.ecoGame.firstFrameMs > 0);
  expect((await dump(page)).player_name === 'ROBIN', 'a good save was not taken');
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('storage that refuses the save: the game plays on and says so once', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  await context.addInitScript(() => {
    Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };
  });
  const page = await open(context, `?autoplay&fast&seed=${opt.seed}`);
  await until(page, () => window.ecoGame.botDoneFrame > 0, null, 120000);
  const d = await dump(page);
  expect(same(d.stage_status_sa, Array(9).fill(2)), 'the campaign did not finish');
  const shown = await page.evaluate(() => document.getElementById('notice').dataset.shown);
  expect(shown === '1', `the notice was shown ${shown} times`);
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('the exit button, which cannot close a tab, stops the game and says goodbye', async () => {
  const viewport = { width: 960, height: 540 };
  const context = await browser.newContext({ viewport });
  const page = await open(context);
  await picturesIn(page);
  await until(page, () => window.ecoGame.dump().loading === 0);  // presses count once the fade is over
  const exit = (await dump(page)).buttons.find((b) => b.button === 5);
  expect(exit, 'no exit button');
  await page.mouse.click(...toPage(viewport, exit.x, exit.y));
  await page.waitForSelector('#message', { state: 'visible', timeout: 10000 });
  expect(/Thanks for playing/.test(await page.textContent('#message')), 'no goodbye');
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('a browser without WebGL gets a clear message', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  await context.addInitScript(() => {
    const get = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : get.call(this, kind, ...rest);
    };
  });
  const page = await open(context, '', false);
  await page.waitForSelector('#message', { state: 'visible', timeout: 10000 });
  const text = await page.textContent('#message');
  expect(/WebGL/.test(text), `message: ${text}`);
  await context.close();
});

await browser.close();
server.close();
if (failures.length) {
  console.log(`browser test: ${failures.length} failed`);
  process.exit(1);
}
console.log(`browser test: all passed; screenshots in ${opt.out}`);
