// The web build in a real browser (Debian's chromium, headless, driven by playwright-core).
// It serves the page (build/web/page) on 127.0.0.1 and checks what the page shows and the game's own state,
// through the test hook the page exposes (window.ecoGame, with the same records as --dump).
//
// usage: node browser_test.mjs --web build/web/page --native build/ecocaptain [--out build/web-test] [--seed N]
//        [--only WORDS]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { chromium, devices } from 'playwright-core';
import { AxeBuilder } from '@axe-core/playwright';
import { serve } from './serve.mjs';

const opt = { web: 'build/web/page', native: 'build/ecocaptain', out: 'build/web-test', seed: '20261224' };
for (let i = 2; i + 1 < process.argv.length; i += 2) opt[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
fs.mkdirSync(opt.out, { recursive: true });

const CANVAS_W = 1920, CANVAS_H = 1080;
const SCREEN = { title: 0, lobby: 1, name: 3, mission: 8 };
const OVERLAY = { none: -4, settings: 9, pause: 10 };
const BUTTON = { play: 4, settings: 6, settingsBack: 1, music: 3, nameDone: 0 };
// the settings' fullscreen box and the name field, in canvas units
const FULLSCREEN_BOX = [672 + 1.15 * 576, 776];
const NAME_FIELD = [960, 885.6];
// a busy moment of the mangrove mission: seedlings, waves and trees at once
const BUSY_MOMENT = 'game-sa-mangrove-busy@10';

const failures = [];
async function check(name, fn) {
  if (opt.only && !name.includes(opt.only)) return;  // --only WORDS: the checks whose names hold them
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

// Page errors and the game's log, collected so a check can say there were none.
function watch(page) {
  page.errors = [];
  page.log = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('console', (m) => page.log.push(m.text()));
  return page;
}
// A page of the game; page errors are collected so a check can say there were none.
async function open(context, query = '', waitFirstFrame = true, base = url) {
  const page = watch(await context.newPage());
  await page.goto(base + query);
  if (waitFirstFrame) await page.waitForFunction(() => window.ecoGame && window.ecoGame.firstFrameMs > 0, null, { timeout: 30000 });
  return page;
}
const dump = (page) => page.evaluate(() => window.ecoGame.dump());
const status = (page, what) => page.evaluate((w) => window.ecoGame.status(w), what);
// Waits for fn to hold in the page; a timeout names what was waited for.
const until = (page, fn, arg, timeout = 30000) => page.waitForFunction(fn, arg, { timeout, polling: 50 })
  .catch((e) => { throw new Error(`${e.message.split('\n')[0]} waiting for ${String(fn).replace(/\s+/g, ' ').slice(0, 120)} (${JSON.stringify(arg)})`); });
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
const nativeRuns = {};
function nativeRun(seed, hands = 'mouse') {
  const key = seed + ' ' + hands;
  if (!nativeRuns[key]) nativeRuns[key] = runNative(seed, hands);
  return nativeRuns[key];
}
function runNative(seed, hands) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'eco-native-'));
  try {
    const out = path.join(dir, 'dump.jsonl');
    execFileSync(opt.native, ['--headless', '--autoplay', '--bot-hands', hands, '--seed', seed, '--dump', out, '--save-dir', dir],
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

// Canvas units to page pixels at the page's size of the moment.
async function onPage(page, x, y) {
  return toPage(await page.evaluate(() => ({ width: innerWidth, height: innerHeight })), x, y);
}
// Waits until the game takes presses (no fade, the button there) and presses a button.
async function press(page, id, how = 'click') {
  await until(page, (id) => {
    const d = window.ecoGame.dump();
    return d.loading === 0 && d.buttons.some((b) => b.button === id);
  }, id);
  // ids are per screen: an overlay's button is the one on top
  const b = (await dump(page)).buttons.filter((b) => b.button === id).sort((p, q) => q.screenLevel - p.screenLevel)[0];
  await pressAt(page, b.x, b.y, how);
}
async function pressAt(page, x, y, how = 'click') {
  const [px, py] = await onPage(page, x, y);
  if (how === 'tap') await page.touchscreen.tap(px, py);
  else await page.mouse.click(px, py);
}
const waitFrames = async (page, n) => {
  const f0 = await status(page, 0);
  await until(page, (f) => window.ecoGame.status(0) >= f, f0 + n);
};
// A page whose storage holds a save, reloaded so the game starts from it.
async function openWithSave(context, save, query = '') {
  const page = await open(context, query);
  await page.evaluate((s) => {
    localStorage.clear();
    localStorage.setItem('ecocaptain/savedata.json', 'a');
    localStorage.setItem('ecocaptain/savedata.json#a', s);
  }, JSON.stringify(save));
  await page.reload();
  await until(page, () => window.ecoGame && window.ecoGame.firstFrameMs > 0);
  return page;
}
// From the title of a finished campaign to the lobby's settings.
async function toSettings(page, how = 'click') {
  await press(page, BUTTON.play, how);
  await until(page, (s) => window.ecoGame.status(1) === s, SCREEN.lobby);
  await press(page, BUTTON.settings, how);
  await until(page, (o) => { const d = window.ecoGame.dump(); return d.screenB === o && d.counterB === 0; }, OVERLAY.settings);
}
// The bot plays fast up to a moment, and a player takes over from there, in real time.
async function takeOverAt(context, moment, query = '') {
  const page = await open(context, `?autoplay&fast&seed=${opt.seed}&hold=${encodeURIComponent(moment)}${query}`);
  await until(page, () => window.ecoGame.heldFrame > 0 || window.ecoGame.botDoneFrame > 0, null, 60000);
  expect(await page.evaluate(() => window.ecoGame.heldFrame > 0), `the bot never reached ${moment}`);
  await page.evaluate(() => window.ecoGame.takeOver());
  await waitFrames(page, 2);
  return page;
}

await check('the page\'s folder holds the page and nothing of the machine that built it', async () => {
  // what a host copies: no CMake files, libraries or compile commands, no path of this machine
  const kinds = /\.(html|js|wasm|data|webp|png|jpg|svg|webmanifest|mp3|ogg|wav)(\.br|\.gz)?$/;
  const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
  const odd = [], naming = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else if (!kinds.test(e.name)) odd.push(path.relative(opt.web, p));
      else if (fs.readFileSync(p).includes(root)) naming.push(path.relative(opt.web, p));
    }
  };
  walk(opt.web);
  expect(fs.existsSync(path.join(opt.web, 'index.html')) && fs.existsSync(path.join(opt.web, 'sw.js')) &&
    fs.readdirSync(opt.web).some((f) => /^ecocaptain\.[0-9a-f]{12}\.wasm$/.test(f)), 'no page there');
  expect(odd.length === 0, `not the page's: ${odd.slice(0, 8).join(', ')}`);
  expect(naming.length === 0, `these name ${root}: ${naming.slice(0, 8).join(', ')}`);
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

await check('a stored save holding a NUL or a lone surrogate: kept aside whole, and nothing else lost', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  const page = await open(context);
  const cases = [
    // the name cannot be taken, so the stored value is kept aside as it stands
    { what: 'NUL', raw: '{"play_name":"RO\u0000BIN","stage_stat_asia":[2,2,1,0,0,0,0,0,0]}', name: '', aside: true },
    // read as U+FFFD, which the name screen's font cannot draw: the R after it stays
    { what: 'lone surrogate', raw: '{"play_name":"\uD800ROBIN","stage_stat_asia":[2,2,1,0,0,0,0,0,0]}', name: 'ROBIN', aside: false },
  ];
  for (const c of cases) {
    await page.evaluate((raw) => { localStorage.clear(); localStorage.setItem('ecocaptain/savedata.json', 'a'); localStorage.setItem('ecocaptain/savedata.json#a', raw); }, c.raw);
    await page.reload();
    await until(page, () => window.ecoGame && window.ecoGame.firstFrameMs > 0);
    const d = await dump(page);
    expect(d.player_name === c.name, `${c.what}: the name is "${d.player_name}"`);
    expect(same(d.stage_status_asia, [2, 2, 1, 0, 0, 0, 0, 0, 0]), `${c.what}: progress ${d.stage_status_asia}`);
    const aside = await page.evaluate(() => {
      const p = localStorage.getItem('ecocaptain/savedata.json.bad');
      return p === null ? null : localStorage.getItem('ecocaptain/savedata.json.bad#' + p);
    });
    if (c.aside) expect(aside === c.raw, `${c.what}: the copy kept aside is ${JSON.stringify(aside)}`);
  }
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('two tabs: what one wins the other takes and never undoes; the page says so once', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  // Tab B, opened first, holds a captain whose first mission was won with three stars.
  const mine = { play_name: 'BEA', tut_last_check: 56, stage_stat_asia: [2, 1, 0, 0, 0, 0, 0, 0, 0], star_prog_asia: [3, 0, 0, 0, 0, 0, 0, 0, 0] };
  const b = await openWithSave(context, mine);
  // Tab A plays the whole campaign in the same storage.
  const a = await open(context, `?autoplay&fast&keep&seed=${opt.seed}`);
  await until(a, () => window.ecoGame.botDoneFrame > 0, null, 120000);
  const allWon = () => ['stage_status_asia', 'stage_status_na', 'stage_status_sa']
    .every((k) => window.ecoGame.dump()[k].every((s) => s === 2));
  await until(b, allWon, null, 10000).catch(() => { throw new Error('tab B never took the progress of tab A'); });
  const notice = await b.evaluate(() => { const n = document.getElementById('notice'); return { text: n.textContent, shown: n.dataset.shown }; });
  expect(/another tab/.test(notice.text) && notice.shown === '1', `tab B said ${JSON.stringify(notice)}`);
  // B saves (its settings' back button): its name, and every mission either tab won.
  await toSettings(b);
  await press(b, BUTTON.settingsBack);
  await until(b, () => { const p = localStorage.getItem('ecocaptain/savedata.json'); const s = p && JSON.parse(localStorage.getItem('ecocaptain/savedata.json#' + p)); return s && s.play_name === 'BEA'; });
  const saved = JSON.parse(await savedGame(b));
  for (const k of ['stage_stat_asia', 'stage_stat_na', 'stage_stat_sa'])
    expect(same(saved[k], Array(9).fill(2)), `after B's save ${k} is ${JSON.stringify(saved[k])}`);
  expect(saved.star_prog_asia[0] === 3, `B's three stars became ${saved.star_prog_asia[0]}`);
  expect(a.errors.length === 0 && b.errors.length === 0, a.errors.concat(b.errors).join('; '));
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

await check('a browser that cannot decode WebP gets a clear message, not a black page', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  // as an old tablet's browser: no WebP, by either way of decoding, other pictures still fine
  await context.addInitScript(() => {
    const isWebp = async (blob) => {
      const b = new Uint8Array(await blob.slice(0, 12).arrayBuffer());
      return String.fromCharCode(...b.slice(8, 12)) === 'WEBP';
    };
    const real = window.createImageBitmap;
    window.createImageBitmap = async function (src, ...rest) {
      if (src instanceof Blob && await isWebp(src)) throw new DOMException('cannot decode', 'InvalidStateError');
      return real.call(window, src, ...rest);
    };
    const set = Object.getOwnPropertyDescriptor(HTMLImageElement.prototype, 'src').set;
    Object.defineProperty(HTMLImageElement.prototype, 'src', {
      configurable: true,
      set(v) { set.call(this, /^data:image\/webp|\.webp$/.test(v) ? 'data:image/webp;base64,AAAA' : v); },
    });
  });
  const page = await open(context, '', false);
  await page.waitForSelector('#message', { state: 'visible', timeout: 10000 });
  const text = await page.textContent('#message');
  expect(/WebP/.test(text), `message: ${text}`);
  // the game did not start behind the message
  await new Promise((r) => setTimeout(r, 1000));
  expect(await page.evaluate(() => window.ecoGame.firstFrameMs < 0 && !window.ecoGame.ready), 'the game started anyway');
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('a lost WebGL context comes back: the game runs on meanwhile, and its pictures, text and shapes are drawn again', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  const page = await open(context, '?check');
  await picturesIn(page);
  expect(await page.evaluate(() => { window.loseExt = ECO.gl.getExtension('WEBGL_lose_context'); return !!window.loseExt; }),
    'no WEBGL_lose_context');
  const asked = await status(page, 4);
  await page.evaluate(() => window.loseExt.loseContext());
  await until(page, () => ECO.gl.isContextLost(), null, 5000);
  await waitFrames(page, 20);
  const dark = await colours(page);
  expect(dark <= 2, `a lost context still shows ${dark} colours`);
  await page.evaluate(() => window.loseExt.restoreContext());
  await until(page, () => !ECO.gl.isContextLost(), null, 5000).catch(() => { throw new Error('the context never came back'); });
  await until(page, () => window.ecoGame.status(5) === 0 && window.ecoGame.skipped() === 0, null, 10000)
    .catch(async () => { throw new Error(`after the restore ${await status(page, 5)} pictures loading, ${await page.evaluate(() => window.ecoGame.skipped())} missing`); });
  await waitFrames(page, 10);
  const n = await colours(page);
  expect(n > 40, `after the restore the canvas shows only ${n} colours`);
  expect(await status(page, 4) >= asked, 'fewer pictures than before the loss');
  const d = await page.evaluate(() => window.ecoGame.drawing());
  expect(d.differ === 0, `${d.differ} of ${d.checked} frames differ from drawn whole, the first ${d.first}`);
  // and play goes on from there
  await press(page, BUTTON.play);
  await until(page, (s) => { const d = window.ecoGame.dump(); return d.screenA === s && d.loading === 0; }, SCREEN.lobby, 10000);
  await picturesIn(page);
  const lobby = await colours(page);
  expect(lobby > 40, `the lobby after a restore shows only ${lobby} colours`);
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('on a slow link and a slow phone the lobby waits at black for its pictures, up to the promised 1.5 s', async () => {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const page = await open(context);
  await picturesIn(page);
  await until(page, () => window.ecoGame.status(20) === 0);
  // a cheap phone on a poor connection, from the title on: the lobby's pictures come over it
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  try {
    // what each display frame showed: screen, fade, pictures it could not draw yet, pictures loading
    await page.evaluate(() => {
      window.shown = [];
      const g = window.ecoGame;
      const look = (t) => {
        window.shown.push([t, g.status(1), g.status(20), g.skipped(), g.status(5)]);
        requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    const play = (await dump(page)).buttons.find((b) => b.button === BUTTON.play);
    await pressAt(page, play.x, play.y, 'tap');
    await until(page, (s) => window.ecoGame.status(1) === s && window.ecoGame.status(20) === 0, SCREEN.lobby, 30000);
    const shown = await page.evaluate(() => window.shown);
    const black = shown.find(([, a, l]) => a === SCREEN.title && l >= 14);  // the fade's last frame before the cut
    const bare = shown.filter(([, a, , skipped]) => a === SCREEN.lobby && skipped > 0);
    const waited = black && bare.length ? bare[0][0] - black[0] : 0;
    // the link is slow enough that there is something to wait for
    expect(shown.some(([, a, l, , loading]) => a === SCREEN.title && l > 0 && loading > 0), 'no picture was on its way during the fade');
    expect(!bare.length || waited >= 1400,
      `the lobby showed with pictures missing on ${bare.length} frames, after ${waited.toFixed(0)} ms at black ` +
      `(${black ? 'black seen' : 'the black frame never shown'})`);
  } finally {
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  }
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('the loading bar follows the bytes still to come when the server compresses, on a slow link', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 100, downloadThroughput: 3.2e6 / 8, uploadThroughput: 1e6 / 8 });
  // what the page waits for, as it comes over the wire: the game's code and data, and pictures
  const urlOf = {}, wire = {}, compressed = new Set();
  cdp.on('Network.requestWillBeSent', (e) => { urlOf[e.requestId] = e.request.url; });
  cdp.on('Network.responseReceived', (e) => {
    if (Object.keys(e.response.headers).some((h) => /^content-encoding$/i.test(h))) compressed.add(e.response.url.split('/').pop());
  });
  cdp.on('Network.dataReceived', (e) => {
    if (/\/ecocaptain\.[0-9a-f]+\.(js|wasm|data)$|\.webp$/.test(urlOf[e.requestId] || '')) wire[e.requestId] = (wire[e.requestId] || 0) + e.encodedDataLength;
  });
  const came = () => Object.values(wire).reduce((a, b) => a + b, 0);
  const samples = [];
  const going = page.goto(url);
  for (const t0 = Date.now(); ;) {
    expect(Date.now() - t0 < 30000, 'the title never came');
    await new Promise((r) => setTimeout(r, 100));
    const s = await page.evaluate(() => window.ecoGame ? [window.ecoGame.loaded, window.ecoGame.firstFrameMs] : [0, -1]).catch(() => [0, -1]);
    if (s[1] > 0) break;
    samples.push([s[0] || 0, came()]);
  }
  await going;
  const total = came();
  expect([...compressed].some((f) => /\.wasm$/.test(f)) && [...compressed].some((f) => /\.data$/.test(f)),
    `the server did not compress the code and data (${[...compressed]})`);
  const off = samples.map(([bar, bytes]) => [Math.round(bar * 100), Math.round(100 * bytes / total)])
    .filter(([bar, bytes]) => Math.abs(bar - bytes) > 10);
  expect(samples.length > 10 && off.length === 0,
    `the bar against the bytes come, in %: ${off.slice(0, 6).map(([a, b]) => a + '/' + b).join(' ')} (${samples.length} looks)`);
  // the title's pictures the build counted are those the game fetched before its first frame
  const counted = await page.evaluate(() => window.ECO_SIZES.wire.titleFiles.map((f) => f.split('/').pop()).sort());
  const fetched = [...new Set(Object.entries(wire).map(([id]) => urlOf[id].split('/').pop()).filter((f) => /\.webp$/.test(f))
    .map((f) => f.replace(/\.[0-9a-f]{12}\.webp$/, '.webp')))].sort();
  expect(same(counted, fetched), `the build counts ${counted} for the title, the game fetched ${fetched}`);
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

// The colour the canvas shows at a point in canvas units, read from the drawing buffer.
const pixelAt = (page, x, y) => page.evaluate(([x, y]) => {
  const g = window.ecoGame, c = document.getElementById('canvas');
  const k = g.status(11) / 1920;
  const px = Math.round(g.status(9) + x * k), py = Math.round(g.status(10) + y * k);
  const one = document.createElement('canvas');
  one.width = one.height = 1;
  const ctx = one.getContext('2d');
  ctx.drawImage(c, px, py, 1, 1, 0, 0, 1, 1);
  return [...ctx.getImageData(0, 0, 1, 1).data.slice(0, 3)];
}, [x, y]);

await check('a phone\'s browser is taken for the phone: no fullscreen row in the settings, and the keyboard\'s height brings the bar with its OK', async () => {
  const phones = [
    { what: 'a desktop browser', device: { viewport: { width: 960, height: 540 } }, mobile: false },
    { what: 'Android', device: devices['Pixel 7 landscape'], mobile: true, keyboard: 'the page shrinks' },
    { what: 'an iPhone', device: devices['iPhone 13 landscape'], mobile: true, keyboard: 'the visual viewport shrinks' },
  ];
  const save = { ...nativeRun(opt.seed).save, fulls: false };
  for (const phone of phones) {
    const { defaultBrowserType, ...device } = phone.device;
    const context = await browser.newContext(device);
    const page = await openWithSave(context, save);
    await toSettings(page, phone.mobile ? 'tap' : 'click');
    await picturesIn(page);
    const box = await pixelAt(page, ...FULLSCREEN_BOX);
    const white = box.every((v) => v > 240);
    expect(white === !phone.mobile, `${phone.what}: the fullscreen box is ${white ? '' : 'not '}there (${box})`);
    await pressAt(page, ...FULLSCREEN_BOX, phone.mobile ? 'tap' : 'click');
    await waitFrames(page, 10);
    if (phone.mobile) expect((await dump(page)).fullscreen === false && !(await page.evaluate(() => document.fullscreenElement)),
      `${phone.what}: a press where the row would be went fullscreen`);
    await page.close();
    if (!phone.keyboard) {
      await context.close();
      continue;
    }
    // the name screen, the field tapped: the phone's keyboard comes up over the page's bottom
    const typing = await takeOverAt(context, 'screen-name');
    await pressAt(typing, ...NAME_FIELD, 'tap');
    await until(typing, () => document.activeElement === document.getElementById('typing'), null, 5000);
    const size = device.viewport;
    const keyboard = async (up) => {
      if (phone.keyboard === 'the page shrinks') await typing.setViewportSize(up ? { width: size.width, height: size.height - 200 } : size);
      else {
        await typing.evaluate((up) => {
          const vv = window.visualViewport;
          if (up) Object.defineProperty(vv, 'height', { configurable: true, get: () => window.innerHeight - 200 });
          else delete vv.height;
          vv.dispatchEvent(new Event('resize'));
        }, up);
      }
    };
    await keyboard(true);
    await until(typing, () => window.ecoGame.dump().keyboard_height > 0, null, 5000)
      .catch(async () => { throw new Error(`${phone.what}, ${phone.keyboard}: keyboard height ${(await dump(typing)).keyboard_height}`); });
    // the bar's OK ends typing, which only a shown bar takes
    await pressAt(typing, 1920 - 75, 75, 'tap');
    await until(typing, () => !window.ecoGame.dump().is_typing, null, 5000)
      .catch(() => { throw new Error(`${phone.what}: the bar's OK did not end typing`); });
    await keyboard(false);
    await until(typing, () => window.ecoGame.dump().keyboard_height === 0, null, 5000)
      .catch(() => { throw new Error(`${phone.what}: the keyboard went, its height stayed`); });
    expect(typing.errors.length === 0, typing.errors.join('; '));
    await context.close();
  }
});

await check('an upright phone is asked, beside the game, to turn; turned, or a narrow desktop window, it is not', async () => {
  const upright = { width: 390, height: 844 };
  const context = await browser.newContext({ viewport: upright, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await open(context);
  const hint = () => page.evaluate(() => {
    const t = document.getElementById('turn'), r = t.getBoundingClientRect(), dpr = window.devicePixelRatio;
    const g = window.ecoGame;
    return { shown: getComputedStyle(t).display !== 'none', text: t.textContent.trim(), top: r.top, bottom: r.bottom,
             gameBottom: (g.status(10) + g.status(12)) / dpr };
  });
  const h = await hint();
  expect(h.shown && /turn/i.test(h.text), `upright: ${JSON.stringify(h)}`);
  // in the bar below the game, not over it, and on the page
  expect(h.top >= h.gameBottom - 0.5 && h.bottom <= upright.height + 0.5, `the hint covers the game: ${JSON.stringify(h)}`);
  await page.setViewportSize({ width: upright.height, height: upright.width });
  await until(page, () => getComputedStyle(document.getElementById('turn')).display === 'none', null, 5000)
    .catch(() => { throw new Error('turned, the phone is still asked to turn'); });
  await context.close();
  const desk = await browser.newContext({ viewport: { width: 500, height: 800 } });
  const deskPage = await open(desk);
  expect(await deskPage.evaluate(() => getComputedStyle(document.getElementById('turn')).display === 'none'),
    'a narrow desktop window is asked to turn');
  await desk.close();
});

// Where the page shows the canvas, as the game computes it: x, y, width, height in device pixels.
const fitOf = (page) => page.evaluate(() => [9, 10, 11, 12].map((k) => window.ecoGame.status(k)));
async function fitsPage(page, size) {
  await until(page, (sz) => {
    const c = document.getElementById('canvas');
    return c.width === sz.width && c.height === sz.height && window.ecoGame.status(11) > 0 &&
      Math.abs(window.ecoGame.status(11) - Math.min(sz.width / 1920, sz.height / 1080) * 1920) < 1;
  }, size, 5000).catch(async () => { throw new Error(`at ${size.width}x${size.height} the canvas sits at ${await fitOf(page)}`); });
  const [x, y, w, h] = await fitOf(page);
  const [ex, ey] = toPage(size, 0, 0);
  expect(Math.abs(x - ex) < 1 && Math.abs(y - ey) < 1 && Math.abs(h - w * 1080 / 1920) < 1,
    `at ${size.width}x${size.height} the canvas sits at ${[x, y, w, h]}`);
}

await check('the fullscreen switch uses the browser\'s fullscreen; leaving it by the browser\'s own gesture is noticed and the canvas fits the page again', async () => {
  const windowed = { width: 1000, height: 700 }, screenSize = { width: 1280, height: 720 };
  const context = await browser.newContext({ viewport: windowed });
  // A save that chose fullscreen: a page cannot start so, the first press takes it. Until that
  // press the page is looked at through its own script runner, since playwright's counts as a gesture.
  await context.addInitScript((save) => {
    if (localStorage.getItem('ecocaptain/savedata.json')) return;
    localStorage.setItem('ecocaptain/savedata.json', 'a');
    localStorage.setItem('ecocaptain/savedata.json#a', save);
  }, JSON.stringify({ ...nativeRun(opt.seed).save, fulls: true }));
  const page = await open(context, '', false);
  const cdp = await context.newCDPSession(page);
  const quietly = async (expression) => (await cdp.send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
  for (const t0 = Date.now(); !(await quietly('!!(window.ecoGame && window.ecoGame.status(0) > 30)'));) {
    expect(Date.now() - t0 < 30000, 'the title never came');
    await new Promise((r) => setTimeout(r, 50));
  }
  expect(await quietly('!!document.fullscreenElement') === false, 'fullscreen before any press');
  const state = () => page.evaluate(() => ({ page: !!document.fullscreenElement, game: window.ecoGame.dump().fullscreen }));
  const becomes = (on, what) => until(page, (on) => !!document.fullscreenElement === on && window.ecoGame.dump().fullscreen === on, on, 5000)
    .catch(async () => { throw new Error(`${what}: ${JSON.stringify(await state())}`); });
  // The first press lands on nothing in particular: the page's very first press now and then
  // did not reach the game here, and this check is about what the browser does with it.
  await until(page, () => window.ecoGame.dump().loading === 0);
  await pressAt(page, 150, 540);
  await becomes(true, 'the saved choice was not taken at the first press');
  // headless chromium keeps its window's size in fullscreen; a real one takes the screen's
  await page.setViewportSize(screenSize);
  await fitsPage(page, screenSize);
  // the browser's own way out (Escape, its button, a swipe): the game's switch follows
  await page.evaluate(() => document.exitFullscreen());
  await page.setViewportSize(windowed);
  await becomes(false, 'leaving fullscreen by the browser was not noticed');
  await fitsPage(page, windowed);
  // the settings' switch, both ways; the game's own way out is not taken for the browser's
  await press(page, BUTTON.play);
  await until(page, (s) => window.ecoGame.status(1) === s, SCREEN.lobby);
  await press(page, BUTTON.settings);
  await until(page, (o) => { const d = window.ecoGame.dump(); return d.screenB === o && d.counterB === 0; }, OVERLAY.settings);
  await pressAt(page, ...FULLSCREEN_BOX);
  await becomes(true, 'the switch did not go fullscreen');
  await pressAt(page, ...FULLSCREEN_BOX);
  await becomes(false, 'the switch did not leave fullscreen');
  // nothing left over: the next press (the back button) does not go fullscreen again
  await press(page, BUTTON.settingsBack);
  await until(page, (o) => window.ecoGame.status(2) === o, OVERLAY.none);
  await waitFrames(page, 10);
  expect(same(await state(), { page: false, game: false }), `after closing the settings: ${JSON.stringify(await state())}`);
  expect(JSON.parse(await savedGame(page)).fulls === false, 'the save keeps fullscreen on');
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('a browser that refuses fullscreen leaves the switch off', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  await context.addInitScript(() => {
    Element.prototype.requestFullscreen = function () { return Promise.reject(new TypeError('not allowed')); };
  });
  const page = await openWithSave(context, { ...nativeRun(opt.seed).save, fulls: false });
  await toSettings(page);
  await pressAt(page, ...FULLSCREEN_BOX);
  await waitFrames(page, 20);
  const d = await dump(page);
  expect(d.fullscreen === false, 'the switch shows fullscreen in a page that is not');
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('a press that changes the page\'s size before the next frame (its fullscreen, a phone\'s keyboard) lands where it was made', async () => {
  const viewport = { width: 1000, height: 700 };
  const context = await browser.newContext({ viewport });
  const page = await openWithSave(context, { ...nativeRun(opt.seed).save, fulls: false });
  await until(page, (id) => {
    const d = window.ecoGame.dump();
    return d.screenA === 0 && d.loading === 0 && d.counterA === d.counterA_max && d.buttons.some((b) => b.button === id);
  }, BUTTON.play);
  const b = (await dump(page)).buttons.find((b) => b.button === BUTTON.play);
  const [px, py] = toPage(viewport, b.x, b.y);
  // the press and the new size in one task, so no frame of the game comes between them
  await page.evaluate(([x, y]) => {
    const c = document.getElementById('canvas');
    const at = { clientX: x, clientY: y, pointerId: 1, pointerType: 'mouse', button: 0, isPrimary: true, bubbles: true };
    c.dispatchEvent(new PointerEvent('pointerdown', at));
    c.dispatchEvent(new PointerEvent('pointerup', at));
    c.style.width = '640px';
    window.dispatchEvent(new Event('resize'));
  }, [px, py]);
  await until(page, (s) => window.ecoGame.status(1) === s, SCREEN.lobby, 5000)
    .catch(async () => { throw new Error(`the press did not reach play: screen ${await status(page, 1)}, last button ${(await dump(page)).button_last}`); });
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('the tab switched away or the window left during a mission opens the pause overlay; no second or heart is lost meanwhile', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  const page = await takeOverAt(context, 'game-asia-fire-start');
  const cdp = await context.newCDPSession(page);
  for (const way of ['hidden', 'blur']) {
    await until(page, (m) => { const d = window.ecoGame.dump(); return d.screenA === m && d.loading === 0 && !d.paused; }, SCREEN.mission);
    const t0 = (await dump(page)).stage_timer;
    await waitFrames(page, 5);
    expect((await dump(page)).stage_timer < t0, `${way}: the mission's clock does not run to begin with`);
    // the state as the page goes, read in the same task as the event
    const before = await page.evaluate((way) => {
      const d = window.ecoGame.dump();
      if (way === 'hidden') {
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        Object.defineProperty(document, 'hidden', { value: true, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      } else {
        window.dispatchEvent(new Event('blur'));
      }
      return { timer: d.stage_timer, life: d.stage_life };
    }, way);
    // away for a while: a hidden tab gets no frames, then a long one when it comes back
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    await new Promise((r) => setTimeout(r, 1000));
    await cdp.send('Page.setWebLifecycleState', { state: 'active' });
    await page.evaluate((way) => {
      if (way === 'hidden') {
        delete document.visibilityState;
        delete document.hidden;
        document.dispatchEvent(new Event('visibilitychange'));
      } else {
        window.dispatchEvent(new Event('focus'));
      }
    }, way);
    await until(page, (o) => window.ecoGame.status(2) === o, OVERLAY.pause, 5000)
      .catch(() => { throw new Error(`${way}: no pause overlay`); });
    await waitFrames(page, 30);
    const d = await dump(page);
    expect(d.paused && d.stage_timer === before.timer && d.stage_life === before.life,
      `${way}: paused ${d.paused}, timer ${before.timer} -> ${d.stage_timer}, hearts ${before.life} -> ${d.stage_life}`);
    await press(page, 0);  // resume
    await until(page, (o) => window.ecoGame.status(2) === o, OVERLAY.none);
  }
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('the name screen raises the phone\'s keyboard through the hidden field; what is typed there reaches the name, bounded and valid', async () => {
  const context = await browser.newContext({ viewport: { width: 900, height: 600 }, hasTouch: true, isMobile: true });
  const page = await takeOverAt(context, 'screen-name');
  expect(await status(page, 1) === SCREEN.name, 'not on the name screen');
  const field = () => page.evaluate(() => ({ focused: document.activeElement === document.getElementById('typing'),
    asked: window.ecoGame.status(8) === 1, value: document.getElementById('typing').value }));
  const keyboard = (on, what) => until(page, (on) => (document.activeElement === document.getElementById('typing')) === on &&
    (window.ecoGame.status(8) === 1) === on, on, 5000).catch(async () => { throw new Error(`${what}: ${JSON.stringify(await field())}`); });
  const nameIs = (n, what) => until(page, (n) => { const d = window.ecoGame.dump(); return d.player_name === n && d.keyboard_string === n; }, n, 5000)
    .catch(async () => { const d = await dump(page); throw new Error(`${what}: the name is "${d.player_name}" ("${d.keyboard_string}" typed), not "${n}"`); });

  // a physical keyboard types at once, with no phone keyboard asked for
  await page.keyboard.type('ro');
  await nameIs('RO', 'a physical keyboard');
  expect(!(await field()).focused, 'the hidden field has the focus before the game asked for it');
  // a finger on the field asks for the phone's keyboard: the hidden field takes the focus
  await pressAt(page, ...NAME_FIELD, 'tap');
  await keyboard(true, 'a tap on the name field raised no keyboard');
  // what the phone's keyboard sends: input events on the field, composition for some letters
  const typed = [
    { what: 'letters with an accent', text: 'bé', name: 'ROBÉ' },
    { what: 'an emoji the font cannot draw', text: '😀🌍', name: 'ROBÉ' },
    { what: 'a backspace', backspace: true, name: 'ROB' },
    { what: 'a composed letter', compose: ['n', 'ñ'], name: 'ROBÑ' },
    { what: 'a control character and a line break', text: 'a\u0007\nb', name: 'ROBÑA B' },
    { what: 'a paste far too long for the field', text: 'W'.repeat(5000), name: 'ROBÑA B' },
  ];
  for (const t of typed) {
    if (t.text) await page.keyboard.insertText(t.text);
    if (t.backspace) {
      await page.evaluate(() => {
        const f = document.getElementById('typing');
        f.value = '';
        f.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
      });
    }
    if (t.compose) {
      await page.evaluate((steps) => {
        const f = document.getElementById('typing');
        f.dispatchEvent(new CompositionEvent('compositionstart'));
        for (const s of steps) {
          f.value = ' ' + s;
          f.dispatchEvent(new InputEvent('input', { inputType: 'insertCompositionText', data: s, isComposing: true }));
        }
        f.dispatchEvent(new CompositionEvent('compositionend', { data: steps[steps.length - 1] }));
      }, t.compose);
    }
    // a step that leaves the name as it was must not let the next one start before the game saw it
    await waitFrames(page, 2);
    await nameIs(t.name, t.what);
    expect((await field()).value.length <= 1, `${t.what}: the hidden field keeps "${(await field()).value.slice(0, 20)}"`);
  }
  // a tap beside the field puts the keyboard away; a tap on it brings it back
  await pressAt(page, 960, 250, 'tap');
  await keyboard(false, 'a tap beside the field left the keyboard up');
  await pressAt(page, ...NAME_FIELD, 'tap');
  await keyboard(true, 'a second tap on the field raised no keyboard');
  // the phone closes its keyboard by itself (its own button): a tap on the field raises it again
  await page.evaluate(() => document.getElementById('typing').blur());
  await waitFrames(page, 5);
  await pressAt(page, ...NAME_FIELD, 'tap');
  await keyboard(true, 'after the phone closed its keyboard, a tap on the field raised none');
  // the name confirmed: on to the lobby, keyboard away
  await press(page, BUTTON.nameDone, 'tap');
  await until(page, (s) => window.ecoGame.status(1) === s, SCREEN.lobby);
  await keyboard(false, 'the keyboard stayed up over the lobby');
  expect((await dump(page)).player_name === 'ROBÑA B', 'the name changed on the way to the lobby');
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('pictures beyond the budget are let go and come back when drawn again, none missing', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  const page = await open(context, `?autoplay&fast&seed=${opt.seed}&pictures=24&hold=${encodeURIComponent(BUSY_MOMENT)}`);
  await until(page, () => window.ecoGame.heldFrame > 0 || window.ecoGame.botDoneFrame > 0, null, 60000);
  const missing = () => page.evaluate(() => window.ecoGame.skipped());
  const nonePictureMissing = (what) => until(page, () => window.ecoGame.status(5) === 0 && window.ecoGame.skipped() === 0, null, 10000)
    .catch(async () => { throw new Error(`${what}: ${await missing()} pictures missing`); });
  await nonePictureMissing('in the mission');
  // held past the time the budget spares: the earlier screens' pictures go, not those on show
  // (which may alone be more than a small budget)
  await until(page, () => window.ecoGame.status(13) <= Math.max(24, window.ecoGame.status(14)) + 0.01, null, 8000)
    .catch(async () => {
      throw new Error(`${await status(page, 13)} MB of pictures kept (${await status(page, 14)} MB on show), ${await status(page, 6)} let go`);
    });
  expect(await missing() === 0, 'pictures on show were let go');
  await page.screenshot({ path: path.join(opt.out, 'mission-small-picture-budget.png') });
  const n = await colours(page);
  expect(n > 40, `the canvas shows only ${n} colours`);
  // the rest of the campaign goes back to screens whose pictures went: they come again
  await page.evaluate(() => window.ecoGame.resume());
  await until(page, () => window.ecoGame.botDoneFrame > 0, null, 60000);
  expect(await status(page, 7) > 0, 'no picture that went was asked for again');
  // (fast play shows the last frame it drew, which may be a fade's: no screenshot here)
  await nonePictureMissing('at the end');
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('only what changed is drawn again, with the same pixels as the frame drawn whole; a frame like the last one makes no WebGL call', async () => {
  // A pixel ratio that is no whole number: boxes are in the drawing buffer's pixels, not the page's.
  const context = await browser.newContext({ viewport: { width: 960, height: 540 }, deviceScaleFactor: 1.5 });
  // ?check: each frame drawn in part or not at all is drawn whole as well and the pixels compared
  const page = await open(context, `?autoplay&fast&check&seed=${opt.seed}&measure=${encodeURIComponent(BUSY_MOMENT)}`);
  await until(page, () => window.ecoGame.measuring, null, 60000);
  // from here the bot plays in real time: the busy mission, its result over it, a fade, the map
  const drawing = () => page.evaluate(() => window.ecoGame.drawing());
  const clean = async (what) => {
    const d = await drawing();
    expect(d.differ === 0, `${what}: ${d.differ} of ${d.checked} frames differ from drawn whole, the first ${d.first}`);
    expect(d.sameWithCalls === 0, `${what}: ${d.sameWithCalls} frames drawn as unchanged made WebGL calls`);
    return d;
  };
  const start = await drawing();
  const seen = { screens: new Set(), overlays: new Set(), fades: 0 };
  const look = () => page.evaluate(() => { const d = window.ecoGame.dump(); return [d.screenA, d.screenB, d.loading]; });
  // pictures asked for from now on come late, past the wait at the black between screens: they
  // appear on a screen already shown, with the same draws as before
  await page.route(/\/assets\/(sprites|atlas)\//, async (r) => { await new Promise((ok) => setTimeout(ok, 2000)); await r.continue(); });
  // (a loaded machine drops frames: then the overlay and the fade come later)
  for (const t0 = Date.now(); Date.now() - t0 < 6000 || (!(seen.overlays.size && seen.fades) && Date.now() - t0 < 30000);) {
    const [a, b, loading] = await look();
    seen.screens.add(a);
    if (b !== OVERLAY.none) seen.overlays.add(b);
    if (loading > 0) ++seen.fades;
    await new Promise((r) => setTimeout(r, 100));
  }
  const played = await clean('a stretch of play');
  expect(seen.overlays.size > 0 && seen.fades > 0,
    `the stretch saw screens ${[...seen.screens]}, overlays ${[...seen.overlays]}, ${seen.fades} looks at a fade`);
  expect(played.part - start.part > 20, `only ${played.part - start.part} frames drawn in part`);
  // the canvas a new size: drawn whole once, then in part again
  await page.setViewportSize({ width: 800, height: 600 });
  await until(page, (whole) => window.ecoGame.drawing().whole > whole, played.whole, 5000);
  const resized = await drawing();
  await until(page, (n) => { const d = window.ecoGame.drawing(); return d.part + d.same > n + 30; }, resized.part + resized.same, 10000);
  // a still screen, sooner or later: frames neither drawn nor shown anew
  await until(page, (n) => window.ecoGame.drawing().same > n + 20, resized.same, 15000);
  // at rest, once the copy kept aside has taken the canvas, a frame not drawn makes no call at all
  let busyRest = -1;
  for (let tries = 0; tries < 6 && busyRest !== 0; ++tries) {
    const a = await drawing();
    await until(page, (n) => window.ecoGame.drawing().same > n + 20, a.same, 15000);
    const b = await drawing();
    if (b.whole === a.whole && b.dimmed === a.dimmed) busyRest = b.restWithCalls - a.restWithCalls;
  }
  expect(busyRest === 0, `at rest, frames not drawn still made WebGL calls (${busyRest} of 20 and more)`);
  const end = await clean('after a resize');
  await page.unroute(/\/assets\/(sprites|atlas)\//);
  console.log(`      frames: ${end.whole} whole, ${end.part} in part (${(end.partPixels / Math.max(1, end.part) / (1200 * 900) * 100).toFixed(1)} % of the canvas each), ` +
    `${end.dimmed} darkened over the scene kept aside, ${end.same} not drawn; ${end.checked} compared with drawn whole`);
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('pictures that arrive while fast play holds its moment appear, and so does a new size, though the game draws nothing new', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  // every picture a while late: fast play reaches its moment before the mission's came
  await context.route(/\/assets\/(sprites|atlas)\//, async (r) => { await new Promise((ok) => setTimeout(ok, 1500)); await r.continue(); });
  const page = await open(context, `?autoplay&fast&check&seed=${opt.seed}&hold=game-asia-fire-start`);
  await until(page, () => window.ecoGame.heldFrame > 0, null, 60000);
  const missing = await page.evaluate(() => window.ecoGame.skipped());
  await until(page, () => window.ecoGame.status(5) === 0 && window.ecoGame.skipped() === 0, null, 15000);
  // and a new size while held: the same frame drawn whole again, at that size
  const before = await page.evaluate(() => window.ecoGame.drawing());
  await page.setViewportSize({ width: 700, height: 600 });
  await until(page, (n) => window.ecoGame.drawing().whole > n, before.whole, 5000);
  const at = await page.evaluate(() => window.ecoGame.drawing().same);
  await until(page, (n) => window.ecoGame.drawing().same > n + 10, at, 5000);
  const d = await page.evaluate(() => window.ecoGame.drawing());
  expect(missing > 0, 'every picture was there at the moment: nothing arrived while it was held');
  expect(d.differ === 0, `${d.differ} of ${d.checked} frames differ from drawn whole, the first ${d.first}`);
  expect(d.sameWithCalls === 0, `${d.sameWithCalls} frames drawn as unchanged made WebGL calls`);
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('a glyph page that grows under text laid out before in the frame: drawn from the grown page as it is, and only the text that changed drawn again', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  // ?check: every frame is also built a second time, when no page grows, and drawn whole from that
  const page = await open(context, '?check');
  // The guide's font at a size of its own: "Ab" on a fresh page, then glyphs enough to grow it;
  // the next frame, straight after, the same "Ab" (left as it is) and other glyphs that grow it again.
  const frames = await page.evaluate(() => {
    const g = window.ecoGame;
    const now = () => ({ grew: g.status(24), ...g.drawing() });
    const glyphs = (from, to) => { let s = ''; for (let c = from; c < to; ++c) s += String.fromCharCode(c); return s; };
    const draw = (text) => {
      Module.ccall('eco_draw_texts', null, ['number', 'number', 'string', 'string'], [2, 0.77, 'Ab', text]);
      return now();
    };
    return [now(), draw(glyphs(33, 127)), draw(glyphs(161, 256))];
  });
  const [start, first, second] = frames;
  expect(first.grew > start.grew && second.grew > first.grew, `pages grew under "Ab" in ${second.grew - start.grew} of 2 frames`);
  expect(second.whole === first.whole && second.part === first.part + 1, `the second frame was drawn whole: ${JSON.stringify(frames)}`);
  await waitFrames(page, 5);  // and the game's own frames after them
  const d = await page.evaluate(() => window.ecoGame.drawing());
  expect(d.differ === 0, `${d.differ} of ${d.checked} frames differ from drawn whole or built again, the first ${d.first}`);
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('nothing is saved when the page is hidden or closed: music muted in the open settings keeps its old value', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  for (const way of ['hidden', 'closed']) {
    const page = await openWithSave(context, nativeRun(opt.seed).save);
    await toSettings(page);
    const before = (await dump(page)).audio_vol_music;
    await press(page, BUTTON.music);
    await until(page, (b) => window.ecoGame.dump().audio_vol_music !== b, before, 5000);
    if (way === 'hidden') {
      await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        Object.defineProperty(document, 'hidden', { value: true, configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
        window.dispatchEvent(new Event('pagehide'));
      });
      await new Promise((r) => setTimeout(r, 300));  // time for a save, had the page made one
      const saved = JSON.parse(await savedGame(page));
      expect(saved.audio_lvl_music === before, `${way}: the music was saved at ${saved.audio_lvl_music}`);
      await page.close();
    } else {
      await page.close({ runBeforeUnload: false });
      const again = await open(context);
      const d = await dump(again);
      expect(d.audio_vol_music === before, `${way}: after reopening the music is at ${d.audio_vol_music}, not ${before}`);
      await again.close();
    }
  }
  await context.close();
});

await check('a finger\'s tap is a click; a swipe, a pinch or a long press over the game moves or opens nothing', async () => {
  const viewport = { width: 900, height: 600 };
  const context = await browser.newContext({ viewport, hasTouch: true, isMobile: true });
  const page = await open(context);
  await until(page, () => window.ecoGame.dump().loading === 0);
  const cdp = await context.newCDPSession(page);
  expect(await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).touchAction) === 'none',
    'the canvas lets the browser handle touch');
  await cdp.send('Input.synthesizeScrollGesture', { x: 450, y: 300, xDistance: -200, yDistance: -300, gestureSourceType: 'touch', speed: 3000 });
  await cdp.send('Input.synthesizePinchGesture', { x: 450, y: 300, scaleFactor: 2.5, gestureSourceType: 'touch', relativeSpeed: 1000 });
  const view = await page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale,
    left: visualViewport.offsetLeft, top: visualViewport.offsetTop }));
  expect(same(view, { x: 0, y: 0, scale: 1, left: 0, top: 0 }), `the page moved: ${JSON.stringify(view)}`);
  const menu = await page.evaluate(() => {
    const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.getElementById('canvas').dispatchEvent(e);
    return e.defaultPrevented;
  });
  expect(menu, 'a long press opens the browser\'s menu');
  // a second finger on play while the first rests elsewhere presses nothing
  const play = (await dump(page)).buttons.find((b) => b.button === BUTTON.play);
  const [px, py] = toPage(viewport, play.x, play.y), [ox, oy] = toPage(viewport, 150, 540);
  const first = { x: ox, y: oy, id: 1 }, second = { x: px, y: py, id: 2 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [first] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [first, second] });
  await waitFrames(page, 3);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [first] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitFrames(page, 20);
  expect(await status(page, 1) === SCREEN.title, 'a second finger pressed play');
  // one finger's tap on play is a click
  await page.touchscreen.tap(px, py);
  await until(page, (s) => window.ecoGame.status(1) === s, SCREEN.lobby, 10000);
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('the guide says the captain\'s name with the browser\'s speech, and goes on after it', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  // a speech of our own that says what it was asked, and ends after a moment
  await context.addInitScript(() => {
    window.said = [];
    window.SpeechSynthesisUtterance = class { constructor(text) { this.text = text; } };
    const synth = { speak: (u) => { window.said.push(u.text); setTimeout(() => u.onend && u.onend(), 300); }, cancel: () => {} };
    Object.defineProperty(window, 'speechSynthesis', { value: synth, configurable: true });
  });
  const page = await openWithSave(context, nativeRun(opt.seed).save);
  await press(page, BUTTON.play);
  await until(page, (s) => window.ecoGame.status(1) === s, SCREEN.lobby);
  // "Hello, captain" - the name - the greeting's second line
  await until(page, () => window.said.includes('ROBIN'), null, 15000)
    .catch(async () => { throw new Error(`said ${JSON.stringify(await page.evaluate(() => window.said))}`); });
  const first = await page.evaluate(() => window.ecoGame.audio().voice);
  await until(page, (first) => { const v = window.ecoGame.audio().voice; return v !== '' && v !== first; }, first, 15000)
    .catch(() => { throw new Error('the guide stopped after the name'); });
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('the lobby offers the certificate once a continent is finished; it is the game\'s picture, and the game goes on after it', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  const fresh = await openWithSave(context, { play_name: 'ANA', play_avatar: 2, stage_stat_asia: [2, 2, 1, 0, 0, 0, 0, 0, 0] });
  await press(fresh, BUTTON.play);
  await until(fresh, (s) => window.ecoGame.status(1) === s, SCREEN.lobby);
  await waitFrames(fresh, 60);
  expect(!(await fresh.isVisible('#certify')), 'offered before any continent was finished');
  await fresh.close();

  const page = await openWithSave(context, nativeRun(opt.seed).save, '?check');
  expect(!(await page.isVisible('#certify')), 'offered on the title');
  await press(page, BUTTON.play);
  await until(page, (s) => window.ecoGame.status(1) === s, SCREEN.lobby);
  await page.waitForSelector('#certify', { state: 'visible', timeout: 5000 });
  const before = await page.evaluate(() => window.ecoGame.drawing());
  await page.click('#certify');
  await page.waitForSelector('#cert', { state: 'visible', timeout: 10000 });
  const img = await page.evaluate(async () => {
    const i = document.getElementById('cert-img');
    await i.decode();
    return { w: i.naturalWidth, h: i.naturalHeight, png: i.src.startsWith('data:image/png'), save: document.getElementById('cert-save').href === i.src };
  });
  expect(img.w === 1920 && img.h === 1080 && img.png && img.save, `certificate ${JSON.stringify(img)}`);
  await page.screenshot({ path: path.join(opt.out, 'certificate.png') });
  // the certificate, then the game drawn whole again at the page's size; every later frame drawn
  // in part matches the frame drawn whole, so nothing of the certificate stays behind
  await until(page, (n) => window.ecoGame.drawing().whole >= n + 2, before.whole, 5000);
  await page.click('#cert-close');
  await waitFrames(page, 60);
  const d = await page.evaluate(() => window.ecoGame.drawing());
  expect(d.differ === 0, `${d.differ} of ${d.checked} frames differ from drawn whole, the first ${d.first}`);
  expect(await status(page, 1) === SCREEN.lobby, 'left the lobby');
  await page.screenshot({ path: path.join(opt.out, 'certificate-closed.png') });
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

// --- play without a pointer (issue 31) ---------------------------------------------------------
// The ring's target in the state record, for a button of the given id (the top one) or a name.
const ringOn = (page, what) => page.evaluate((what) => {
  const d = window.ecoGame.dump();
  const r = d.key_pointer.ring;
  if (!r) return false;
  if (typeof what === 'string') return r.target === what || (what.endsWith(':') && r.target.startsWith(what));
  const b = d.buttons.filter((b) => b.button === what).sort((p, q) => q.screenLevel - p.screenLevel)[0];
  return !!b && r.target === 'button:' + b.id;
}, what);
// Presses the ring's next button (a key or a gamepad button) until it rests on what, then the main
// button; false if it never got there.
async function ringAndPress(page, what, next, main) {
  for (let i = 0; i < 40; ++i) {
    await until(page, () => { const d = window.ecoGame.dump(); return d.loading === 0 && (d.screenB === -4 || d.counterB === 0); });
    if (await ringOn(page, what)) {
      await main();
      return true;
    }
    await next();
    // the ring is read only once the game has taken the press: a busy page can be a frame
    // behind, and a press sent again would carry the ring past what it looks for
    await waitFrames(page, 2);
  }
  return false;
}

await check('axe-core finds no violation on the loading page, the title and the lobby; the page says what the game shows', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  // the loading page, held before the game's code arrives
  let release;
  const held = new Promise((r) => { release = r; });
  await context.route('**/ecocaptain.wasm', async (route) => { await held; await route.continue(); });
  await context.addInitScript(() => {
    window.heard = [];
    document.addEventListener('DOMContentLoaded', () => {
      const region = document.getElementById('said');
      // every text the region was given, also several within one task
      new MutationObserver((records) => {
        for (const r of records) for (const n of r.addedNodes) window.heard.push(n.textContent);
      }).observe(region, { childList: true, characterData: true, subtree: true });
    });
  });
  const page = await open(context, '', false);
  await until(page, () => document.getElementById('loading').style.display !== 'none' && !!document.getElementById('bar'));
  const problems = async (where) => {
    const r = await new AxeBuilder({ page }).analyze();
    return r.violations.map((v) => `${where}: ${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  };
  const found = await problems('loading');
  expect(await page.evaluate(() => document.getElementById('bar').getAttribute('role')) === 'progressbar', 'the bar is no progress bar');
  release();
  await until(page, () => window.ecoGame && window.ecoGame.firstFrameMs > 0);
  found.push(...await problems('title'));
  const typing = () => page.evaluate(() => {
    const f = document.getElementById('typing');
    return { hidden: f.getAttribute('aria-hidden') === 'true', tab: f.tabIndex };
  });
  const t = await typing();
  expect(t.hidden && t.tab === -1, `the text field is in the way outside the name screen: ${JSON.stringify(t)}`);
  // keys alone: Tab puts the ring on the nearest thing, Enter presses it
  await until(page, () => window.ecoGame.dump().loading === 0);
  expect(await ringAndPress(page, BUTTON.play, () => page.keyboard.press('Tab'), () => page.keyboard.press('Enter')),
    'Tab never brought the ring to play');
  await until(page, (s) => window.ecoGame.status(1) === s && window.ecoGame.dump().loading === 0, SCREEN.lobby);
  // what the live region said on the way: the pressed button, then the guide's words
  await until(page, () => /Pressed Play/.test(window.heard.join(' | ')) && /RU\.ZEVUV/.test(window.heard.join(' | ')))
    .catch(async () => { throw new Error(`the live region said ${JSON.stringify(await page.evaluate(() => window.heard))}`); });
  found.push(...await problems('lobby'));
  expect(found.length === 0, found.join('; '));
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('a gamepad alone presses a button, reaches mission select from the title and drags trash into its bin', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  // a standard gamepad of our own, as the Gamepad API gives one
  await context.addInitScript(() => {
    const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })), axes: [0, 0, 0, 0] };
    window.testPad = pad;
    navigator.getGamepads = () => [pad];
  });
  const page = await openWithSave(context, nativeRun(opt.seed).save);
  const hold = (i, on) => page.evaluate(([i, on]) => { const b = window.testPad.buttons[i]; b.pressed = on; b.value = on ? 1 : 0; }, [i, on]);
  const tap = async (i) => { await hold(i, true); await waitFrames(page, 3); await hold(i, false); await waitFrames(page, 3); };
  const RB = 5, A = 0;
  const next = () => tap(RB), main = () => tap(A);
  const screen = (s) => until(page, (s) => { const d = window.ecoGame.dump(); return d.screenA === s && d.loading === 0; }, s);
  expect(await ringAndPress(page, BUTTON.play, next, main), 'the ring never came to play');
  await screen(SCREEN.lobby);
  expect(await ringAndPress(page, 0, next, main), 'the ring never came to the continents');
  await screen(4);
  await waitFrames(page, 30);
  const cont = (await dump(page)).continent;
  expect(await ringAndPress(page, `card:${cont}`, next, main), 'the ring never came to the continent in front');
  await screen(5);
  // Asia's trash mission, then into it
  expect(await ringAndPress(page, 'icon:2', next, main), 'the ring never came to mission 2');
  await until(page, () => window.ecoGame.dump().stage_selected === 1);
  expect(await ringAndPress(page, BUTTON.play, next, main), 'the ring never came to play');
  await screen(SCREEN.mission);
  await until(page, () => window.ecoGame.dump().key_pointer.targets.some((t) => t.target.startsWith('trash:')), null, 20000);
  expect(await ringAndPress(page, 'trash:', next, main), 'the ring never came to a piece of trash');
  let d = await dump(page);
  expect(d.trash_selected !== -4 && d.key_pointer.carrying, 'the press picked nothing up');
  const piece = d.instances.oTrash.find((t) => t.id === d.trash_selected);
  const score = d.stage_score;
  expect(await ringAndPress(page, `bin:${Math.floor(piece.image_index) % 3}`, next, main), 'the ring never came to its bin');
  await until(page, (s) => window.ecoGame.dump().stage_score === s + 1, score)
    .catch(() => { throw new Error('the piece did not go into its bin'); });
  // the stick moves the pointer; a mouse again hides it
  d = await dump(page);
  const x0 = d.key_pointer.x;
  await page.evaluate(() => { window.testPad.axes[0] = 1; });
  await waitFrames(page, 10);
  await page.evaluate(() => { window.testPad.axes[0] = 0; });
  expect((await dump(page)).key_pointer.x > x0, 'the stick did not move the pointer');
  await page.mouse.move(100, 100);
  await until(page, () => !window.ecoGame.dump().key_pointer.shown);
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});

await check('the bot wins the whole campaign in the page through the keys alone, as the native run', async () => {
  const native = nativeRun(opt.seed, 'keys');
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  const page = await open(context, `?autoplay&fast&seed=${opt.seed}&hands=keys`);
  await until(page, () => window.ecoGame.botDoneFrame > 0, null, 120000);
  const record = await dump(page);
  const differ = Object.keys({ ...native.record, ...record }).filter((k) => !same(native.record[k], record[k]));
  expect(differ.length === 0, `the final record differs from the native one in: ${differ.join(', ')}`);
  const save = await page.evaluate(() => {
    const ptr = localStorage.getItem('ecocaptain-autoplay/savedata.json');
    return ptr === null ? null : localStorage.getItem('ecocaptain-autoplay/savedata.json#' + ptr);
  });
  expect(save && same(JSON.parse(save), native.save), `the saves differ: ${save} / ${JSON.stringify(native.save)}`);
  expect(same(native.save, nativeRun(opt.seed).save), 'the save of the keys is not the save of the mouse');
  expect(page.errors.length === 0, page.errors.join('; '));
  await context.close();
});
// --- end of play without a pointer ------------------------------------------------------------

// --- The installed app: offline play, updates, the save kept ---------------------------------
// Each check has a server of its own (and so an origin and a service worker of its own); a
// server closed with its connections is a network that is gone.
const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const LAUNCH_ARGS = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
async function ownServer(dir = opt.web) {
  const s = await serve(dir);
  s.gone = () => { s.server.close(); s.server.closeAllConnections(); };
  return s;
}
// The browser's own cache would hide what the worker failed to keep: emptied before going offline.
async function clearHttpCache(context, page) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.clearBrowserCache');
  await cdp.detach();
}
const offlineReady = (page) => until(page, () => window.ecoOffline.ready, null, 30000);
// The page's own files, as the version it runs names them.
const versionFiles = (page) => page.evaluate(() => Object.values(window.ECO_FILES).map((f) => new URL(f, location.href).href));
// None on its way, none the last frame lacked, none the game could not get.
async function picturesComplete(page, what) {
  await until(page, () => window.ecoGame.status(5) === 0 && window.ecoGame.skipped() === 0, null, 15000)
    .catch(async () => { throw new Error(`${what}: ${await page.evaluate(() => window.ecoGame.skipped())} pictures missing`); });
  const failed = page.log.filter((l) => /picture missing|could not be loaded/.test(l));
  expect(failed.length === 0, `${what}: ${failed.slice(0, 3).join('; ')}`);
}

await check('installable; a second visit costs under 10 KB; with the network gone the game starts from what one visit kept', async () => {
  const site = await ownServer();
  // Chromium's install check says "in-incognito" for a fresh context: a profile folder of its own
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'eco-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', args: LAUNCH_ARGS, viewport: { width: 960, height: 540 } });
  try {
    const page = watch(context.pages()[0] || await context.newPage());
    await page.goto(site.url);
    await until(page, () => window.ecoGame && window.ecoGame.firstFrameMs > 0);
    await offlineReady(page);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    expect(installabilityErrors.length === 0, `not installable: ${JSON.stringify(installabilityErrors)}`);
    // the icons the manifest names are there, as large as it says
    const icons = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]').href;
      const m = await (await fetch(link)).json();
      const out = [];
      for (const i of m.icons.filter((i) => i.type === 'image/png')) {
        const b = await createImageBitmap(await (await fetch(new URL(i.src, link))).blob());
        out.push(`${i.purpose} ${i.sizes} ${b.width}x${b.height}`);
      }
      const apple = await createImageBitmap(await (await fetch(document.querySelector('link[rel=apple-touch-icon]').href)).blob());
      return { icons: out, apple: apple.width, display: m.display, theme: document.querySelector('meta[name=theme-color]').content };
    });
    for (const want of ['any 192x192 192x192', 'any 512x512 512x512', 'maskable 512x512 512x512'])
      expect(icons.icons.includes(want), `manifest icons ${JSON.stringify(icons.icons)} lack ${want}`);
    expect(icons.apple === 180 && icons.display === 'fullscreen' && icons.theme, JSON.stringify(icons));

    const before = site.server.wire();
    await page.reload();
    await until(page, () => window.ecoGame && window.ecoGame.firstFrameMs > 0);
    await picturesComplete(page, 'second visit');
    await page.waitForTimeout(500);  // the worker's own check of itself
    const second = site.server.wire() - before;
    expect(second < 10240, `the second visit downloaded ${second} bytes`);

    await clearHttpCache(context, page);
    site.gone();
    await page.reload();
    await until(page, () => window.ecoGame && window.ecoGame.firstFrameMs > 0);
    await picturesComplete(page, 'offline');
    expect(await status(page, 1) === SCREEN.title, 'offline, the title did not come');
    await waitFrames(page, 60);  // past the fade in
    await page.screenshot({ path: path.join(opt.out, 'title-offline.png') });
    const n = await colours(page);
    expect(n > 40, `offline, the title shows ${n} colours`);
    expect(page.errors.length === 0, page.errors.join('; '));
  } finally {
    await context.close();
    site.gone();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

await check('"save the whole game": with progress, then with the network gone the bot plays to a mission whose pictures were never shown', async () => {
  const site = await ownServer();
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  try {
    const page = await open(context, '', true, site.url);
    await offlineReady(page);
    const button = page.locator('#save-all');
    await button.waitFor({ state: 'visible', timeout: 5000 });
    expect(await page.evaluate(() => window.ecoOffline.cached < window.ecoOffline.total), 'everything was kept before the button');
    await button.click();
    // the bar moves on, and the page says when it is done
    await until(page, () => document.getElementById('save-progress').value > 0, null, 30000);
    await until(page, () => window.ecoOffline.cached === window.ecoOffline.total, null, 60000);
    expect(/whole game is saved/.test(await page.textContent('#offline-state')), 'no word that the game is saved');
    expect(!(await button.isVisible()), 'the button is still offered');
    await clearHttpCache(context, page);
    site.gone();
    await page.goto(`${site.url}?autoplay&fast&seed=${opt.seed}&hold=${encodeURIComponent(BUSY_MOMENT)}`);
    await until(page, () => window.ecoGame && window.ecoGame.firstFrameMs > 0);
    await until(page, () => window.ecoGame.heldFrame > 0 || window.ecoGame.botDoneFrame > 0, null, 60000);
    expect(await page.evaluate(() => window.ecoGame.heldFrame > 0), `offline, the bot never reached ${BUSY_MOMENT}`);
    await picturesComplete(page, 'offline in the mission');
    expect(await colours(page) > 40, 'the mission is blank');
    expect(page.errors.length === 0, page.errors.join('; '));
  } finally {
    await context.close();
    site.gone();
  }
});

await check('the next build is found while playing and said beside the title; the open page keeps to its own files, the next start takes the new ones whole', async () => {
  // build one as served, then the next (other code) published into the same folder
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'eco-update-'));
  const folder = path.join(tmp, 'site'), next = path.join(tmp, 'next');
  fs.cpSync(opt.web, folder, { recursive: true });
  fs.copyFileSync(path.resolve(opt.web) + '.versions.json', folder + '.versions.json');  // which files are whose
  const build = path.join(path.dirname(path.resolve(opt.web)), 'game');  // the game as linked
  fs.mkdirSync(next);
  for (const f of ['ecocaptain.wasm', 'ecocaptain.data']) fs.copyFileSync(path.join(build, f), path.join(next, f));
  fs.writeFileSync(path.join(next, 'ecocaptain.js'), fs.readFileSync(path.join(build, 'ecocaptain.js'), 'utf8') + '\n// the next build\n');
  fs.symlinkSync(path.join(build, 'assets'), path.join(next, 'assets'));
  const site = await ownServer(folder);
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  try {
    const page = await open(context, '', true, site.url);
    await offlineReady(page);
    const first = await page.evaluate(() => window.ECO_VERSION);
    const firstFiles = new Set(await versionFiles(page));
    execFileSync('node', [path.join(ROOT, 'build-steps', 'web', 'publish.mjs'), next, ROOT, folder], { stdio: 'ignore' });
    // the visit after the build: still the version it began with, with its own files only, and
    // the note says what comes
    await page.reload();
    await until(page, () => window.ecoGame && window.ecoGame.firstFrameMs > 0);
    await until(page, () => window.ecoOffline.updateReady, null, 20000).catch(async (e) => {
      throw new Error(e.message + ' ' + await page.evaluate(async () => { const r = await navigator.serviceWorker.getRegistration(); return JSON.stringify([await caches.keys(), r.active && r.active.state, r.waiting && r.waiting.state, r.installing && r.installing.state, window.ECO_VERSION]); }));
    });
    expect(await page.evaluate(() => window.ECO_VERSION) === first, 'the new version came in the middle of a visit');
    await page.locator('#update').waitFor({ state: 'visible', timeout: 5000 });
    await press(page, BUTTON.play);  // on into the game, under the new worker
    await until(page, (s) => window.ecoGame.status(1) !== s, SCREEN.title);
    await picturesComplete(page, 'the old version under the new worker');
    const fetched = () => page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name.split('?')[0]));
    const notOf = (files, urls) => urls.filter((u) => !files.has(u) && !/\/sw\.js$/.test(u));
    let foreign = notOf(firstFiles, await fetched());
    expect(foreign.length === 0, `the open page fetched ${foreign.slice(0, 3).join(', ')} of the new version`);
    // the next start takes the new version, and only its files
    await page.reload();
    await until(page, (v) => window.ECO_VERSION !== v && window.ecoGame && window.ecoGame.firstFrameMs > 0, first)
      .catch(async (e) => {
        const w = await page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          return JSON.stringify({ active: r.active && r.active.state, waiting: r.waiting && r.waiting.state, version: window.ECO_VERSION });
        }).catch(() => '?');
        throw new Error(`${e.message} (workers: ${w})`);
      });
    await picturesComplete(page, 'the new version');
    const files = new Set(await versionFiles(page));
    foreign = notOf(files, await fetched());
    expect(foreign.length === 0, `the new version fetched ${foreign.slice(0, 3).join(', ')}`);
    expect((await fetched()).some((u) => /ecocaptain\.[0-9a-f]{12}\.js$/.test(u) && !firstFiles.has(u)), 'the new code did not load');
    // the new version's cache first; the one before stays for a page still open on it
    const kept = await page.evaluate(() => caches.keys());
    const now = await page.evaluate(() => window.ECO_VERSION);
    expect(kept.includes(`eco-${now}`) && kept.length <= 2, `caches ${JSON.stringify(kept)}`);
    expect(page.errors.length === 0, page.errors.join('; '));
  } finally {
    await context.close();
    site.gone();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
});

await check('the browser is asked to keep the save once the captain has a name; a private window hears once that it keeps nothing', async () => {
  for (const { privately, told } of [{ privately: false, told: 0 }, { privately: true, told: 1 }]) {
    const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
    // what happens, in order: each save written (with its name) and each request to keep them
    await context.addInitScript((privately) => {
      window.happened = [];
      const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) {
        if (/savedata\.json#/.test(k)) window.happened.push('save ' + (JSON.parse(v).play_name || '').trim());
        return set.call(this, k, v);
      };
      const st = navigator.storage;
      st.persist = () => { window.happened.push('persist'); return Promise.resolve(false); };
      // a private window's quota: a share of the memory, not of the disk
      if (privately) st.estimate = () => Promise.resolve({ quota: 120 << 20, usage: 0 });
    }, privately);
    const page = await open(context, `?autoplay&fast&keep&seed=${opt.seed}&hold=screen-continent`);
    await until(page, () => window.ecoGame.heldFrame > 0, null, 60000);
    await page.evaluate(() => window.ecoGame.resume());
    await waitFrames(page, 600);  // more saves, now with the name
    const happened = await page.evaluate(() => window.happened);
    const named = happened.findIndex((h) => /^save \S/.test(h));
    expect(named >= 0 && happened.indexOf('persist') === named + 1 && happened.lastIndexOf('persist') === named + 1 &&
      happened.length > named + 2, `asked at the wrong time: ${happened.join(', ')}`);
    const shown = await page.evaluate(() => document.getElementById('private').style.display === 'block' || window.ecoOffline.privateTold);
    expect(Number(shown) === told, `private window ${privately}: told ${shown}`);
    await context.close();
  }
});

await check('a phone that says it has little memory gets a small picture budget, and the bot plays all of Asia with no picture missing', async () => {
  for (const { memory, budget } of [{ memory: 0.5, budget: 48 }, { memory: undefined, budget: 96 }, { memory: 8, budget: 200 }]) {
    const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
    await context.addInitScript((gb) => {
      Object.defineProperty(Navigator.prototype, 'deviceMemory', { get: () => gb, configurable: true });
    }, memory);
    const hold = memory === 0.5 ? `&hold=screen-mission-select-na` : '';
    const page = await open(context, `?autoplay&fast&seed=${opt.seed}${hold}`);
    expect(await status(page, 22) === budget, `${memory} GB: a budget of ${await status(page, 22)} MB, not ${budget}`);
    if (hold) {
      // Asia played whole, none missing; held there, the budget lets the earlier screens' pictures go
      // (fast play draws few display frames, and a picture drawn in the last two seconds stays)
      await until(page, () => window.ecoGame.heldFrame > 0 || window.ecoGame.botDoneFrame > 0, null, 60000);
      expect(await page.evaluate(() => window.ecoGame.heldFrame > 0), 'the bot never reached North America');
      await picturesComplete(page, 'after Asia');
      // (pictures asked for ahead may take one full-screen picture's room above the budget)
      await until(page, (b) => window.ecoGame.status(13) <= Math.max(b + 8, window.ecoGame.status(14)) + 0.01, budget, 10000)
        .catch(async () => { throw new Error(`${await status(page, 13)} MB of pictures kept over a budget of ${budget}`); });
      expect(await status(page, 6) > 0, 'no picture was let go');
      await picturesComplete(page, 'within the budget');
      expect(await colours(page) > 40, 'the map is blank');
      expect(page.errors.length === 0, page.errors.join('; '));
    }
    await context.close();
  }
});

await browser.close();
server.close();
if (failures.length) {
  console.log(`browser test: ${failures.length} failed`);
  process.exit(1);
}
console.log(`browser test: all passed; screenshots in ${opt.out}`);
