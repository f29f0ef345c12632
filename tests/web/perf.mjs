// Measures the web build for docs/performance.md, beside the native build's figures: the
// site's transfer size gzip-compressed, the time from navigation to a playable game in headless
// chromium, and the main thread's work per frame during a level, also under 4x CPU throttling.
// A measurement, not a test: it prints figures and fails only when it cannot measure.
//
// usage: node perf.mjs SITE_DIR   (prints one JSON object)
// With COUNT_GL=1 the page's WebGL calls are also counted over the level's frames (all calls,
// and by name; draws, vertices, bytes uploaded, texture binds, attribute pointers a frame); the
// counting slows the frames it measures.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve, launch, ROOT, phonePage } from './lib.mjs';
import { probe, waitFor, drag, sleep } from './steps.mjs';

const site = process.argv[2] || join(ROOT, 'build-web', 'site');

function files(dir, prefix = '') {
  return readdirSync(dir).flatMap(n => statSync(join(dir, n)).isDirectory() ? files(join(dir, n), `${prefix}${n}/`) : [`${prefix}${n}`]);
}
const sizes = {};
let gzTotal = 0, rawTotal = 0;
for (const f of files(site)) {
  const raw = readFileSync(join(site, f));
  const gz = gzipSync(raw, { level: 9 }).length;
  sizes[f] = { raw: raw.length, gzip: gz };
  gzTotal += gz; rawTotal += raw.length;
}

const countGl = process.env.COUNT_GL === '1';
// Runs in the page before its scripts: counts the WebGL calls of each animation frame.
function wrapWebGl() {
  const n = { frames: 0, draws: 0, vertices: 0, bytes: 0, binds: 0, attribs: 0, calls: 0 };
  let byName = {};
  const tick = () => { n.frames++; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  const bytesOf = (v, size) => size !== undefined ? size : v && v.byteLength !== undefined ? v.byteLength : 0;
  const counted = {
    drawArrays: a => { n.draws++; n.vertices += a[2]; },
    drawElements: a => { n.draws++; n.vertices += a[1]; },
    bufferData: a => { n.bytes += bytesOf(a[1]); },
    // WebGL 2's form takes the source, its offset and a length.
    bufferSubData: a => { n.bytes += bytesOf(a[2], a[4]); },
    bindTexture: () => { n.binds++; },
    vertexAttribPointer: () => { n.attribs++; },
  };
  // Every method of the context counts as a call, each by its name: the count of calls out of
  // the program is the main thread's cost, not what they draw.
  for (const C of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
    if (!C) continue;
    const p = C.prototype;
    for (const name of Object.getOwnPropertyNames(p)) {
      const d = Object.getOwnPropertyDescriptor(p, name);
      if (name === 'constructor' || !d || typeof d.value !== 'function') continue;
      const orig = d.value, f = counted[name];
      p[name] = function (...a) {
        n.calls++;
        byName[name] = (byName[name] || 0) + 1;
        if (f) f(a);
        return orig.apply(this, a);
      };
    }
  }
  window.qmGlCount = {
    reset() { for (const k in n) n[k] = 0; byName = {}; },
    perFrame() {
      const f = Math.max(1, n.frames);
      const top = Object.entries(byName).sort((a, b) => b[1] - a[1])
        .map(([k, v]) => [k, +(v / f).toFixed(1)]).filter(([, v]) => v >= 0.1);
      return { frames: n.frames, calls: +(n.calls / f).toFixed(1), draws: +(n.draws / f).toFixed(1),
        vertices: Math.round(n.vertices / f), bytes: Math.round(n.bytes / f), binds: +(n.binds / f).toFixed(1),
        attribs: +(n.attribs / f).toFixed(1), byName: Object.fromEntries(top) };
    },
  };
}

function median(v) { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : null; }
function pct(v, p) { const s = [...v].sort((a, b) => a - b); return s.length ? s[Math.min(s.length - 1, Math.floor(s.length * p))] : null; }

// Frames of the running level (the introduction of a new profile): the hero is dragged once
// near the start, then the level's own animations run.
async function levelFrames(throttle) {
  const b = await launch();
  const server = await serve(site, 300);
  try {
    const { page } = await phonePage(b.browser, throttle);
    if (countGl) await page.evaluateOnNewDocument(wrapWebGl);
    const t0 = Date.now();
    await page.goto(server.url, { waitUntil: 'load' });
    const ready = await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000, polling: 20 })
      .then(() => page.evaluate(() => performance.now()));
    const playable = await waitFor(page, p => p.levelBuilt && p.canDrag, 60000);
    const playableAt = await page.evaluate(() => performance.now());
    await page.evaluate(() => Module._qm_frame_times());  // warm
    const before = JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._qm_frame_times()))).length;
    if (playable && playable.hero && playable.next && playable.next.at) await drag(page, playable.hero, playable.next.at);
    if (countGl) await page.evaluate(() => window.qmGlCount.reset());
    await sleep(8000);
    const gl = countGl ? await page.evaluate(() => window.qmGlCount.perFrame()) : undefined;
    // What the page's context got: a kept drawing buffer, and multisampling.
    const canvas = await page.evaluate(() => {
      const a = typeof GLctx !== 'undefined' && GLctx.getContextAttributes ? GLctx.getContextAttributes() : null;
      return a ? { preserveDrawingBuffer: a.preserveDrawingBuffer, antialias: a.antialias } : null;
    });
    const [times, drawn] = await page.evaluate(() => [Module.UTF8ToString(Module._qm_frame_times()),
      Module.UTF8ToString(Module._qm_frame_drawn())]).then(v => v.map(JSON.parse));
    const from = Math.max(0, before - 1);
    const level = times.slice(from), shares = drawn.slice(from);
    // The frames up to the first drag: the start, the level's building and its first frames,
    // when its pictures become textures (a few a frame). The worst of them is the hitch a
    // player could see.
    const start = times.slice(0, from).sort((a, b) => b - a);
    const drawnMs = level.filter((_, i) => shares[i] > 0);
    return { throttle, readyMs: Math.round(ready), playableMs: Math.round(playableAt), wallToPlayableMs: Date.now() - t0,
      frames: level.length, medianMs: +median(level).toFixed(2), p95Ms: +pct(level, 0.95).toFixed(2),
      // How the frames were drawn: not at all (nothing changed), whole, or only the changed areas.
      unchanged: shares.filter(v => v === 0).length, whole: shares.filter(v => v >= 1).length,
      partial: shares.filter(v => v > 0 && v < 1).length,
      meanDrawnShare: +(shares.reduce((a, v) => a + v, 0) / Math.max(1, shares.length)).toFixed(3),
      drawnMedianMs: drawnMs.length ? +median(drawnMs).toFixed(2) : null,
      startFrames: start.length, startWorstMs: start.slice(0, 3).map(v => +v.toFixed(1)), canvas, gl };
  } finally {
    server.stop();
    await b.close();
  }
}

const plain = await levelFrames(1);
const throttled = await levelFrames(4);
console.log(JSON.stringify({ gzipBytes: gzTotal, rawBytes: rawTotal, files: sizes, plain, throttled }, null, 1));
