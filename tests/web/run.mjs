// Browser tests of the web build: Debian's chromium at phone viewports with touch, through the
// page's real input. For each phone: the splash leads into the game; the home button reaches the
// menu; PLAY starts a level; a touch drag drops the hero on a floor and his HP changes; the
// level checker's route wins level 1 by touch and the win is collected; the shop and the wheel
// open and close; a reload, and a new browser process, keep level and gold; with the server
// gone the service worker starts the game; the canvas covers the whole screen (no bars) and
// the HUD stays inside the safe area. Screenshots of each step go to $QM_SHOTS (default
// build-web/browser-shots) and are checked for content.
//
// usage: node run.mjs SITE_DIR   (exit 0: all passed)
import { mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { serve, launch, PHONES, ROOT, findChromium, checks } from './lib.mjs';
import { probe, waitFor, tap, drag, shot, checkPicture, checkCover, playRoute, sleep } from './steps.mjs';

const site = process.argv[2] || join(ROOT, 'build-web', 'site');
const shots = process.env.QM_SHOTS || join(ROOT, 'build-web', 'browser-shots');
if (!findChromium()) {
  console.log('browser tests skipped: no chromium (scripts/install-web-deps.sh installs it)');
  process.exit(0);
}
mkdirSync(shots, { recursive: true });
const only = process.env.QM_PHONES ? process.env.QM_PHONES.split(',') : null;

const tally = checks();
const { check } = tally;

async function openPage(browser, phone, url) {
  const page = await browser.newPage();
  page.qmErrors = [];
  page.on('pageerror', e => page.qmErrors.push(e.message));
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 Chrome/156 Mobile Safari/537.36' });
  if (phone.insets) {
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: phone.insets });
  }
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

async function phoneRun(phone, server) {
  const tag = phone.name;
  const b = await launch();
  try {
    let page = await openPage(b.browser, phone, server.url);
    // A new profile: the splash, then the introductory level starts by itself.
    let s = await waitFor(page, p => p.ready && p.levelBuilt, 30000);
    check(!!s, `${tag}: the splash leads into the game`);
    if (!s) return;
    check(await checkPicture(page, join(shots, `${tag}-1-intro.png`)), `${tag}: the first level's screenshot has content`);
    const cover = await checkCover(page);
    check(cover.ok, `${tag}: the canvas fills the screen at the pixel ratio, no black rows or columns (${cover.why})`);

    // The introduction: one drop by touch changes the hero's HP.
    s = await waitFor(page, p => p.canDrag && p.hero && p.next && p.next.at, 20000);
    if (check(!!s, `${tag}: the hero can be dragged`)) {
      const hp = s.hp;
      await drag(page, s.hero, s.next.at);
      const after = await waitFor(page, p => p.hp !== hp, 8000);
      check(!!after, `${tag}: a touch drag onto a floor changes the HP (${hp} -> ${after ? after.hp : 'unchanged'})`);
      await shot(page, join(shots, `${tag}-2-drop.png`));
    }
    // The introduction is played out (it is lost by design); level 1 follows, and the home
    // button goes to the menu.
    await playRoute(page, 150000, p => p.levelBuilt && p.playing === 1);
    s = await waitFor(page, p => p.levelBuilt && p.playing === 1 && p.buttons.home, 30000);
    if (check(!!s, `${tag}: level 1 follows the introduction`)) {
      const safe = s.safe, [sw, sh] = s.screen;
      // Safe area: origin bottom left; HUD rectangles: screen pixels, y down.
      const outside = s.hud.filter(r => r && (r[0] < safe[0] - 1 || r[0] + r[2] > safe[0] + safe[2] + 1 ||
        r[1] < sh - (safe[1] + safe[3]) - 1 || r[1] + r[3] > sh - safe[1] + 1));
      const wanted = phone.insets ? Math.round((phone.insets.top + phone.insets.bottom) * phone.deviceScaleFactor) : 0;
      check(Math.abs(sh - safe[3] - wanted) <= 2, `${tag}: the safe area follows the page's insets (${sh - safe[3]} of ${wanted} pixels)`);
      check(s.hud.length > 0 && outside.length === 0,
        `${tag}: ${s.hud.length} HUD elements inside the safe area ${JSON.stringify(safe)} of ${sw}x${sh}`);
      await tap(page, s.buttons.home);
      s = await waitFor(page, p => p.menu && p.buttons.play, 15000);
      check(!!s && await checkPicture(page, join(shots, `${tag}-3-menu.png`)), `${tag}: the home button shows the menu`);
    }
    if (s && s.menu) {
      for (const [open, close, name] of [['shop', 'shopClose', 'shop'], ['wheel', 'wheelClose', 'wheel']]) {
        s = await waitFor(page, p => p.menu && p.buttons[open], 5000);
        if (!s) { check(false, `${tag}: the ${name} button is on the menu`); continue; }
        await tap(page, s.buttons[open]);
        s = await waitFor(page, p => p.panels[name] && p.buttons[close], 8000);
        check(!!s && await checkPicture(page, join(shots, `${tag}-4-${name}.png`)), `${tag}: the ${name} opens`);
        if (!s) continue;
        await tap(page, s.buttons[close]);
        s = await waitFor(page, p => !p.panels[name] && p.menu, 8000);
        check(!!s, `${tag}: the ${name} closes`);
      }
      s = await waitFor(page, p => p.menu && p.buttons.play, 5000);
      if (s) await tap(page, s.buttons.play);
      s = await waitFor(page, p => p.levelBuilt && p.playing === 1, 15000);
      check(!!s, `${tag}: PLAY starts level 1`);
    }
    // The checker's route, by touch.
    const won = await playRoute(page, 120000);
    check(won.ok, `${tag}: the checker's route wins level 1 by touch (${won.why})`);
    let before = null;
    if (won.ok) {
      await shot(page, join(shots, `${tag}-5-win.png`));
      const s0 = await probe(page);
      // Level 1 pays without a video through the home button (it claims, then goes home).
      s = await waitFor(page, p => p.buttons.winHome, 15000);
      if (s) await tap(page, s.buttons.winHome);
      s = await waitFor(page, p => p.level > s0.level && p.gold > s0.gold && p.menu, 20000);
      check(!!s, `${tag}: collecting the win raises level and gold (${s0.level}/${s0.gold} -> ${s ? `${s.level}/${s.gold}` : 'unchanged'})`);
      if (s) before = { level: s.level, gold: s.gold };
    }
    if (before) {
      // Saved to IndexedDB once the write is through; then a reload and a new browser process.
      // The profile is stored at the end of the frame after the change (its own rule), then written
      // to IndexedDB: wait for both before the reload.
      await sleep(1500);
      await page.waitForFunction(() => Module.qmSyncState && !Module.qmSyncState.running && !Module.qmSyncState.again &&
        Module.qmSyncState.done > 0, { timeout: 10000 });
      const reloadAt = Date.now();
      await page.reload({ waitUntil: 'load' });
      s = await waitFor(page, p => p.ready && p.menu && p.buttons.play, 30000);
      // A figure for docs/performance.md: the page's clock from the reload's navigation to the
      // first frame with a playable menu, less the splash's own waits (for the first
      // interstitial, the bar filling, an interstitial shown) as the page saw them begin and end.
      if (s) {
        const st = s.startup;
        const stages = ['splash', 'keys', 'adWaitFrom', 'adWaitTo', 'barFrom', 'barTo', 'released', 'menu'];
        const ordered = stages.every((k, i) => st[k] >= 0 && (i === 0 || st[k] >= st[stages[i - 1]]));
        if (check(ordered, `${tag}: the start's stages are seen in order (${stages.map(k => `${k} ${Math.round(st[k])}`).join(', ')})`)) {
          const waits = (st.adWaitTo - st.adWaitFrom) + (st.barTo - st.barFrom) + (st.released - st.barTo);
          const ready = await page.evaluate(() => performance.getEntriesByType('navigation')[0].duration);
          console.log(`figure ${tag}: reload to the interactive menu ${Math.round(st.menu)} ms on the page's clock ` +
            `(${Date.now() - reloadAt} ms seen by the test), of which the splash's own waits ${Math.round(waits)} ms ` +
            `(interstitial ${Math.round(st.adWaitTo - st.adWaitFrom)}, bar ${Math.round(st.barTo - st.barFrom)}, ` +
            `shown ${Math.round(st.released - st.barTo)}): ${Math.round(st.menu - waits)} ms without them; ` +
            `page loaded after ${Math.round(ready)} ms, configuration ready at ${Math.round(st.keys)} ms`);
        }
      }
      check(!!s && s.level === before.level && s.gold === before.gold,
        `${tag}: a reload keeps level ${before.level} and gold ${before.gold} (${s ? `${s.level}/${s.gold}` : 'no game'})`);
      check(!!s && await checkPicture(page, join(shots, `${tag}-6-reloaded.png`)), `${tag}: a returning player's splash reaches the menu`);
      // Offline: the server is gone; the service worker serves the cached game.
      await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 15000 }).catch(() => {});
      await page.setOfflineMode(true);
      await page.reload({ waitUntil: 'load' }).catch(() => {});
      s = await waitFor(page, p => p.ready && p.menu, 30000);
      check(!!s && s.level === before.level && await checkPicture(page, join(shots, `${tag}-7-offline.png`)),
        `${tag}: offline after the first visit it still starts (service worker)`);
      await page.setOfflineMode(false);
    }
    check(page.qmErrors.length === 0, `${tag}: no script errors${page.qmErrors.length ? ': ' + page.qmErrors.slice(0, 3).join(' | ') : ''}`);
  } finally {
    await b.close();
  }
}

const server = await serve(site, 1200);
try {
  for (const phone of PHONES) {
    if (only && !only.includes(phone.name)) continue;
    try {
      await phoneRun(phone, server);
    } catch (e) {
      check(false, `${phone.name}: ${e.stack || e}`);
    }
  }
} finally {
  server.stop();
}
console.log(tally.failures ? `${tally.failures} browser checks failed` : 'all browser checks passed');
// The closing line in the plain form CI reads.
console.log(tally.closing('browser'));
process.exit(tally.failures ? 1 : 0);
