// Browser tests of the site as it is deployed and of the page's sound, in Debian's chromium at a
// phone viewport, through the page's real input. A copy of the site is served; then:
// - Web Audio is suspended until the first touch and running after it; at the menu the settings'
//   music switch silences the music and the sound switch the taps' sounds (the samples the page
//   hands to Web Audio are read);
// - a new build deployed into the served folder (web/make-site.py run again with a changed page)
//   replaces the old one through the service worker on the next visit, the profile kept;
// - a deployment with a bad Level.json and no Item.json still reaches the menu and plays level 1,
//   and the log says which documents fell back to the bundled ones.
//
// usage: node site.mjs SITE_DIR   (exit 0: all passed)
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync, copyFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serve, launch, PHONES, ROOT, findChromium, checks } from './lib.mjs';
import { probe, peek, waitFor, tap, drag, playRoute, sleep } from './steps.mjs';

const site = process.argv[2] || join(ROOT, 'build-web', 'site');
if (!findChromium()) {
  console.log('site tests skipped: no chromium (scripts/install-web-deps.sh installs it)');
  process.exit(0);
}
const tally = checks();
const { check } = tally;

const work = mkdtempSync(join(tmpdir(), 'qm-site-'));
const served = join(work, 'site');
cpSync(site, served, { recursive: true });
const version = () => readFileSync(join(served, 'version.txt'), 'utf8').trim();

// A deployment as the build makes one: make-site.py over the same program, with this page and
// these documents, into the served folder (files it no longer lists are taken away).
function deploy(tag, configDocs) {
  const bin = join(work, `bin-${tag}`), shell = join(work, `shell-${tag}`), config = join(work, `config-${tag}`);
  mkdirSync(bin, { recursive: true });
  for (const f of ['quillmarch-web.js', 'quillmarch-web.wasm', 'quillmarch-web.data']) copyFileSync(join(site, f), join(bin, f));
  cpSync(join(ROOT, 'web', 'shell'), shell, { recursive: true });
  const page = readFileSync(join(shell, 'index.html'), 'utf8');
  writeFileSync(join(shell, 'index.html'), page.replace('<head>', `<head>\n<meta name="qm-deploy" content="${tag}">`));
  mkdirSync(config, { recursive: true });
  for (const [name, text] of Object.entries(configDocs)) writeFileSync(join(config, name), text);
  rmSync(join(served, 'config'), { recursive: true, force: true });
  execFileSync('python3', [join(ROOT, 'web', 'make-site.py'), bin, shell, config, join(site, 'icons'), served], { stdio: 'ignore' });
}
function bundledConfig() {
  const dir = join(ROOT, 'assets', 'config'), out = {};
  for (const name of ['Level.json', 'LevelChallenge.json', 'Item.json', 'LuckyWheel.json', 'AdsConfig.json', 'LevelUpgradeTutorial.txt'])
    out[name] = readFileSync(join(dir, name), 'utf8');
  return out;
}

// Evaluates the expression in the page until it gives a truthy value, across the page's own reloads.
async function until(page, expression, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    try {
      const v = await peek(page, expression);
      if (v) return v;
    } catch { /* the page is reloading */ }
    await sleep(200);
  }
  return null;
}
// The caches once the page shown is the deployment's and a service worker controls it.
const deployed = (page, tag) => until(page, `(() => {
  const m = document.querySelector('meta[name="qm-deploy"]');
  return m && m.content === ${JSON.stringify(tag)} && navigator.serviceWorker.controller ? caches.keys() : null;
})()`, 45000);

// The loudest sample the page hands to Web Audio from now on (SDL's script processor).
async function listen(page) {
  return page.evaluate(() => {
    const node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
    if (!node) return false;
    if (!node.qmOwn) {
      node.qmOwn = node.onaudioprocess;
      node.onaudioprocess = e => {
        node.qmOwn(e);
        const b = e.outputBuffer;
        for (let c = 0; c < b.numberOfChannels; c++) {
          const d = b.getChannelData(c);
          for (let i = 0; i < d.length; i++) window.qmPeak = Math.max(window.qmPeak, Math.abs(d[i]));
        }
        window.qmBlocks++;
      };
    }
    window.qmPeak = 0;
    window.qmBlocks = 0;
    return true;
  });
}
const heard = page => page.evaluate(() => ({ peak: window.qmPeak, blocks: window.qmBlocks }));
const audioState = page => peek(page, `Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'`);

const phone = PHONES[0];
const server = await serve(served, 1200);
const b = await launch();
try {
  const page = await b.browser.newPage();
  const logs = [], errors = [];
  page.on('console', m => logs.push(m.text()));
  page.on('pageerror', e => errors.push(e.message));
  await page.emulate({ viewport: phone });
  const v1 = version();
  await page.goto(server.url, { waitUntil: 'load' });

  // Sound: nothing may play before the player touches the page.
  let s = await waitFor(page, p => p.ready && p.levelBuilt && p.canDrag && p.hero && p.next && p.next.at, 60000);
  if (!check(!!s, 'a new player reaches the introduction')) throw new Error('no game');
  check(await audioState(page) === 'suspended', `Web Audio waits for a touch (${await audioState(page)} before the first one)`);
  await drag(page, s.hero, s.next.at);
  const running = await until(page, `Module.SDL2.audioContext.state === 'running'`, 5000);
  check(!!running, `the first touch starts Web Audio (${await audioState(page)})`);
  const keys1 = await until(page, 'navigator.serviceWorker.controller ? caches.keys() : null', 30000);
  check(keys1 && keys1.includes(`quillmarch-${v1}`), `the service worker keeps build ${v1} (${JSON.stringify(keys1)})`);

  // To the menu: the introduction, then level 1's home button.
  await playRoute(page, 150000, p => p.levelBuilt && p.playing === 1);
  s = await waitFor(page, p => p.levelBuilt && p.playing === 1 && p.buttons.home, 30000);
  if (s) await tap(page, s.buttons.home);
  s = await waitFor(page, p => p.menu && p.buttons.play && p.buttons.settings, 15000);
  if (!check(!!s, 'the menu follows the introduction')) throw new Error('no menu');

  // The settings' switches, heard in what reaches Web Audio.
  await tap(page, s.buttons.settings);
  s = await waitFor(page, p => p.panels.settings && p.buttons.musicSwitch && p.buttons.soundSwitch, 8000);
  if (check(!!s && s.music && s.sound, 'the settings open with music and sound on') && await listen(page)) {
    await sleep(1500);
    let h = await heard(page);
    check(h.blocks > 0 && h.peak > 0.001, `the menu's music reaches Web Audio (peak ${h.peak.toFixed(4)} over ${h.blocks} blocks)`);
    await tap(page, s.buttons.musicSwitch);
    await waitFor(page, p => !p.music, 3000);
    await sleep(800);  // the switch's own tap sound ends
    await listen(page);
    await sleep(1500);
    h = await heard(page);
    check(h.blocks > 0 && h.peak === 0, `the music switch silences it (peak ${h.peak} over ${h.blocks} blocks)`);
    // A switch's tap sound with the sound on, then with it off.
    s = await probe(page);
    await listen(page);
    await tap(page, s.buttons.vibrationsSwitch);
    await sleep(800);
    h = await heard(page);
    check(h.peak > 0.001, `a tap's sound plays with the sound on (peak ${h.peak.toFixed(4)})`);
    await tap(page, s.buttons.soundSwitch);
    await waitFor(page, p => !p.sound, 3000);
    await sleep(800);
    await listen(page);
    await tap(page, s.buttons.vibrationsSwitch);
    await sleep(800);
    h = await heard(page);
    check(h.blocks > 0 && h.peak === 0, `the sound switch mutes the taps (peak ${h.peak} over ${h.blocks} blocks)`);
    s = await probe(page);
    await tap(page, s.buttons.soundSwitch);
    if (!(await probe(page)).music) await tap(page, s.buttons.musicSwitch);
    s = await waitFor(page, p => p.sound && p.music && p.buttons.settingsClose, 3000);
    if (s) await tap(page, s.buttons.settingsClose);
  }
  s = await waitFor(page, p => p.menu && !p.panels.settings, 8000);
  const before = s ? { level: s.level, gold: s.gold } : null;
  // The profile reaches IndexedDB before the deployments.
  await sleep(1500);
  await page.waitForFunction(() => Module.qmSyncState && !Module.qmSyncState.running && !Module.qmSyncState.again, { timeout: 10000 });

  // A new build on the host: the next visit brings it in and the page moves over to it.
  deploy('2', bundledConfig());
  const v2 = version();
  check(v2 !== v1, `the deployment is a new build (${v1} -> ${v2})`);
  await page.reload({ waitUntil: 'load' });
  const keys2 = await deployed(page, '2');
  check(!!keys2 && keys2.length === 1 && keys2[0] === `quillmarch-${v2}`,
    `the service worker brings the new build in and drops the old one (${JSON.stringify(keys2)})`);
  s = await waitFor(page, p => p.ready && p.menu && p.buttons.play, 30000);
  check(!!s && before && s.level === before.level && s.gold === before.gold,
    `the new build keeps the profile (${before ? `${before.level}/${before.gold}` : '?'} -> ${s ? `${s.level}/${s.gold}` : 'no menu'})`);

  // A deployment with a broken level document and the item catalogue left out.
  const docs = bundledConfig();
  docs['Level.json'] = '[{"level": 1, "target": ';
  delete docs['Item.json'];
  deploy('3', docs);
  logs.length = 0;
  await page.reload({ waitUntil: 'load' });
  const keys3 = await deployed(page, '3');
  check(!!keys3 && keys3[0] === `quillmarch-${version()}`, 'the deployment with bad documents is taken in');
  s = await waitFor(page, p => p.ready && p.menu && p.buttons.play, 30000);
  if (check(!!s, 'with bad documents the game still reaches the menu')) {
    await tap(page, s.buttons.play);
    s = await waitFor(page, p => p.levelBuilt && p.playing === s.level && p.canDrag && p.hero && p.next && p.next.at, 20000);
    if (check(!!s, `with bad documents PLAY starts level ${s ? s.playing : '?'} from the bundled ones`)) {
      const hp = s.hp;
      await drag(page, s.hero, s.next.at);
      const after = await waitFor(page, p => p.hp !== hp, 8000);
      check(!!after, `and it plays: a drop changes the HP (${hp} -> ${after ? after.hp : 'unchanged'})`);
    }
  }
  const said = k => logs.find(l => l.includes(`"${k}"`) && l.includes('default'));
  check(!!said('Level'), `the log says the bad Level.json fell back (${said('Level') || logs.slice(-3).join(' | ')})`);
  check(!!said('Item'), `the log says the missing Item.json fell back (${said('Item') || 'nothing'})`);
  // The page's WebGL context kept its drawing buffer, so partial frames draw over the last one.
  check(!logs.some(l => l.includes('does not keep its picture')), 'the canvas keeps its picture from frame to frame');
  check(errors.length === 0, `no script errors${errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''}`);
} catch (e) {
  check(false, e.stack || String(e));
} finally {
  await b.close();
  server.stop();
  rmSync(work, { recursive: true, force: true });
}
console.log(tally.closing('site'));
process.exit(tally.failures ? 1 : 0);
