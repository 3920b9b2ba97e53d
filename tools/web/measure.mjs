// Measures the web build in headless chromium on this machine:
//   - the first frame of the title after the page starts loading (from localhost)
//   - frame times on a busy mission: the game's own work per display frame and the time
//     between display frames, median and 99th percentile
//   - how the frames were drawn there: whole, in part (and how much of the canvas) or not at all
//   - the time between display frames on a still screen (the title, untouched)
//   - the browser's CPU per second (in cores: 1.0 is one core busy all the time) and its
//     processes' memory (proportional set size, by kind of process) on the title, the busy
//     mission and the result overlay over it, the game left to run in real time
//   - with --desktop BINARY, the desktop game's CPU per second on the same untouched title in a
//     1920 x 1080 virtual display (Xvfb), for comparison
//   - what any page that moves costs the same browser (a still picture filling the window and a
//     small square moved by CSS): the compositor's share, which no page can avoid
//   - what the page downloads
// Each page whose memory is read runs in a browser of its own. --software-compositing measures as
// a Chromium that composites in software (its GPU refused) while WebGL still draws in SwiftShader.
// With --phone, instead: a cheap phone (360x740 at pixel ratio 2, touch, the CPU four times
// slower, 1.6 Mbps down with 150 ms latency): the first title frame and the bytes on the wire up
// to the lobby, on a first visit and on a second one a little later.
// usage: node tools/web/measure.mjs [build/web/page] [--loads N] [--seconds S] [--desktop build/ecocaptain]
//                                   [--software-compositing] [--busy-only] [--settled] [--phone]
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
// playwright-core and the server live with the browser test
const require = createRequire(path.join(root, 'tests', 'web', 'package.json'));
const { chromium } = require('playwright-core');
const { serve } = await import(path.join(root, 'tests', 'web', 'serve.mjs'));

const args = process.argv.slice(2);
const dir = args[0] && !args[0].startsWith('--') ? args[0] : path.join(root, 'build', 'web', 'page');
const opt = (name, dflt) => {
  const i = args.indexOf('--' + name);
  return i >= 0 ? Number(args[i + 1]) : dflt;
};
const loads = opt('loads', 5), seconds = opt('seconds', 20);
const desktopAt = args.indexOf('--desktop');
const desktop = desktopAt >= 0 ? args[desktopAt + 1] : '';
const phone = args.includes('--phone');
// as a Chromium that composites the page in software (no GPU for it) while WebGL still runs
const softwareCompositing = args.includes('--software-compositing');
// only the busy mission's stretch and its gaps between display frames
const busyOnly = args.includes('--busy-only');
// the busy stretch starts once no picture the game asked for is still on its way, the game held
// at its moment meanwhile (fast play to it leaves dozens decoding, which a player who got there in
// real time would not meet); a page from before the option starts at once
const settled = args.includes('--settled');
const MOMENT = 'game-sa-mangrove-busy@10';
const OVERLAY_MOMENT = 'game-sa-mangrove-won';

const pct = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(p / 100 * s.length))];
};
const ms = (v) => v.toFixed(2) + ' ms';

// What the page fetches: the page, the game, its data file, and every picture and sound.
function downloadSize() {
  // a published folder names its version's files in the page; they travel as their brotli copies
  const m = /window\.ECO_FILES = (\{.*?\});/.exec(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'));
  if (m) {
    const out = { raw: 0, packed: 0, pictures: 0, sounds: 0, pictureFiles: 0 };
    for (const [plain, name] of Object.entries({ 'index.html': 'index.html', ...JSON.parse(m[1]) })) {
      const f = path.join(dir, name), n = fs.statSync(f).size;
      out.raw += n;
      out.packed += fs.existsSync(f + '.br') ? fs.statSync(f + '.br').size : n;
      if (/^assets\/(sprites|atlas)\//.test(plain)) { out.pictures += n; ++out.pictureFiles; }
      if (/^assets\/(sounds|voice)\//.test(plain)) out.sounds += n;
    }
    return out;
  }
  let raw = 0, packed = 0, pictures = 0, sounds = 0, pictureFiles = 0;
  const add = (f) => {
    const b = fs.readFileSync(f);
    raw += b.length;
    // text and code travel compressed from any ordinary web server; pictures and sounds do not shrink
    packed += /\.(js|wasm|html|data|json)$/.test(f) ? zlib.gzipSync(b, { level: 9 }).length : b.length;
    return b.length;
  };
  for (const f of ['index.html', 'ecocaptain.js', 'ecocaptain.wasm', 'ecocaptain.data']) add(path.join(dir, f));
  const walk = (d, kind) => {
    for (const n of fs.readdirSync(d)) {
      const f = path.join(d, n);
      if (fs.statSync(f).isDirectory()) walk(f, kind);
      else if (kind === 'p') {
        pictures += add(f);
        ++pictureFiles;
      }
      else sounds += add(f);
    }
  };
  walk(path.join(dir, 'assets', 'sprites'), 'p');
  if (fs.existsSync(path.join(dir, 'assets', 'atlas'))) walk(path.join(dir, 'assets', 'atlas'), 'p');
  walk(path.join(dir, 'assets', 'sounds'), 's');
  if (fs.existsSync(path.join(dir, 'assets', 'voice'))) walk(path.join(dir, 'assets', 'voice'), 's');
  return { raw, packed, pictures, sounds, pictureFiles };
}

// CPU time of the browser's processes (all descendants of this one; Linux), in ms: with
// software WebGL the drawing is done there, outside the game's own work.
function browserCpuMs() {
  if (!fs.existsSync('/proc/self/stat')) return NaN;
  const parent = new Map(), ticks = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    let st;
    try { st = fs.readFileSync(`/proc/${d}/stat`, 'utf8'); } catch { continue; }
    const f = st.slice(st.lastIndexOf(')') + 2).split(' ');
    parent.set(Number(d), Number(f[1]));
    ticks.set(Number(d), Number(f[11]) + Number(f[12]));  // utime + stime
  }
  let sum = 0;
  for (const [p, t] of ticks) {
    for (let q = parent.get(p); q; q = parent.get(q)) if (q === process.pid) { sum += t; break; }
  }
  return sum * 10;  // USER_HZ is 100 on Linux
}

// The browser's processes (descendants of this one) with their kind: browser, gpu-process,
// renderer, utility, zygote.
function browserProcesses() {
  const parent = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const st = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      parent.set(Number(d), Number(st.slice(st.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone */ }
  }
  const out = [];
  for (const p of parent.keys()) {
    let mine = false;
    for (let q = parent.get(p); q; q = parent.get(q)) if (q === process.pid) { mine = true; break; }
    if (!mine) continue;
    let cmd = '';
    try { cmd = fs.readFileSync(`/proc/${p}/cmdline`, 'utf8'); } catch { continue; }
    if (!/chrom/.test(cmd)) continue;  // the local server's helpers, if any
    const m = /--type=([a-z-]+)/.exec(cmd);
    out.push({ pid: p, kind: m ? m[1] : 'browser' });
  }
  return out;
}

// MB of memory per kind of the browser's processes: the proportional set size, so what they
// share is counted once (the resident size where that cannot be read).
function browserMemoryMB() {
  const by = {};
  let all = 0;
  for (const { pid, kind } of browserProcesses()) {
    let kb = NaN;
    try {
      const m = /^Pss:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (m) kb = Number(m[1]);
    } catch { /* not readable */ }
    if (Number.isNaN(kb)) {
      try { kb = Number(/^VmRSS:\s+(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]); } catch { kb = 0; }
    }
    by[kind] = (by[kind] || 0) + kb / 1024;
    all += kb / 1024;
  }
  return { all, by };
}
const memoryText = (m) => `${m.all.toFixed(0)} MB (` +
  Object.entries(m.by).sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(', ') + ')';

function printGaps(display, uploads) {
  // Between display frames by the frames' own times; a long gap follows the frame whose drawing
  // (and compositing) held the next one up.
  const gaps = [], between = [];
  const kind = (a, b) => b[4] > a[4] ? 'darkened over the scene kept aside' : b[1] > a[1] ? 'whole'
    : b[2] > a[2] ? `in part (${((b[5] - a[5]) / (1920 * 1080) * 100).toFixed(1)} % of the canvas)` : 'not at all';
  for (let i = 1; i + 1 < display.length; ++i) {
    const gap = display[i + 1][0] - display[i][0];
    between.push(gap);
    // pictures that went up between this frame's callbacks and the next's
    const up = uploads.filter((u) => u[0] >= display[i][8] - 16 && u[0] < display[i + 1][8]);
    const upText = up.length ? `, ${up.length} picture(s) uploaded (${(up.reduce((n, u) => n + u[1], 0) / 1e6).toFixed(1)} Mpixels)` : '';
    if (gap > 34) gaps.push(`${ms(gap)} after a frame drawn ${kind(display[i - 1], display[i])}, overlay ${display[i][6]}, fade ${display[i][7]}${upText}`);
  }
  console.log(`  display frames by their own times: ${between.length}, median ${ms(pct(between, 50))}, p99 ${ms(pct(between, 99))}, ` +
    `${gaps.length} gaps over 34 ms (overlays seen: ${[...new Set(display.map((d) => d[6]))].join(', ')})`);
  for (const g of gaps.slice(0, 24)) console.log(`    ${g}`);
}

// What the game itself holds: its decoded pictures and atlas pages as the budget counts them
// (textures, in the GPU process), and its code's memory (in the renderer).
const ownMemory = (p) => p.evaluate(() => ({ pictures: window.ecoGame.status(13), budget: window.ecoGame.status(22),
  heap: window.Module && Module.HEAP8 ? Module.HEAP8.length / 1048576 : NaN }));
const ownText = (o) => `; the game's pictures ${o.pictures.toFixed(0)} MB of ${o.budget.toFixed(0)}, its heap ${o.heap.toFixed(0)} MB`;

// CPU ms so far of the browser's processes, by kind.
function cpuByKind() {
  const by = {};
  for (const { pid, kind } of browserProcesses()) {
    try {
      const st = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = st.slice(st.lastIndexOf(')') + 2).split(' ');
      by[kind] = (by[kind] || 0) + (Number(f[11]) + Number(f[12])) * 10;
    } catch { /* gone */ }
  }
  return by;
}

// The browser's CPU per second of wall time over the next `secs`, in cores, all and by kind of
// process (where the time goes: SwiftShader draws in the GPU process, the page in a renderer).
async function coresOver(secs) {
  const c0 = browserCpuMs(), k0 = cpuByKind(), t0 = performance.now();
  await new Promise((r) => setTimeout(r, secs * 1000));
  const k1 = cpuByKind(), wall = performance.now() - t0;
  const by = {};
  for (const k of Object.keys(k1)) by[k] = (k1[k] - (k0[k] || 0)) / wall;
  const all = (browserCpuMs() - c0) / wall;
  return { all, by };
}

// The desktop game on its untouched title, in a virtual display of the same size: its CPU per
// second once the title's fade is over.
async function desktopTitleCores(bin, secs) {
  const { spawn } = await import('node:child_process');
  let n = 150;
  while (fs.existsSync(`/tmp/.X11-unix/X${n}`) || fs.existsSync(`/tmp/.X${n}-lock`)) ++n;
  const xvfb = spawn('Xvfb', [`:${n}`, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  try {
    for (let i = 0; i < 50 && !fs.existsSync(`/tmp/.X11-unix/X${n}`); ++i) await new Promise((r) => setTimeout(r, 100));
    const save = fs.mkdtempSync('/tmp/eco-measure-');
    const game = spawn(bin, ['--save-dir', save, '--seed', '7'], {
      stdio: 'ignore',
      env: { ...process.env, DISPLAY: `:${n}`, SDL_VIDEODRIVER: 'x11', SDL_AUDIODRIVER: 'dummy' },
    });
    const ticks = () => {
      try {
        const f = fs.readFileSync(`/proc/${game.pid}/stat`, 'utf8');
        const v = f.slice(f.lastIndexOf(')') + 2).split(' ');
        return (Number(v[11]) + Number(v[12])) * 10;
      } catch { return NaN; }
    };
    await new Promise((r) => setTimeout(r, 4000));  // started, the title faded in
    const c0 = ticks(), t0 = performance.now();
    await new Promise((r) => setTimeout(r, secs * 1000));
    const all = (ticks() - c0) / (performance.now() - t0);
    game.kill('SIGKILL');
    fs.rmSync(save, { recursive: true, force: true });
    return { all, by: {} };
  } finally {
    xvfb.kill();
  }
}

// the cheap phone's network is the server's: the service worker's downloads share it too
const { server, url } = await serve(dir, 0, phone ? { bitsPerSecond: 1.6e6, latencyMs: 150 } : null);
const launch = () => chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...(softwareCompositing ? ['--disable-gpu-compositing'] : [])],
});
let browser = await launch();
// Each page whose memory is read gets a browser of its own: the GPU process keeps what a closed
// page's textures took, so a second page in the same browser reads high.
async function freshBrowser() {
  await browser.close();
  browser = await launch();
  return browser.newContext({ viewport: { width: 1920, height: 1080 } });
}

if (phone) {
  const visits = { first: [], second: [] };
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext({ viewport: { width: 360, height: 740 }, deviceScaleFactor: 2,
      isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    for (const visit of ['first', 'second']) {
      const before = server.wire();
      if (visit === 'first') await page.goto(url);
      else {
        await page.waitForTimeout(12000);  // the page hands its worker what it fetched before it came
        await page.reload();
      }
      await page.waitForFunction(() => window.ecoGame && window.ecoGame.firstFrameMs > 0, null, { timeout: 120000 });
      const titleMs = await page.evaluate(() => window.ecoGame.firstFrameMs);
      // a tap on play, as a player would, once the title takes presses
      await page.waitForFunction(() => { const d = window.ecoGame.dump(); return d.loading === 0 && d.buttons.some((b) => b.button === 4); },
        null, { timeout: 120000, polling: 100 });
      const b = (await page.evaluate(() => window.ecoGame.dump())).buttons.find((x) => x.button === 4);
      const s = Math.min(360 / 1920, 740 / 1080);
      await page.touchscreen.tap((360 - 1920 * s) / 2 + b.x * s, (740 - 1080 * s) / 2 + b.y * s);
      await page.waitForFunction(() => window.ecoGame.status(1) === 1 && window.ecoGame.status(5) === 0, null,
        { timeout: 120000, polling: 100 });
      visits[visit].push({ titleMs, bytes: server.wire() - before });
    }
    await context.close();
  }
  await browser.close();
  server.close();
  for (const visit of ['first', 'second']) {
    const v = visits[visit];
    console.log(`cheap phone, ${visit} visit (${loads} loads): first title frame median ${(pct(v.map((x) => x.titleMs), 50) / 1000).toFixed(2)} s, ` +
      `worst ${(Math.max(...v.map((x) => x.titleMs)) / 1000).toFixed(2)} s; on the wire to the lobby median ${(pct(v.map((x) => x.bytes), 50) / 1e3).toFixed(1)} KB`);
  }
  process.exit(0);
}

const first = [];
for (let i = 0; i < loads; ++i) {
  const context = await browser.newContext({ viewport: { width: 1920, height: 1080 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.ecoGame && window.ecoGame.firstFrameMs > 0, null, { timeout: 30000 });
  first.push(await page.evaluate(() => window.ecoGame.firstFrameMs));
  await context.close();
}

let context = await freshBrowser();
const page = await context.newPage();
// pictures going up to the GPU (when, how many pixels), to tell a gap an upload held up
await page.addInitScript(() => {
  const ups = window.ecoUploads = [];
  for (const C of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!C) continue;
    const real = C.prototype.texImage2D;
    C.prototype.texImage2D = function (...a) {
      const src = a[a.length - 1];
      if (src && typeof src === 'object' && 'width' in src && !ArrayBuffer.isView(src)) ups.push([performance.now(), src.width * src.height]);
      return real.apply(this, a);
    };
  }
});
// what the page asks the server for on its way to the busy mission
const requests = { all: 0, pictures: 0 };
page.on('request', (r) => {
  ++requests.all;
  if (/\/assets\/(sprites|atlas)\//.test(r.url())) ++requests.pictures;
});
await page.goto(`${url}?autoplay&fast&seed=20261224&measure=${encodeURIComponent(MOMENT)}${settled ? '&settled' : ''}`);
await page.waitForFunction(() => window.ecoGame && window.ecoGame.measuring, null, { timeout: 60000, polling: 100 });
// (a build from before drawing in part has no such counts)
const drawing = () => page.evaluate(() => window.ecoGame.drawing ? window.ecoGame.drawing() : null);
const drawn0 = await drawing();
// The display frames as the page gets them: each animation frame's time (the frame it belongs
// to) and, read after the game's own callback of that frame, how the game drew it.
await page.evaluate(() => {
  const out = window.ecoDisplay = [];
  const g = window.ecoGame;
  function frame(t) {
    out.push([t, g.status(15), g.status(16), g.status(17), g.status(23), g.status(18), g.status(2), g.status(20), performance.now()]);
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
});
const cpu0 = browserCpuMs(), n0 = (await page.evaluate(() => window.ecoGame.frameTimes())).interval.length;
await page.waitForTimeout(seconds * 1000);
const frames = await page.evaluate(() => window.ecoGame.frameTimes());
const display = await page.evaluate(() => window.ecoDisplay.slice());
const uploads = await page.evaluate(() => window.ecoUploads.slice());
if (busyOnly) {
  printGaps(display, uploads);
  await browser.close();
  server.close();
  process.exit(0);
}
const busyCpu = (browserCpuMs() - cpu0) / Math.max(1, frames.interval.length - n0);
const drawn1 = await drawing();
const busyCores = await coresOver(5);
const busyMemory = browserMemoryMB();
const busyOwn = await ownMemory(page);


// The floor: a page that only clears a WebGL canvas of the same size each display frame.
const bare = await context.newPage();
await bare.setContent('<canvas id="c" style="position:fixed;inset:0;width:100%;height:100%"></canvas>');
const floor = await bare.evaluate((secs) => new Promise((done) => {
  const c = document.getElementById('c');
  c.width = c.clientWidth;
  c.height = c.clientHeight;
  const gl = c.getContext('webgl2', { alpha: false, antialias: false, preserveDrawingBuffer: true });
  const out = [];
  let last = -1;
  const end = performance.now() + secs * 1000;
  function frame(t) {
    gl.clearColor(Math.random(), 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    if (last >= 0) out.push(t - last);
    last = t;
    if (t < end) requestAnimationFrame(frame);
    else done(out);
  }
  requestAnimationFrame(frame);
}), Math.min(seconds, 10));
// alone: the busy mission's page would go on playing beside it
await page.close();
await bare.close();
// What any page that moves costs this browser: a still picture filling the window (a WebGL
// canvas drawn once) under a small square moved by CSS every display frame.
const moving = await context.newPage();
await moving.setContent('<style>body{margin:0;background:#000}canvas{position:fixed;inset:0;width:100%;height:100%}' +
  '@keyframes m{from{transform:translateX(0)}to{transform:translateX(400px)}}' +
  '#sq{position:fixed;left:40px;top:40px;width:64px;height:64px;background:#7ed957;animation:m 2s linear infinite}</style>' +
  '<canvas id="c"></canvas><div id="sq"></div>');
await moving.evaluate(() => {
  const c = document.getElementById('c');
  c.width = c.clientWidth;
  c.height = c.clientHeight;
  const gl = c.getContext('webgl2', { alpha: false, antialias: false, preserveDrawingBuffer: true });
  gl.clearColor(0.04, 0.24, 0.36, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
});
await moving.waitForTimeout(1000);
const movingCores = await coresOver(5);
await moving.close();
// The result overlay over the busy mission, the game taken over there so it stays open.
context = await freshBrowser();
const over = await context.newPage();
await over.goto(`${url}?autoplay&fast&seed=20261224&measure=${encodeURIComponent(OVERLAY_MOMENT)}`);
await over.waitForFunction(() => window.ecoGame && window.ecoGame.measuring, null, { timeout: 60000, polling: 100 });
await over.evaluate(() => window.ecoGame.takeOver());
await over.waitForTimeout(1000);  // popped in
const overlayCores = await coresOver(5);
const overlayMemory = browserMemoryMB();
const overlayOwn = await ownMemory(over);
const overlayOpen = await over.evaluate(() => window.ecoGame.status(2));
await over.close();
// A still screen: the title, nobody touching it, once its pictures are in.
const intervals = (p, secs) => p.evaluate((secs) => new Promise((done) => {
  const out = [];
  let last = -1;
  const end = performance.now() + secs * 1000;
  function frame(t) {
    if (last >= 0) out.push(t - last);
    last = t;
    if (t < end) requestAnimationFrame(frame);
    else done(out);
  }
  requestAnimationFrame(frame);
}), secs);
context = await freshBrowser();
const still = await context.newPage();
await still.goto(url);
await still.waitForFunction(() => window.ecoGame && window.ecoGame.firstFrameMs > 0 && window.ecoGame.status(5) === 0 &&
  window.ecoGame.dump().loading === 0, null, { timeout: 30000, polling: 100 });
await still.waitForTimeout(1000);
const stillDrawn0 = await still.evaluate(() => window.ecoGame.drawing ? window.ecoGame.drawing() : null);
const stillCpu0 = browserCpuMs();
const stillTimes = await intervals(still, Math.min(seconds, 10));
const stillCpu = (browserCpuMs() - stillCpu0) / Math.max(1, stillTimes.length);
const stillDrawn1 = await still.evaluate(() => window.ecoGame.drawing ? window.ecoGame.drawing() : null);
const stillCores = await coresOver(5);
const stillMemory = browserMemoryMB();
const stillOwn = await ownMemory(still);
await still.close();
await browser.close();
server.close();
const desktopCores = desktop ? await desktopTitleCores(desktop, 5) : { all: NaN, by: {} };

const size = downloadSize();
const mb = (b) => (b / 1e6).toFixed(1) + ' MB';
if (first.length) console.log(`first title frame after the page starts loading: median ${ms(pct(first, 50))}, worst ${ms(Math.max(...first))} (${loads} loads)`);
console.log(`busy mission (${MOMENT}), ${frames.work.length} display frames at 1920x1080:`);
console.log(`  game work per display frame: median ${ms(pct(frames.work, 50))}, p99 ${ms(pct(frames.work, 99))}`);
console.log(`  between display frames:      median ${ms(pct(frames.interval, 50))}, p99 ${ms(pct(frames.interval, 99))}`);
console.log(`  bare clear of the same canvas: median ${ms(pct(floor, 50))}, p99 ${ms(pct(floor, 99))}` +
  ` (the game: ${(pct(frames.interval, 50) / pct(floor, 50)).toFixed(2)} x the floor)`);
const share = (a, b, canvas) => {
  if (!a || !b) return 'every frame drawn whole (no counts in this build)';
  const whole = b.whole - a.whole, part = b.part - a.part, same = b.same - a.same;
  const dimmed = (b.dimmed || 0) - (a.dimmed || 0), all = Math.max(1, whole + part + same + dimmed);
  const pct = (n) => (n / all * 100).toFixed(0) + ' %';
  return `${pct(whole)} drawn whole, ${pct(part)} in part (${((b.partPixels - a.partPixels) / Math.max(1, part) / canvas * 100).toFixed(1)} % of the canvas each), ` +
    `${pct(dimmed)} darkened over the scene kept aside, ${pct(same)} not drawn`;
};
console.log(`  frames: ${share(drawn0, drawn1, 1920 * 1080)}`);
console.log(`  the browser's CPU time per display frame (all its processes): ${ms(busyCpu)}`);
printGaps(display, uploads);
console.log(`still title, ${stillTimes.length} display frames: between display frames median ${ms(pct(stillTimes, 50))}, p99 ${ms(pct(stillTimes, 99))}`);
console.log(`  frames: ${share(stillDrawn0, stillDrawn1, 1920 * 1080)}`);
console.log(`  the browser's CPU time per display frame (all its processes): ${ms(stillCpu)}`);
const cores = (c) => c.all.toFixed(2) + ' cores (' +
  Object.entries(c.by).filter(([, v]) => v >= 0.005).sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${v.toFixed(2)}`).join(', ') + ')';
console.log('CPU per second of the browser\'s processes, and their memory, the game running in real time:');
console.log(`  title, untouched:   ${cores(stillCores)}, ${memoryText(stillMemory)}${ownText(stillOwn)}`);
console.log(`  busy mission:       ${cores(busyCores)}, ${memoryText(busyMemory)}${ownText(busyOwn)}`);
console.log(`  result overlay:     ${cores(overlayCores)}, ${memoryText(overlayMemory)}${ownText(overlayOwn)}` +
  (overlayOpen === 15 ? '' : ` (overlay ${overlayOpen} open, not the result's)`));
console.log(`  any moving page (a still full-window picture, a 64 px square moved by CSS): ${cores(movingCores)}`);
if (desktop) {
  console.log(`  the desktop game on the same title (Xvfb, 1920x1080): ${cores(desktopCores)}` +
    ` (the browser: ${(stillCores.all / desktopCores.all).toFixed(1)} x)`);
}
console.log(`download: ${mb(size.raw)} as files, ${mb(size.packed)} with the code and data compressed in transit` +
  ` (pictures ${mb(size.pictures)} in ${size.pictureFiles} files, sounds ${mb(size.sounds)})`);
console.log(`requests on the way to the busy mission: ${requests.all}, ${requests.pictures} of them pictures`);
