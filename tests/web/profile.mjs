// Where the page's main thread spends a level's frames: a CPU profile of the introductory
// level (as perf.mjs plays it), summed by function, self time, heaviest first. For finding what
// to make faster; build with QM_WEB_PROFILING=ON for the program's own function names.
//
// usage: [FOCUS=f,...] [CALLERS=f,...] node profile.mjs SITE_DIR [THROTTLE] [SECONDS]   (prints a table)
import { join } from 'node:path';
import { serve, launch, ROOT, phonePage } from './lib.mjs';
import { waitFor, drag, sleep } from './steps.mjs';

const site = process.argv[2] || join(ROOT, 'build-web', 'site');
const throttle = Number(process.argv[3] || 1);
const seconds = Number(process.argv[4] || 6);

const b = await launch();
const server = await serve(site, 300);
try {
  const { page, cdp } = await phonePage(b.browser, throttle);
  await page.goto(server.url, { waitUntil: 'load' });
  const playable = await waitFor(page, p => p.levelBuilt && p.canDrag, 60000);
  if (playable && playable.hero && playable.next && playable.next.at) await drag(page, playable.hero, playable.next.at);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  // The game's frames under the profile, to turn its times into times a frame.
  const framesBefore = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._qm_frame_times())).length);
  await cdp.send('Profiler.start');
  await sleep(seconds * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  const framesAfter = await page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._qm_frame_times())).length);
  const byId = new Map(profile.nodes.map(n => [n.id, n]));
  const self = new Map();
  const dt = profile.timeDeltas;
  for (let i = 0; i < profile.samples.length; i++) {
    const n = byId.get(profile.samples[i]);
    const f = n.callFrame;
    const key = `${f.functionName || '(anonymous)'} ${f.url ? f.url.split('/').pop() : ''}`;
    self.set(key, (self.get(key) || 0) + (dt[i] || 0));
  }
  // Inclusive time: each sample counts once for every function on its stack.
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const inclusive = new Map();
  for (let i = 0; i < profile.samples.length; i++) {
    const seen = new Set();
    for (let id = profile.samples[i]; id !== undefined; id = parent.get(id)) {
      const f = byId.get(id).callFrame;
      const key = `${f.functionName || '(anonymous)'}`;
      if (seen.has(key)) continue;
      seen.add(key);
      inclusive.set(key, (inclusive.get(key) || 0) + (dt[i] || 0));
    }
  }
  const total = [...self.values()].reduce((a, b) => a + b, 0);
  // Drops a C++ name's parameter list, but keeps the profiler's own entries ("(idle)",
  // "(program)", "(garbage collector)") and anonymous namespaces, which start with a parenthesis.
  const short = k => k.replace(/\(anonymous namespace\)/g, '{anon}').replace(/(.)\(.*$/, '$1').slice(0, 110);
  const print = (title, m, n) => {
    console.log(title);
    for (const [k, us] of [...m.entries()].sort((a, b) => b[1] - a[1]).slice(0, n))
      console.log(`${(us / 1000).toFixed(1).padStart(8)} ms ${(100 * us / total).toFixed(1).padStart(5)}%  ${short(k)}`);
  };
  print('self time', self, 40);
  print('inclusive time', inclusive, 60);
  // FOCUS=name[,name...]: where the time under a function went, by the functions it called directly.
  for (const focus of (process.env.FOCUS || '').split(',').filter(Boolean)) {
    const under = new Map();
    for (let i = 0; i < profile.samples.length; i++) {
      let child = null;
      for (let id = profile.samples[i]; id !== undefined; id = parent.get(id)) {
        const name = byId.get(id).callFrame.functionName || '(anonymous)';
        if (short(name) === focus) {
          const key = child === null ? '(self)' : child;
          under.set(key, (under.get(key) || 0) + (dt[i] || 0));
          break;
        }
        child = name;
      }
    }
    print(`under ${focus}`, under, 16);
  }
  // CALLERS=name[,name...]: who a function's time came from, by the functions that called it
  // (a name ending in * stands for every name it starts).
  for (const callee of (process.env.CALLERS || '').split(',').filter(Boolean)) {
    const from = new Map();
    for (let i = 0; i < profile.samples.length; i++) {
      for (let id = profile.samples[i]; id !== undefined; id = parent.get(id)) {
        const name = short(byId.get(id).callFrame.functionName || '(anonymous)');
        if (callee.endsWith('*') ? !name.startsWith(callee.slice(0, -1)) : name !== callee) continue;
        // The calls between the program and JavaScript go through thunks that name nobody.
        let up = parent.get(id);
        while (up !== undefined && /^(wasm-to-js|js-to-wasm)/.test(byId.get(up).callFrame.functionName)) up = parent.get(up);
        const key = up === undefined ? '(root)' : byId.get(up).callFrame.functionName || '(anonymous)';
        from.set(key, (from.get(key) || 0) + (dt[i] || 0));
        break;
      }
    }
    print(`callers of ${callee}`, from, 12);
  }
  console.log(`total ${(total / 1000).toFixed(0)} ms over ${seconds} s at ${throttle}x, ${framesAfter - framesBefore} frames` +
    (framesAfter >= 1200 ? ' (or more: the page keeps the last 1200)' : ''));
} finally {
  server.stop();
  await b.close();
}
