// SDL's renderer as the browser build has it (Debian's SDL with web/patches applied), apart
// from the game: web/check/gl_queue_check.cpp draws a table of interleaved plain, textured,
// premultiplied, line and point draws in one run of SDL's command queue and again with a run
// per draw; the pixels must match, and known blends and clips must give their colours.
// Usage: node tests/web/glqueue.mjs [BIN_DIR] (default build-web/bin)
import { copyFileSync, mkdtempSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve, launch, ROOT, checks } from './lib.mjs';

const bin = process.argv[2] || join(ROOT, 'build-web', 'bin');
const t = checks();
const dir = mkdtempSync(join(tmpdir(), 'qm-glqueue-'));
for (const f of ['quillmarch-web-glcheck.js', 'quillmarch-web-glcheck.wasm']) {
  if (!existsSync(join(bin, f))) { console.error(`glqueue: ${join(bin, f)} is missing (scripts/build-web.sh)`); process.exit(1); }
  copyFileSync(join(bin, f), join(dir, f));
}
writeFileSync(join(dir, 'index.html'), `<!doctype html><html><body style="margin:0">
<canvas id="canvas" width="96" height="64"></canvas>
<script>var Module = { canvas: document.getElementById('canvas'), print: t => console.log(t), printErr: t => console.log(t) };</script>
<script src="quillmarch-web-glcheck.js"></script></body></html>`);

const server = await serve(dir, 120);
const b = await launch();
try {
  const page = await b.browser.newPage();
  const line = new Promise(resolve => {
    page.on('console', m => { if (m.text().startsWith('glqueue: ')) resolve(m.text()); });
    setTimeout(() => resolve(null), 60000);
  });
  await page.goto(server.url, { waitUntil: 'load' });
  const text = await line;
  if (text) console.log(text);
  let r = null;
  try { r = text ? JSON.parse(text.slice('glqueue: '.length)) : null; } catch { r = null; }
  t.check(r !== null, 'the check ran and reported');
  if (r) {
    t.check(r.renderer === 'opengles2', `drawn by SDL's GLES2 renderer (${r.renderer})`);
    t.check(r.read === 1 && r.painted > 1000, `both drawings read back, ${r.painted} pixels painted`);
    t.check(r.differing === 0, `one queue run and a run per draw give the same pixels (${r.differing} differ, by up to ${r.maxDiff})`);
    t.check(r.badKnown === 0, `known blends and clips give their colours (${r.badKnown} wrong)`);
  }
} finally {
  await b.close();
  server.stop();
  rmSync(dir, { recursive: true, force: true });
}
console.log(t.closing('glqueue'));
process.exit(t.failures ? 1 : 0);
