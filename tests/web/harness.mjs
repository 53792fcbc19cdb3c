// harness.mjs — what the web tests share: the page served by web/serve.py on 127.0.0.1, Debian's
// Chromium driven by playwright-core with software GL and a new empty profile, the game's console trace,
// checks that say what they found, and a closing "N passed, N failed" line.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, '..', '..');

let playwright;
try {
  playwright = await import(path.join(here, 'node_modules', 'playwright-core', 'index.mjs'));
} catch (e) {
  console.error('web tests: playwright-core is not installed; run: npm ci --prefix tests/web (tools/setup.sh does)');
  process.exit(1);
}

// --site DIR --out DIR --desktop PROGRAM, and the test's own NAME=VALUE arguments.
export function options(argv = process.argv.slice(2)) {
  const o = {};
  for (let i = 0; i < argv.length; i += 2) o[argv[i].replace(/^--/, '')] = argv[i + 1];
  o.site = path.resolve(o.site || path.join(sourceDir, 'build', 'web', 'site'));
  o.out = path.resolve(o.out || path.join(sourceDir, 'build', 'web', 'out'));
  fs.mkdirSync(o.out, { recursive: true });
  return o;
}

// --- checks ------------------------------------------------------------------------------------------
const results = { passed: 0, failed: 0 };
export function check(ok, what, detail = '') {
  if (ok) results.passed++;
  else results.failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ` — ${detail}` : ''}`);
  return ok;
}
export function finish() {
  console.log(`${results.passed} passed, ${results.failed} failed`);
  process.exitCode = results.failed === 0 && results.passed > 0 ? 0 : 1;
}

// --- the server ----------------------------------------------------------------------------------------
// Port 0 picks a free one; a test that stops the server and starts it again passes the same port back.
export async function serve(site, port = 0) {
  const server = spawn('python3', [path.join(sourceDir, 'web', 'serve.py'), '--port', String(port), '--site', site],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const line = text.split('\n')[0];
      if (text.includes('\n')) resolve(line.trim());
    });
    server.on('exit', (code) => reject(new Error(`web/serve.py ended with ${code}`)));
  });
  if (!/^http:\/\/127\.0\.0\.1:\d+\/$/.test(url)) throw new Error(`web/serve.py said ${url}`);
  const ended = new Promise((resolve) => server.on('exit', resolve));
  return { url, port: Number(new URL(url).port), stop: () => { server.kill(); return ended; } };
}

// --- the browser ---------------------------------------------------------------------------------------
export function chromiumPath() {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (dir && fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium on PATH (Debian package chromium)');
}

// Profiles not yet removed: a test or bench that throws, or is stopped, before it closes its browser
// must not leave one behind in the temporary folder.
const profiles = new Set();
process.on('exit', () => {
  for (const profile of profiles) fs.rmSync(profile, { recursive: true, force: true });
});
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.once(signal, () => process.exit(128 + os.constants.signals[signal]));

// A new empty profile each time, so the cache is empty and nothing is remembered between runs.
export async function browser(contextOptions = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'frosty-chromium-'));
  profiles.add(profile);
  const context = await playwright.chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    acceptDownloads: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
    ...contextOptions,
  });
  return {
    context,
    close: async () => {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
      profiles.delete(profile);
    },
  };
}

// Headless Chromium lets a page sound before any touch, whatever its autoplay switch says; a desktop
// browser does not. This puts the desktop's rule back: an AudioContext is suspended until it is resumed
// during a touch or a key press, as a browser a child sits at would have it.
export async function gateSoundOnFirstTouch(context) {
  await context.addInitScript(() => {
    const Real = window.AudioContext;
    if (!Real) return;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        this.gated = true;
        super.suspend();
      }
      get state() { return this.gated ? 'suspended' : super.state; }
      resume() {
        if (this.gated && !(navigator.userActivation && navigator.userActivation.isActive)) return new Promise(() => {});
        const opening = this.gated;
        this.gated = false;
        return super.resume().then(() => {
          if (opening && this.onstatechange) this.onstatechange(new Event('statechange'));
        });
      }
    };
  });
}

// What the browser moved over the network for each request from now on (headers and body as sent, so
// brotli counts as brotli; nothing for what a cache or the service worker answered), by every page and
// worker of the context. `moved.bytes()` sums them, `moved.reset()` starts again.
export function countBytes(context) {
  let entries = [];
  const failed = [];
  context.on('requestfinished', async (request) => {
    const sizes = await request.sizes().catch(() => null);
    if (sizes) entries.push({ url: request.url(), bytes: Math.max(0, sizes.responseHeadersSize + sizes.responseBodySize) });
  });
  context.on('requestfailed', (request) => failed.push(`${request.url()} (${request.failure() && request.failure().errorText})`));
  return {
    entries: () => entries,
    failed,
    bytes: () => entries.reduce((sum, e) => sum + e.bytes, 0),
    reset: () => { entries = []; failed.length = 0; },
  };
}

// --- the page ------------------------------------------------------------------------------------------
const traceLine = /^(\d+) (\d+\.\d{3}) (\S+)(?: (.*))?$/;

// A page of the game with its console trace collected; `query` is the address's options.
export async function openGame(context, url, query = '') {
  const page = await context.newPage();
  const game = { page, trace: [], console: [], errors: [] };
  page.on('console', (message) => {
    const text = message.text();
    game.console.push(`${message.type()}: ${text}`);
    if (message.type() === 'log' && traceLine.test(text)) game.trace.push(text);
  });
  page.on('pageerror', (error) => game.errors.push(error.message));
  await page.goto(url + (query ? `?${query}` : ''));
  await page.waitForFunction(() => window.frosty && (window.frosty.webgl2 !== null || window.frosty.problem));
  return game;
}

export function parseTrace(lines) {
  return lines.map((line) => {
    const [, frame, time, kind, detail] = traceLine.exec(line);
    return { line, frame: Number(frame), time, kind, detail: detail || '' };
  });
}

// How long a test waits for something that must happen. Long: a busy two-core machine running two
// browsers can take seconds over a click or a new tab, and a wait that passes ends as soon as it does;
// only a failure waits it out.
export const patience = 30000;

// Waits (in real time) until the trace has a line of `kind` whose detail matches.
export async function waitForTrace(game, kind, detail, timeoutMs = patience) {
  const start = Date.now();
  for (;;) {
    const found = parseTrace(game.trace).find((e) => e.kind === kind && (detail === undefined || e.detail === detail));
    if (found) return found;
    if (Date.now() - start > timeoutMs) return null;
    await game.page.waitForTimeout(50);
  }
}

// The game's own frame (the canvas's pixels, without the page's elements) as PNG bytes.
export async function frameShot(game) {
  return Buffer.from(await game.page.evaluate(() => Array.from(window.frosty.shot())));
}

// Pixel statistics of a PNG, decoded by the browser: distinct colours and the share of non-black pixels;
// with a second PNG of the same size, how far the two are apart.
export async function pixelStats(page, png, other = null) {
  return page.evaluate(async ({ a, b }) => {
    const decode = async (bytes) => {
      const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const ctx = canvas.getContext('2d');
      ctx.drawImage(bitmap, 0, 0);
      return ctx.getImageData(0, 0, bitmap.width, bitmap.height);
    };
    const first = await decode(a);
    const colours = new Set();
    let lit = 0;
    for (let i = 0; i < first.data.length; i += 4) {
      colours.add((first.data[i] << 16) | (first.data[i + 1] << 8) | first.data[i + 2]);
      if (first.data[i] + first.data[i + 1] + first.data[i + 2] > 30) lit++;
    }
    const stats = { width: first.width, height: first.height, colours: colours.size, lit: lit / (first.data.length / 4) };
    if (b) {
      const second = await decode(b);
      if (second.width !== first.width || second.height !== first.height) {
        stats.compared = `sizes differ: ${second.width} x ${second.height}`;
      } else {
        let sum = 0, max = 0, over8 = 0, differing = 0;
        for (let i = 0; i < first.data.length; i += 4) {
          let pixelMax = 0;
          for (let c = 0; c < 3; c++) {
            const d = Math.abs(first.data[i + c] - second.data[i + c]);
            sum += d;
            pixelMax = Math.max(pixelMax, d);
          }
          max = Math.max(max, pixelMax);
          if (pixelMax > 0) differing++;
          if (pixelMax > 8) over8++;
        }
        const pixels = first.data.length / 4;
        stats.meanDifference = sum / (pixels * 3);
        stats.maxDifference = max;
        stats.differing = differing / pixels;
        stats.over8 = over8 / pixels;
      }
    }
    return stats;
  }, { a: Array.from(png), b: other ? Array.from(other) : null });
}

// Design point (960 x 640, origin bottom left) to the page's CSS pixels over the canvas.
export async function toPage(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + (x * box.width) / 960, y: box.top + box.height - (y * box.height) / 640 };
}
