// player_test.mjs — the page as a child (and a grown-up) meets it, in real time on requestAnimationFrame:
// the title drawn on a HiDPI screen of another shape, sound after the first touch with the title's music,
// play, the loading screen's card closed, the mixing station, the back key and the browser's back as
// the exit dialog, the page hidden and shown, a store link behind the grown-up check, and the goodbye.
//   node tests/web/player_test.mjs [--site build/web/site] [--out build/web/out]
import fs from 'node:fs';
import path from 'node:path';
import { browser, check, finish, frameShot, gateSoundOnFirstTouch, openGame, options, patience, pixelStats, serve, toPage, waitForTrace } from './harness.mjs';

const o = options();
const out = path.join(o.out, 'player');
fs.mkdirSync(out, { recursive: true });
const server = await serve(o.site);
// Not the canvas's 3:2 and twice the pixels: exact fit stretches, HiDPI sharpens, touches still land.
const view = { width: 1000, height: 600 };
const chromium = await browser({ viewport: view, deviceScaleFactor: 2 });
const { context } = chromium;
await gateSoundOnFirstTouch(context);
// Nothing leaves this machine: a store page "opens" as a stand-in, everything else not ours is refused.
const outside = [];
await context.route((url) => !url.href.startsWith(server.url), (route) => {
  outside.push(route.request().url());
  if (route.request().isNavigationRequest()) route.fulfill({ contentType: 'text/html', body: '<title>store</title>' });
  else route.abort();
});

const visible = (page, name) => page.evaluate((n) => {
  const e = document.querySelector(`[data-host="${n}"]`);
  return !!e && !e.classList.contains('host-hidden');
}, name);
const frames = (game) => game.page.evaluate(() => window.frosty.frame());
const audio = (game) => game.page.evaluate(() => {
  const a = Module.frostyAudio;
  return a ? { state: a.context.state, music: a.music && a.music.path, sounding: !!(a.music && a.music.source) } : null;
});
const click = async (game, x, y) => {
  const p = await toPage(game.page, x, y);
  await game.page.mouse.click(p.x, p.y);
};
// Waits until the page says yes (or five seconds pass): the page runs in real time, and a busy machine is slow.
const until = (game, fn, arg) => game.page.waitForFunction(fn, arg, { timeout: patience }).then(() => true, () => false);
const hostShown = (game, name, shown = true) => until(game, ([n, s]) => {
  const e = document.querySelector(`[data-host="${n}"]`);
  return !!e && e.classList.contains('host-hidden') !== s;
}, [name, shown]);
const clickHost = (game, card, label) => game.page.click(`[data-host="${card}"] button:text-is("${label}")`);

try {
  const game = await openGame(context, server.url);
  const { page } = game;
  check(await page.evaluate(() => window.frosty.webgl2), 'the page draws on WebGL 2');
  check(await waitForTrace(game, 'scene', 'MainScene'), 'the title starts', game.errors.join(' / '));
  const firstFrame = await page.evaluate(() => window.frosty.firstFrameMs);
  console.log(`     first frame of the title ${Math.round(firstFrame)} ms after the page began loading (empty cache)`);

  const canvas = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { width: c.width, height: c.height, cssWidth: c.clientWidth, cssHeight: c.clientHeight };
  });
  check(canvas.cssWidth === view.width && canvas.cssHeight === view.height && canvas.width === 2 * view.width &&
        canvas.height === 2 * view.height, 'the canvas fills the page at the device pixel ratio', JSON.stringify(canvas));

  await page.waitForTimeout(2500);
  const title = await frameShot(game);
  fs.writeFileSync(path.join(out, 'title-frame.png'), title);
  await page.screenshot({ path: path.join(out, 'title.png') });
  const stats = await pixelStats(page, title);
  check(stats.width === canvas.width && stats.colours > 500 && stats.lit > 0.9, 'the title is drawn (the canvas is not blank)',
        `${stats.width} x ${stats.height}, ${stats.colours} colours, ${(stats.lit * 100).toFixed(1)} % lit`);
  check(await visible(page, 'banner'), 'the title shows the banner');

  const before = await audio(game);
  check(before && before.state !== 'running' && before.music === 'sounds/bg.mp3' && !before.sounding,
        'before any touch the page is silent and the title music waits', JSON.stringify(before));

  // A grown-up check stands before the store: a wrong answer opens nothing, the right one a new tab.
  await click(game, 65.9, 44);  // the title's rate button
  check(await waitForTrace(game, 'host', `openURL "https://play.google.com/store/apps/details?id=com.frostytreatstand.game"`) &&
        await visible(page, 'grownUp'), 'the rate button asks a grown-up first');
  await until(game, () => Module.frostyAudio.context.state === 'running' && Module.frostyAudio.music.source);
  const started = await audio(game);
  check(started.state === 'running' && started.sounding && started.music === 'sounds/bg.mp3',
        'the first touch starts the sound, with the title music from its beginning', JSON.stringify(started));
  // The answer is typed on the check's own keypad; a wrong one closes the check and opens nothing.
  const sum = async () => {
    const [, x, y] = /what is (\d+) \+ (\d+)\?/.exec(await page.textContent('[data-host="grownUp"] .host-message')) || [];
    return Number(x) + Number(y);
  };
  const answer = async (value) => {
    for (const digit of String(value)) await clickHost(game, 'grownUp', digit);
    await clickHost(game, 'grownUp', 'OK');
  };
  const right = await sum();
  const tabs = context.pages().length;
  await answer(right + 1);
  await hostShown(game, 'grownUp', false);
  await page.waitForTimeout(300);  // a tab would have opened by now
  check(right > 0 && context.pages().length === tabs && !(await visible(page, 'grownUp')),
        'a wrong answer closes the check and opens nothing', `${right} answered ${right + 1}`);
  await click(game, 65.9, 44);
  await page.waitForFunction(() => !document.querySelector('[data-host="grownUp"]').classList.contains('host-hidden'));
  const newTab = context.waitForEvent('page', { timeout: patience }).catch(() => null);
  await answer(await sum());
  const store = await newTab;
  if (store) await store.waitForLoadState().catch(() => {});
  check(store && store.url() === 'https://play.google.com/store/apps/details?id=com.frostytreatstand.game' &&
        (await store.evaluate(() => window.opener)) === null,
        'the right answer opens the store page in a new tab of its own', store ? store.url() : 'no new tab');
  if (store) await store.close();
  await page.bringToFront();

  // Play: the loading screen and its card, closed by the child, then the mixing station.
  await click(game, 121.69, 114);
  check(await waitForTrace(game, 'scene', 'LoadingScene'), 'play leads to the loading screen');
  check(await hostShown(game, 'interstitial'), 'the loading screen shows the treat-break card');
  await page.screenshot({ path: path.join(out, 'loading.png') });
  await clickHost(game, 'interstitial', 'On we go!');
  check(await waitForTrace(game, 'scene', 'MixtureScene'), 'closing the card goes on to the mixing station');
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(out, 'mixing.png') });
  const mixing = await pixelStats(page, await frameShot(game));
  check(mixing.colours > 500, 'the mixing station is drawn', `${mixing.colours} colours`);

  // Escape, then the browser's back, are the back key: the exit dialog, in the page.
  await page.keyboard.press('Escape');
  check(await hostShown(game, 'exit'), 'Escape opens the exit dialog');
  await clickHost(game, 'exit', 'Stay');
  const stayed = await frames(game);
  check(await hostShown(game, 'exit', false) && await until(game, (n) => window.frosty.frame() > n, stayed),
        'stay closes it and the game goes on');

  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const hiddenAt = await frames(game);
  await page.waitForTimeout(500);
  const stillHidden = await frames(game);
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const goesOn = await until(game, (n) => window.frosty.frame() > n + 5, stillHidden);
  check(stillHidden - hiddenAt <= 1 && goesOn, 'a hidden page stops the frames; shown again they go on',
        `frames ${hiddenAt} → ${stillHidden} hidden, then ${await frames(game)}`);

  await page.goBack();
  check(await hostShown(game, 'exit') && page.url().startsWith(server.url), "the browser's back opens the exit dialog and stays on the page");
  await clickHost(game, 'exit', 'Leave');
  await hostShown(game, 'goodbye');
  const leftAt = await frames(game);
  await page.waitForTimeout(400);
  const goodbye = await page.evaluate(() => ({
    note: (document.querySelector('[data-host="goodbye"]') || {}).textContent || '',
    canvasHidden: document.getElementById('canvas').classList.contains('host-hidden'),
    audio: Module.frostyAudio.context.state,
  }));
  check(/See you soon/.test(goodbye.note) && goodbye.canvasHidden && (await frames(game)) === leftAt && goodbye.audio === 'closed',
        'leave says goodbye: the canvas goes, the frames and the sound stop', JSON.stringify(goodbye));
  await page.screenshot({ path: path.join(out, 'goodbye.png') });

  check(game.errors.length === 0, 'no script error on the page', game.errors.join(' / '));
  check(outside.every((u) => u.startsWith('https://play.google.com/')), 'nothing but the store stand-in was asked for outside',
        outside.join(' '));
  fs.writeFileSync(path.join(out, 'console.txt'), game.console.join('\n') + '\n');
} finally {
  await chromium.close();
  server.stop();
}
finish();
