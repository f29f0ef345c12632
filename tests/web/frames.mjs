// Checks that a level's partial frames leave the canvas as a whole redraw would: after a whole
// redraw and then some seconds of partial frames, the canvas is read, the same picture is drawn
// again whole with no step between (Module.qmRedrawWhole), read again and compared pixel by
// pixel. Also saves both pictures as PNG, for comparing builds by eye.
//
// usage: node frames.mjs SITE_DIR OUT_PREFIX [throttle]   (exit 1 when the two differ)
import { writeFileSync } from 'node:fs';
import { serve, launch, phonePage, checks } from './lib.mjs';
import { waitFor, drag, sleep } from './steps.mjs';

const [site, out = '/tmp/qm-frames', throttle = '1'] = process.argv.slice(2);
const tally = checks();
const check = tally.check;

// Resolves right after the game's next frame (its animation frame callback was asked for first).
const afterFrame = () => new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));

const b = await launch();
const server = await serve(site, 300);
try {
  const { page } = await phonePage(b.browser, Number(throttle));
  await page.goto(server.url, { waitUntil: 'load' });
  const s = await waitFor(page, p => p.levelBuilt && p.canDrag, 60000);
  check(!!s, 'the level became playable');
  if (s && s.hero && s.next && s.next.at) await drag(page, s.hero, s.next.at);
  await sleep(2500);
  // A picture becomes a texture a frame or two after it first shows; where its area then rests,
  // the screen keeps its first drawing (its shapes, hard-edged on a multisampled canvas) until
  // that area is drawn again, which differs from the texture's only by the edges' antialiasing.
  // So the canvas is drawn whole once, every picture settled, and then left to partial frames:
  // what they leave is compared with a whole redraw.
  await page.evaluate(() => { Module.qmRedrawWhole = true; });
  await sleep(1500);
  const r = await page.evaluate(async afterFrameSrc => {
    const next = eval(afterFrameSrc);
    const pixels = async () => {
      await next();
      const c = document.createElement('canvas');
      c.width = Module.canvas.width;
      c.height = Module.canvas.height;
      const g = c.getContext('2d');
      g.drawImage(Module.canvas, 0, 0);
      return { url: c.toDataURL('image/png'), data: g.getImageData(0, 0, c.width, c.height).data, w: c.width, h: c.height };
    };
    const partial = await pixels();
    Module.qmRedrawWhole = true;
    const whole = await pixels();
    let differ = 0, worst = 0;
    for (let i = 0; i < partial.data.length; i += 4) {
      let d = 0;
      for (let k = 0; k < 3; k++) d = Math.max(d, Math.abs(partial.data[i + k] - whole.data[i + k]));
      if (d > 0) differ++;
      worst = Math.max(worst, d);
    }
    return { partial: partial.url, whole: whole.url, w: partial.w, h: partial.h, differ, worst,
      taken: !Module.qmRedrawWhole };
  }, `(${afterFrame})`);
  for (const k of ['partial', 'whole']) writeFileSync(`${out}-${k}.png`, Buffer.from(r[k].split(',')[1], 'base64'));
  check(r.taken, 'the page took the request for a whole redraw');
  check(r.differ === 0, `a ${r.w}x${r.h} picture left by partial frames is the whole redraw's: ${r.differ} pixels differ, by up to ${r.worst}`);
} catch (e) {
  check(false, e.stack || String(e));
} finally {
  server.stop();
  await b.close();
}
console.log(tally.closing('frames'));
process.exit(tally.failures ? 1 : 0);
