// failures_test.mjs — nothing ends in an endless loading bar: a download that fails (the asset pack, the
// .wasm), the page opened from disk, a browser that refuses WebGL, storage that is full. Each says what
// happened and what to do, and where trying again can help, its button does once the cause is gone.
//   node tests/web/failures_test.mjs [--site build/web/site] [--out build/web/out]
import fs from 'node:fs';
import path from 'node:path';
import { browser, check, finish, openGame, options, patience, serve, waitForTrace } from './harness.mjs';

const o = options();
const out = path.join(o.out, 'failures');
fs.mkdirSync(out, { recursive: true });
const server = await serve(o.site);

const problem = (page) => page.evaluate(() => {
  const card = document.getElementById('problem');
  const button = card.querySelector('button');
  return {
    shown: !card.classList.contains('host-hidden'), kind: card.getAttribute('data-problem'),
    title: card.querySelector('.host-title').textContent, message: card.querySelector('.host-message').textContent,
    button: button.classList.contains('host-hidden') ? null : button.textContent,
    focused: document.activeElement === button,
  };
});
const waitForProblem = (page, kind) => page.waitForFunction((k) => {
  const card = document.getElementById('problem');
  return card && !card.classList.contains('host-hidden') && card.getAttribute('data-problem') === k;
}, kind, { timeout: patience }).then(() => true, () => false);

// Each case in a new browser with an empty profile: no worker or cache of an earlier case answers.
async function withBrowser(name, body) {
  const chromium = await browser({ viewport: { width: 844, height: 390 } });
  try {
    await body(chromium.context);
  } catch (e) {
    check(false, `${name}: ran to its end`, e.message);
  } finally {
    await chromium.close();
  }
}

// A download aborted on its way: the message, then "Try again" with the network back plays the game.
for (const [what, pattern] of [['the asset pack', /assets\.[0-9a-f]+\.data$/], ['the .wasm', /\.wasm$/]]) {
  await withBrowser(what, async (context) => {
    const refuse = (route) => route.abort('connectionreset');
    await context.route(pattern, refuse);
    const game = await openGame(context, server.url, 'mute').catch(() => null);
    const page = game ? game.page : context.pages()[0];
    const shown = await waitForProblem(page, 'download');
    const said = await problem(page);
    await page.screenshot({ path: path.join(out, `${what.replace(/\W+/g, '-')}.png`) });
    check(shown && said.button === 'Try again' && said.focused && /did not finish downloading/.test(said.message) &&
          /online/.test(said.message), `${what} aborted: the page says so, with a focused "Try again"`, JSON.stringify(said));
    await context.unroute(pattern, refuse);
    game.trace.length = 0;
    await page.click('#problem button');
    check(await waitForTrace(game, 'scene', 'MainScene') && !(await problem(page)).shown,
          `${what}: with the network back, "Try again" starts the game`);
  });
}

// The page opened from disk: a browser runs no game from there; the message says how to serve it.
await withBrowser('from disk', async (context) => {
  const page = await context.newPage();
  await page.goto('file://' + path.join(o.site, 'index.html'));
  const shown = await waitForProblem(page, 'fromDisk');
  const said = await problem(page);
  await page.screenshot({ path: path.join(out, 'from-disk.png') });
  check(shown && /opened from a file/.test(said.message) && /serve\.py/.test(said.message) && said.button === null,
        'the page opened from disk says to open it from a web address, with no button that cannot help', JSON.stringify(said));
});

// WebGL refused: the message and "Try again", which works once the browser draws again.
await withBrowser('WebGL refused', async (context) => {
  await context.addInitScript(() => {
    if (localStorage.getItem('refuse-webgl') !== 'yes') return;
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
    };
  });
  const game = await openGame(context, server.url, 'mute');
  const { page } = game;
  await page.evaluate(() => localStorage.setItem('refuse-webgl', 'yes'));
  await page.reload();
  const shown = await waitForProblem(page, 'noWebGL');
  const said = await problem(page);
  await page.screenshot({ path: path.join(out, 'webgl-refused.png') });
  check(shown && /WebGL/.test(said.message) && said.button === 'Try again',
        'WebGL refused: the page says the browser cannot draw the game and what to turn on', JSON.stringify(said));
  await page.evaluate(() => localStorage.removeItem('refuse-webgl'));
  game.trace.length = 0;
  await page.click('#problem button');
  check(await waitForTrace(game, 'scene', 'MainScene') && !(await problem(page)).shown,
        'WebGL back: "Try again" starts the game');
});

// Storage full: the game plays, and a note says it cannot be kept for offline play.
await withBrowser('storage full', async (context) => {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: server.url.replace(/\/$/, ''), quotaSize: 64 * 1024 });
  const game = { page, trace: [] };
  page.on('console', (m) => { if (m.type() === 'log') game.trace.push(m.text()); });
  await page.goto(server.url + '?mute');
  const shown = await waitForProblem(page, 'storage');
  const said = await problem(page);
  await page.screenshot({ path: path.join(out, 'storage-full.png') });
  const playing = await page.evaluate(() => window.frosty.frame());
  check(shown && /offline/.test(said.message) && said.button === 'Play on' && playing > 0,
        'storage full: the game plays and a note says it cannot be kept offline', JSON.stringify(said));
  await page.click('#problem button');
  const after = await page.evaluate(() => window.frosty.frame());
  await page.waitForTimeout(500);
  check(!(await problem(page)).shown && (await page.evaluate(() => window.frosty.frame())) > after,
        '"Play on" closes the note and the game goes on');
});

server.stop();
finish();
