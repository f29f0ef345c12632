// Shared pieces of the browser tests: the site's server, Debian's chromium, phone viewports.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

export function findChromium() {
  for (const p of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) if (p && existsSync(p)) return p;
  return null;
}

// Serves the site on 127.0.0.1 on a free port; the server ends by itself after `seconds`.
export async function serve(site, seconds = 900) {
  const dir = mkdtempSync(join(tmpdir(), 'qm-serve-'));
  const portFile = join(dir, 'port');
  const child = spawn('python3', [join(ROOT, 'scripts', 'serve-web.py'), site, '--port', '0', '--seconds', String(seconds),
    '--port-file', portFile], { stdio: ['ignore', 'ignore', 'inherit'] });
  for (let i = 0; i < 100 && !existsSync(portFile); i++) await new Promise(r => setTimeout(r, 50));
  let port = 0;
  for (let i = 0; i < 20 && !port; i++) {
    try { port = Number(readFileSync(portFile, 'utf8')); } catch { /* not yet written */ }
    if (!port) await new Promise(r => setTimeout(r, 50));
  }
  if (!port) { child.kill(); throw new Error('the site server did not start'); }
  return { url: `http://127.0.0.1:${port}/`, stop() { child.kill(); rmSync(dir, { recursive: true, force: true }); } };
}

// Debian's chromium, headless, with WebGL on SwiftShader; a fresh profile unless one is given.
// Audio waits for the page's first user activation, as on a phone ("user-gesture-required" no
// longer holds Web Audio back in this chromium).
export async function launch(userDataDir) {
  const own = !userDataDir;
  const profile = userDataDir || mkdtempSync(join(tmpdir(), 'qm-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--mute-audio',
    '--autoplay-policy=document-user-activation-required', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: 'new', args, protocolTimeout: 120000 });
  return { browser, profile, async close() { await browser.close(); if (own) rmSync(profile, { recursive: true, force: true }); } };
}

export const PHONES = [
  // A phone with a notch and a home bar: the HUD must keep inside these insets (CSS pixels).
  { name: '390x844', width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, insets: { top: 47, bottom: 34 } },
  { name: '360x800', width: 360, height: 800, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: '412x915', width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
];

// A tally of named checks, each printed as it is made; `closing(label)` is the line CI reads.
export function checks() {
  const tally = { passes: 0, failures: 0 };
  tally.check = (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (ok) tally.passes++;
    else tally.failures++;
    return ok;
  };
  tally.closing = label => `${label}: ${tally.passes} passed, ${tally.failures} failed`;
  return tally;
}

// A page at the first phone's viewport, its processor slowed by throttle (1: full speed); also
// the DevTools session that slowed it.
export async function phonePage(browser, throttle) {
  const page = await browser.newPage();
  await page.emulate({ viewport: PHONES[0] });
  const cdp = await page.createCDPSession();
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  return { page, cdp };
}
