// The browser tests' actions and checks. Points from the page's probe are device pixels; the
// browser's touch events take CSS pixels.
export const sleep = ms => new Promise(r => setTimeout(r, ms));

// The value of a JavaScript expression in the page (a promise is awaited). Unlike puppeteer's
// page.evaluate, it does not count as the player's gesture: the page's audio must wait for a
// real touch.
const sessions = new WeakMap();
export async function peek(page, expression) {
  let cdp = sessions.get(page);
  if (!cdp) {
    cdp = await page.createCDPSession();
    sessions.set(page, cdp);
  }
  // An evaluation the page's reload cuts off may never be answered.
  let timer;
  const late = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error('no answer from the page')), 5000); });
  const r = await Promise.race([cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false }), late])
    .finally(() => clearTimeout(timer));
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text);
  return r.result.value;
}

export async function probe(page) {
  const text = await peek(page, `(window.Module && Module.calledRun && Module._qm_probe)
    ? Module.UTF8ToString(Module._qm_probe()) : '{"ready":false}'`);
  return JSON.parse(text);
}

// Polls the probe until pred holds; the state, or null after ms.
export async function waitFor(page, pred, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    try {
      const s = await probe(page);
      if (pred(s)) return s;
    } catch { /* the page is (re)loading */ }
    await sleep(100);
  }
  return null;
}

async function css(page, p) {
  const r = await page.evaluate(() => window.devicePixelRatio || 1);
  return { x: p[0] / r, y: p[1] / r };
}

export async function tap(page, p) {
  const c = await css(page, p);
  await page.touchscreen.touchStart(c.x, c.y);
  await sleep(80);
  await page.touchscreen.touchEnd();
  await sleep(100);
}

// A finger put on `from`, moved in steps over a few frames, lifted over `to`.
export async function drag(page, from, to) {
  const a = await css(page, from), b = await css(page, to);
  await page.touchscreen.touchStart(a.x, a.y);
  await sleep(120);
  const n = 12;
  for (let i = 1; i <= n; i++) {
    await page.touchscreen.touchMove(a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n);
    await sleep(30);
  }
  await sleep(150);
  await page.touchscreen.touchEnd();
}

export async function shot(page, path) {
  return page.screenshot({ path, type: 'png' });
}

// The canvas's own pixels, sampled on a grid: not blank (several distinct colours, not one
// colour over most of the picture). Also writes the page's screenshot to path.
export async function checkPicture(page, path) {
  await shot(page, path);
  const stats = await page.evaluate(() => new Promise(resolve => {
    requestAnimationFrame(() => {
      const c = document.getElementById('canvas');
      const t = document.createElement('canvas');
      t.width = 48; t.height = 96;
      const g = t.getContext('2d');
      g.drawImage(c, 0, 0, t.width, t.height);
      const d = g.getImageData(0, 0, t.width, t.height).data;
      const counts = new Map();
      for (let i = 0; i < d.length; i += 4) {
        const k = (d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4);
        counts.set(k, (counts.get(k) || 0) + 1);
      }
      resolve({ distinct: counts.size, top: Math.max(...counts.values()) / (d.length / 4) });
    });
  }));
  return stats.distinct >= 12 && stats.top < 0.85;
}

// The canvas covers the viewport at the device's pixel ratio, and no edge row or column of
// its picture is black (a letterbox bar).
export async function checkCover(page) {
  return page.evaluate(() => new Promise(resolve => {
    requestAnimationFrame(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
      const vw = window.innerWidth, vh = window.innerHeight;
      if (Math.abs(r.left) > 0.5 || Math.abs(r.top) > 0.5 || Math.abs(r.width - vw) > 1 || Math.abs(r.height - vh) > 1)
        return resolve({ ok: false, why: `canvas at ${r.left},${r.top} ${r.width}x${r.height} in ${vw}x${vh}` });
      if (Math.abs(c.width - Math.round(vw * dpr)) > 2 || Math.abs(c.height - Math.round(vh * dpr)) > 2)
        return resolve({ ok: false, why: `${c.width}x${c.height} pixels for ${vw}x${vh} at ${dpr}` });
      const t = document.createElement('canvas');
      t.width = c.width; t.height = c.height;
      const g = t.getContext('2d');
      g.drawImage(c, 0, 0);
      const edge = (x, y, w, h) => {
        const d = g.getImageData(x, y, w, h).data;
        let dark = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] < 24) dark++;
        return dark / (d.length / 4);
      };
      const edges = { top: edge(0, 0, c.width, 2), bottom: edge(0, c.height - 2, c.width, 2),
        left: edge(0, 0, 2, c.height), right: edge(c.width - 2, 0, 2, c.height) };
      const bar = Object.entries(edges).find(([, v]) => v > 0.9);
      resolve({ ok: !bar, why: bar ? `the ${bar[0]} edge is black` : `${c.width}x${c.height} pixels, edges not black` });
    });
  }));
}

// Follows the route the page's probe gives for the level in play (the level checker's), one
// touch drag per drop, until done(state) holds.
export async function playRoute(page, ms, done = s => s.panels && s.panels.win) {
  const end = Date.now() + ms;
  let tries = 0, last = null;
  while (Date.now() < end) {
    const s = await probe(page);
    last = s;
    if (done(s)) return { ok: true, why: `${s.drops} drops of ${s.route.length}` };
    if (s.panels && s.panels.lose && !done(s)) return { ok: false, why: `lost after ${s.drops} drops` };
    if (s.canDrag && s.hero && s.next && s.next.at) {
      const drops = s.drops;
      await drag(page, s.hero, s.next.at);
      tries++;
      await waitFor(page, p => p.drops !== drops || !p.canDrag, 3000);
      continue;
    }
    await sleep(100);
  }
  return { ok: false, why: `not done within ${ms / 1000} s: ${last ? last.drops : '?'} drops of ${last ? last.route.length : '?'} (${tries} drags)` };
}
