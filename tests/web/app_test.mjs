// app_test.mjs — the page as an app a parent installs once: the manifest and its icons, the service worker
// controlling the page, the headers web/serve.py sends, the game played offline once it has been seen,
// a second visit that moves almost nothing, and a new build that waits for the next start.
//   node tests/web/app_test.mjs [--site build/web/site] [--build build/web/web-build] [--out build/web/out]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { browser, check, countBytes, finish, frameShot, openGame, options, patience, pixelStats, serve, sourceDir, toPage, waitForTrace } from './harness.mjs';

const o = options();
const out = path.join(o.out, 'app');
fs.mkdirSync(out, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'frosty-app-'));
// The server serves a link, so the test can put another build behind the same address.
const link = path.join(work, 'site');
fs.symlinkSync(o.site, link);
let server = await serve(link);
const chromium = await browser({ viewport: { width: 960, height: 640 }, deviceScaleFactor: 1 });
const { context } = chromium;
const moved = countBytes(context);
const built = JSON.parse(fs.readFileSync(path.join(o.site, 'build.json'), 'utf8'));

const get = (url, headers = {}) => new Promise((resolve, reject) => {
  http.get(url, { headers }, (response) => {
    response.resume();
    response.on('end', () => resolve(response));
  }).on('error', reject);
});
const clickAt = async (page, x, y) => {
  const p = await toPage(page, x, y);
  await page.mouse.click(p.x, p.y);
};
const settled = (page) => page.waitForTimeout(300);  // the byte counts of the last responses arrive

try {
  // --- the first visit: the manifest, its icons, the worker ----------------------------------------------
  const first = await openGame(context, server.url, 'mute');
  const { page } = first;
  check(await waitForTrace(first, 'scene', 'MainScene'), 'the title starts', first.errors.join(' / '));
  const offline = await page.waitForFunction(() => window.frosty.offline === 'ready', null, { timeout: patience })
    .then(() => true, () => false);
  const controlled = await page.evaluate(() => !!navigator.serviceWorker.controller &&
    navigator.serviceWorker.controller.scriptURL.endsWith('/service-worker.js'));
  check(offline && controlled, 'after the first load the service worker controls the page and keeps this build',
        `offline ${await page.evaluate(() => window.frosty.offline)}, controlled ${controlled}`);
  const firstVisitBytes = moved.bytes();
  console.log(`     first visit: ${(firstVisitBytes / 1024).toFixed(0)} KiB moved (brotli), page and worker's cache together`);

  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const response = await fetch(link.href);
    return { type: response.headers.get('content-type'), text: await response.text(), href: link.href };
  });
  let m = {};
  try { m = JSON.parse(manifest.text); } catch (e) { m = {}; }
  const wanted = {
    name: 'FrostyTreatStand', display: 'fullscreen', orientation: 'landscape', start_url: './', scope: './',
    theme_color: '#ed598c', background_color: '#fff5e0',
  };
  const wrong = Object.entries(wanted).filter(([k, v]) => m[k] !== v).map(([k]) => `${k}: ${m[k]}`);
  check(manifest.type === 'application/manifest+json' && wrong.length === 0 && m.short_name && m.short_name.length <= 15 &&
        m.description && m.description.length > 20, 'the manifest parses with name, short name, description, display, orientation, colours, start and scope',
        wrong.join(', ') || manifest.type);
  const icons = await page.evaluate(async (list) => Promise.all((list || []).map(async (icon) => {
    const response = await fetch(new URL(icon.src, document.querySelector('link[rel="manifest"]').href));
    const bitmap = await createImageBitmap(await response.blob());
    return { ...icon, width: bitmap.width, height: bitmap.height, ok: response.ok };
  })), m.icons);
  const sizes = icons.map((i) => `${i.sizes} ${i.purpose}: ${i.width} x ${i.height}`);
  check(icons.length === 3 && icons.every((i) => i.ok && i.sizes === `${i.width}x${i.height}` && i.type === 'image/png') &&
        ['192x192 any', '512x512 any', '512x512 maskable'].every((want) => icons.some((i) => `${i.sizes} ${i.purpose}` === want)),
        'every icon the manifest names is fetched at its stated size (192, 512, and a maskable one)', sizes.join('; '));
  const tags = await page.evaluate(() => ({
    theme: document.querySelector('meta[name="theme-color"]')?.content,
    title: document.querySelector('meta[name="apple-mobile-web-app-title"]')?.content,
    touchIcon: !!document.querySelector('link[rel="apple-touch-icon"]'),
    viewport: document.querySelector('meta[name="viewport"]')?.content,
  }));
  check(tags.theme === '#ed598c' && tags.title && tags.touchIcon && /viewport-fit=cover/.test(tags.viewport) &&
        /user-scalable=no/.test(tags.viewport), "the page carries the phone's own tags (theme colour, home-screen title and icon, no zoom)",
        JSON.stringify(tags));

  // --- what the server says about each kind of file ------------------------------------------------------
  const files = built.files;
  const headers = [];
  for (const [name, want] of [[files['frosty-treat-stand.wasm'], 'application/wasm'], [files['assets.data'], 'application/octet-stream'],
                              [files['frosty-treat-stand.js'], 'text/javascript'], ['manifest.webmanifest', 'application/manifest+json'],
                              ['', 'text/html'], ['service-worker.js', 'text/javascript'], [files['icon-512.png'], 'image/png']]) {
    const br = await get(server.url + name, { 'Accept-Encoding': 'gzip, deflate, br' });
    const gz = await get(server.url + name, { 'Accept-Encoding': 'gzip' });
    const plain = await get(server.url + name);
    const hashed = name.includes('.') && /\.[0-9a-f]{12}\./.test(name);
    const caching = br.headers['cache-control'];
    const compressible = !name.endsWith('.png');
    const ok = br.statusCode === 200 && (br.headers['content-type'] || '').startsWith(want) &&
      (compressible ? br.headers['content-encoding'] === 'br' && gz.headers['content-encoding'] === 'gzip' : !br.headers['content-encoding']) &&
      !plain.headers['content-encoding'] && (br.headers.vary || '').includes('Accept-Encoding') &&
      (hashed ? /immutable/.test(caching) && /max-age=31536000/.test(caching) : caching === 'no-cache');
    headers.push({ name: name || '(the page)', ok, detail: `${br.headers['content-type']}, ${br.headers['content-encoding'] || 'plain'}/${gz.headers['content-encoding'] || 'plain'}, ${caching}` });
  }
  check(headers.every((h) => h.ok), 'serve.py sends each file brotli or gzip as accepted, with its type, immutable when hashed and no-cache otherwise',
        headers.filter((h) => !h.ok).map((h) => `${h.name}: ${h.detail}`).join('; ') || `${headers.length} files`);

  // --- offline: the server gone, the page reloaded, played to the mixing station ---------------------------
  await server.stop();
  moved.reset();
  first.trace.length = 0;
  await page.reload();
  await page.waitForFunction(() => window.frosty && window.frosty.webgl2 !== null, null, { timeout: patience }).catch(() => {});
  const title = await waitForTrace(first, 'scene', 'MainScene');
  await page.waitForTimeout(1500);
  const titleShot = await frameShot(first);
  fs.writeFileSync(path.join(out, 'offline-title.png'), titleShot);
  const stats = await pixelStats(page, titleShot);
  check(title && stats.colours > 500 && stats.lit > 0.9, 'with the server gone the reloaded page draws the title',
        `${stats.colours} colours, ${(stats.lit * 100).toFixed(1)} % lit`);
  await clickAt(page, 121.69, 114);  // play
  const card = await page.waitForSelector('[data-host="interstitial"]:not(.host-hidden) button', { timeout: patience }).catch(() => null);
  if (card) await card.click();
  const mixing = await waitForTrace(first, 'scene', 'MixtureScene');
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(out, 'offline-mixing.png') });
  check(mixing && moved.failed.length === 0 && first.errors.length === 0,
        'offline the child plays through to the mixing station with no request failing',
        moved.failed.join(' ') || first.errors.join(' / '));

  // --- the second visit of the same build, the server back ------------------------------------------------
  server = await serve(link, server.port);
  moved.reset();
  const second = await openGame(context, server.url, 'mute');
  check(await waitForTrace(second, 'scene', 'MainScene'), 'the second visit starts the title');
  await second.page.waitForTimeout(1500);  // the worker's look for a newer build is part of the visit
  await settled(second.page);
  const secondBytes = moved.bytes();
  const busiest = moved.entries().filter((e) => e.bytes > 0).map((e) => `${e.url.replace(server.url, '/')} ${e.bytes} B`);
  console.log(`     second visit: ${secondBytes} bytes moved`);
  check(secondBytes <= 20 * 1024, 'a second visit of the same build moves no more than 20 KB',
        `${secondBytes} bytes: ${busiest.join(', ') || 'nothing'}`);
  await second.page.close();
  fs.writeFileSync(path.join(out, 'bytes.json'), JSON.stringify({ firstVisitBytes, secondBytes }, null, 2) + '\n');

  // --- a new build over the cached one ----------------------------------------------------------------------
  // The same build with one changed file: a new name for the build and its cache.
  const newBuild = path.join(work, 'build');
  fs.cpSync(o.build, newBuild, { recursive: true });
  fs.appendFileSync(path.join(newBuild, 'page.css'), '\n/* the next build */\n');
  const newSite = path.join(work, 'site-new');
  const made = spawnSync('python3', [path.join(sourceDir, 'web', 'make_site.py'), '--build', newBuild, '--site', newSite,
                                     '--icon', path.join(sourceDir, 'packaging', 'icon.svg'), '--quality', '4'], { encoding: 'utf8' });
  const next = made.status === 0 ? JSON.parse(fs.readFileSync(path.join(newSite, 'build.json'), 'utf8')).build : null;
  check(next && next !== built.build, 'a changed file makes a new build with a name of its own', made.stderr.trim());
  fs.unlinkSync(link);
  fs.symlinkSync(newSite, link);

  const before = { frame: await page.evaluate(() => window.frosty.frame()), scenes: first.trace.filter((l) => / scene /.test(l)).length };
  await page.evaluate(() => { window.stillTheSamePage = true; });
  const waiting = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing || registration.waiting;
    if (worker && worker.state !== 'installed') {
      await new Promise((resolve) => worker.addEventListener('statechange', () => { if (worker.state !== 'installing') resolve(); }));
    }
    return !!registration.waiting;
  });
  await page.waitForTimeout(1000);
  const during = await page.evaluate(() => ({
    same: window.stillTheSamePage === true, build: window.frosty.frame() > 0 && window.frosty.build, frame: window.frosty.frame(),
  }));
  const scenesNow = first.trace.filter((l) => / scene /.test(l)).length;
  check(waiting && during.same && during.build === built.build && during.frame > before.frame && scenesNow === before.scenes,
        'the new build arrives in the background and waits: the treat already running goes on undisturbed',
        `waiting ${waiting}, ${JSON.stringify(during)}, frames ${before.frame} → ${during.frame}, scenes ${before.scenes} → ${scenesNow}`);

  // Another page of the game starting while this treat plays must not take the new build over under it.
  await page.evaluate(() => navigator.serviceWorker.addEventListener('controllerchange', () => { window.controllerChanged = true; }));
  const other = await openGame(context, server.url, 'mute');
  const otherStarted = await other.page.waitForFunction(() => window.frosty.firstFrameMs !== null, null, { timeout: patience })
    .then(() => true, () => false);
  const alongside = await other.page.evaluate(() => ({ build: window.frosty.build, start: window.frosty.newBuild.join(' → ') }));
  const firstPage = await page.evaluate(async () => ({ changed: window.controllerChanged === true, caches: (await caches.keys()).length }));
  check(otherStarted && alongside.build === built.build && !firstPage.changed && firstPage.caches === 2,
        'a second page started beside the running treat plays the same build and leaves the first alone',
        `build ${alongside.build}, the start: ${alongside.start}, first page's worker changed ${firstPage.changed}, caches ${firstPage.caches}`);

  // The next start: the child's pages are closed. A closed page can count as open for a moment after it
  // has gone, so the start comes once the worker no longer sees it (the page itself asks again for two
  // seconds, for a start that comes sooner).
  first.errors.push(...other.errors);
  await other.page.close();
  await page.close();
  // Every worker is asked: the old build's goes (and never answers) once the new one takes over by
  // itself, so a question unanswered in half a second counts as no page.
  const workers = context.serviceWorkers();
  const sleep = (ms, value) => new Promise((resolve) => setTimeout(resolve, ms, value));
  const seenBy = (worker) => Promise.race([
    worker.evaluate(async () => (await self.clients.matchAll({ type: 'window', includeUncontrolled: true })).length),
    sleep(500, 0),
  ]).catch(() => 0);
  const pagesOpen = async () => Math.max(0, ...(await Promise.all(workers.map(seenBy))));
  let waited = 0;
  for (; waited < 10000 && await pagesOpen() > 0; waited += 100) await sleep(100);
  const third = await context.newPage();
  third.on('pageerror', (e) => first.errors.push(e.message));
  await third.goto(server.url + '?mute');
  const ran = await third.waitForFunction((b) => window.frosty && window.frosty.build === b && window.frosty.firstFrameMs !== null,
                                          next, { timeout: patience }).then(() => true, () => false);
  await third.waitForFunction(() => window.frosty.offline === 'ready', null, { timeout: patience }).catch(() => {});
  const caches = await third.evaluate(() => caches.keys());
  check(ran && caches.length === 1 && caches[0] === `frosty-treat-stand-${next}`,
        'the next start runs the new build and the old cache is gone',
        `build ${await third.evaluate(() => window.frosty && window.frosty.build)}, caches ${caches.join(', ')}, ` +
        `the start: ${await third.evaluate(() => window.frosty && window.frosty.newBuild.join(' → '))}, ` +
        `${workers.length} workers, the closed pages gone after ${waited} ms`);
  check(first.errors.length === 0, 'no script error on the pages', first.errors.join(' / '));
} finally {
  await chromium.close();
  await server.stop();
  fs.rmSync(work, { recursive: true, force: true });
}
finish();
