// phone_test.mjs — what phones and tablets do to the page: held upright it shows the turn picture and the
// game waits behind it; the page's cards fit every screen from 320 to 2560 pixels; keys typed in them
// reach no part of the game; a hidden page, or another tab of the game sounding, silences this one.
//   node tests/web/phone_test.mjs [--site build/web/site] [--out build/web/out]
import fs from 'node:fs';
import path from 'node:path';
import { browser, check, finish, frameShot, openGame, options, patience, parseTrace, pixelStats, serve, toPage, waitForTrace } from './harness.mjs';

const o = options();
const out = path.join(o.out, 'phone');
fs.mkdirSync(out, { recursive: true });
const server = await serve(o.site);
const frames = (page) => page.evaluate(() => window.frosty.frame());
const audioState = (page) => page.evaluate(() => Module.frostyAudio && Module.frostyAudio.context.state);
const until = (page, fn, arg, timeout = patience) => page.waitForFunction(fn, arg, { timeout }).then(() => true, () => false);
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

// The grown-up check, opened the child's way in a driven page: a tap on the title's rate button.
const askGrownUp = async (page) => {
  const p = await toPage(page, 65.9, 44);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.evaluate(() => window.frosty.runFrames(1));
  await page.mouse.up();
  await until(page, () => !document.querySelector('[data-host="grownUp"]').classList.contains('host-hidden'));
};

// --- held upright on a phone: the turn picture; turned, the game carries on where it stood --------------
{
  const phone = await browser({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  try {
    const game = await openGame(phone.context, server.url);
    const { page } = game;
    const turn = await until(page, () => !document.getElementById('turn').classList.contains('host-hidden'));
    await page.screenshot({ path: path.join(out, 'upright-390x844.png') });
    const linesBefore = game.trace.length;
    const stoppedAt = await frames(page);
    // The child taps where the play button is, and again: nothing reaches the game.
    for (let i = 0; i < 3; i++) {
      const p = await toPage(page, 121.69, 114);
      await page.touchscreen.tap(p.x, p.y);
      await page.waitForTimeout(150);
    }
    await page.waitForTimeout(500);
    const held = { frames: (await frames(page)) - stoppedAt, lines: game.trace.slice(linesBefore), audio: await audioState(page) };
    check(turn && held.frames <= 1 && held.lines.length === 0 && held.audio !== 'running',
          'upright at 390 x 844 the turn picture shows, the game waits (no frames, no sound) and no touch reaches it',
          `turn ${turn}, ${held.frames} frames, trace ${JSON.stringify(held.lines)}, audio ${held.audio}`);

    await page.setViewportSize({ width: 844, height: 390 });
    const gone = await until(page, () => document.getElementById('turn').classList.contains('host-hidden'));
    const goesOn = await until(page, (n) => window.frosty.frame() > n + 10, stoppedAt);
    await page.waitForTimeout(800);
    await page.screenshot({ path: path.join(out, 'turned-844x390.png') });
    const scenes = parseTrace(game.trace).filter((e) => e.kind === 'scene').map((e) => e.detail);
    check(gone && goesOn && scenes.join() === 'MainScene', 'turned to 844 x 390 the game carries on where it stood',
          `turn hidden ${gone}, frames go on ${goesOn}, scenes ${scenes.join(' → ')}`);
    const p = await toPage(page, 121.69, 114);
    await page.touchscreen.tap(p.x, p.y);
    check(await waitForTrace(game, 'scene', 'LoadingScene'), 'and a tap on play now reaches it');
    check(game.errors.length === 0, 'no script error on the phone', game.errors.join(' / '));
  } finally {
    await phone.close();
  }
}

// --- the page's cards at a small phone, a phone on its side and a large screen ---------------------------
const chromium = await browser({ viewport: { width: 960, height: 640 }, deviceScaleFactor: 1 });
const { context } = chromium;
try {
  const game = await openGame(context, server.url, 'drive&mute');
  const { page } = game;
  await page.evaluate(() => window.frosty.runFrames(30));
  // Every text box and button of what is shown: inside its box, its box inside the panel and the screen.
  const measure = () => page.evaluate(() => {
    const faults = [];
    const view = { width: window.innerWidth, height: window.innerHeight };
    const inside = (r, box) => r.left >= box.left - 1 && r.right <= box.right + 1 && r.top >= box.top - 1 && r.bottom <= box.bottom + 1;
    const shown = [...document.querySelectorAll('.host-card, .page-card, .host-banner')].filter((e) => getComputedStyle(e).display !== 'none');
    let buttons = 0;
    for (const card of shown) {
      const name = card.getAttribute('data-host') || card.getAttribute('data-problem') || card.id;
      const panel = card.querySelector('.host-panel') || card;
      const box = panel.getBoundingClientRect();
      if (!inside(box, { left: 0, top: 0, right: view.width, bottom: view.height })) faults.push(`${name}: panel off the screen`);
      if (panel.scrollHeight > panel.clientHeight + 1 || panel.scrollWidth > panel.clientWidth + 1) faults.push(`${name}: panel overflows`);
      for (const e of [panel, ...panel.querySelectorAll('h2, p, button, output')]) {
        if (!e.textContent.trim()) continue;
        if (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1) faults.push(`${name}: "${e.textContent.slice(0, 20)}" spills`);
        if (e !== panel && !inside(e.getBoundingClientRect(), box)) faults.push(`${name}: "${e.textContent.slice(0, 20)}" outside its panel`);
        if (e.tagName === 'BUTTON') {
          buttons++;
          const h = e.getBoundingClientRect().height;
          if (h < 48) faults.push(`${name}: button "${e.textContent}" ${h.toFixed(1)} px tall`);
        }
      }
    }
    return { faults, cards: shown.length, buttons };
  });
  const host = (name, shown) => page.evaluate(([n, s]) => Module.frostyHost.show(Module.frostyHost.parts[n], s), [name, shown]);
  await askGrownUp(page);
  await host('grownUp', false);
  for (const size of [{ width: 320, height: 568 }, { width: 844, height: 390 }, { width: 2560, height: 1440 }]) {
    await page.setViewportSize(size);
    const tag = `${size.width}x${size.height}`;
    const faults = [];
    let buttons = 0;
    for (const name of ['banner', 'interstitial', 'exit', 'grownUp']) {
      if (name !== 'banner') await host(name, true);
      await page.evaluate(() => window.dispatchEvent(new Event('resize')));
      await page.waitForTimeout(50);
      const m = await measure();
      faults.push(...m.faults);
      buttons += m.buttons;
      await page.screenshot({ path: path.join(out, `${name}-${tag}.png`) });
      if (name !== 'banner') await host(name, false);
    }
    for (const kind of ['download', 'noWebGL', 'storage']) {
      await page.evaluate((k) => window.frosty.sayProblem(k), kind);
      const m = await measure();
      faults.push(...m.faults);
      buttons += m.buttons;
      await page.screenshot({ path: path.join(out, `problem-${kind}-${tag}.png`) });
      await page.evaluate(() => { document.getElementById('problem').classList.add('host-hidden'); window.frosty.problem = null; });
    }
    check(faults.length === 0 && buttons >= 19, `at ${tag} the page's cards keep their text inside their boxes and their buttons 48 px tall`,
          faults.join('; ') || `${buttons} buttons`);
  }
  await page.setViewportSize({ width: 960, height: 640 });
  await page.close();

  // --- keys typed in the grown-up check and the page's dialogs reach no part of the game -------------------
  const title = await openGame(context, server.url, 'drive&mute');
  const t = title.page;
  await t.evaluate(() => window.frosty.runFrames(30));
  await askGrownUp(t);
  const before = await frameShot(title);
  const linesBefore = title.trace.length;
  for (const key of ['Tab', 'Tab', 'Enter', '1', 'Backspace', 'Space', 'a', 'Shift+Tab', 'ArrowLeft', 'Escape']) await t.keyboard.press(key);
  const closed = await until(t, () => document.querySelector('[data-host="grownUp"]').classList.contains('host-hidden'));
  const after = await frameShot(title);
  const diff = await pixelStats(t, after, before);
  check(closed && diff.maxDifference === 0 && title.trace.length === linesBefore,
        'keys typed in the grown-up check reach no part of the game (the title shows no exit popup), and Escape closes it',
        `closed ${closed}, frame difference at most ${diff.maxDifference}, new trace ${JSON.stringify(title.trace.slice(linesBefore))}`);
  await t.keyboard.press('Tab');
  await t.evaluate(() => window.frosty.runFrames(1));
  const popup = await pixelStats(t, await frameShot(title), before);
  check(popup.maxDifference > 0, 'with the check closed, a key is the game\'s again (the title opens its exit popup)');
  await t.close();

  const station = await openGame(context, server.url, 'drive&mute&start=MixtureScene');
  const s = station.page;
  await s.evaluate(() => window.frosty.runFrames(30));
  const backs = () => station.trace.filter((l) => / log You pressed back button$/.test(l)).length;
  await s.keyboard.press('Escape');
  const opened = await until(s, () => !document.querySelector('[data-host="exit"]').classList.contains('host-hidden'));
  const focus = await s.evaluate(() => document.activeElement && document.activeElement.textContent);
  check(opened && focus === 'Stay', 'the exit dialog opens with Stay focused', `focused: ${focus}`);
  const backsOpen = backs();
  for (const key of ['Tab', 'x', '6', 'Tab', 'Shift+Tab', 'Escape']) await s.keyboard.press(key);
  const stayed = await until(s, () => document.querySelector('[data-host="exit"]').classList.contains('host-hidden'));
  await s.evaluate(() => window.frosty.runFrames(5));
  await s.waitForTimeout(300);  // a line the game printed would be here by now
  check(stayed && backs() === backsOpen, "keys typed in the exit dialog reach no part of the game, and Escape is its way back",
        `closed ${stayed}, back-key lines ${backsOpen} → ${backs()}`);
  await s.keyboard.press('Enter');
  for (let i = 0; i < 40 && backs() === backsOpen; i++) await s.waitForTimeout(50);  // the console line's way back
  check(backs() === backsOpen + 1, 'closed, the keys are the game\'s again', `back-key lines ${backs()}`);
  await s.keyboard.press('Escape');
  await until(s, () => !document.querySelector('[data-host="exit"]').classList.contains('host-hidden'));
  await s.keyboard.press('Escape');
  await s.keyboard.press('Enter');
  await s.evaluate(() => window.frosty.runFrames(5));
  const playing = await s.evaluate(() => ({ frame: window.frosty.frame(), exit: !document.querySelector('[data-host="exit"]').classList.contains('host-hidden'),
    goodbye: !!document.querySelector('[data-host="goodbye"]') }));
  check(!playing.exit && !playing.goodbye, 'Escape then Enter keeps the child playing', JSON.stringify(playing));
  await s.close();

  // --- a hidden page is silent; two pages never sound at once ------------------------------------------------
  const first = await openGame(context, server.url);
  const a = first.page;
  await waitForTrace(first, 'scene', 'MainScene');
  await a.mouse.click(480, 600);  // the first touch, on the title's sky: sound on
  const running = await until(a, () => Module.frostyAudio.context.state === 'running');
  await setHidden(a, true);
  const suspended = await until(a, () => Module.frostyAudio.context.state === 'suspended');
  await setHidden(a, false);
  const back = await until(a, () => Module.frostyAudio.context.state === 'running');
  check(running && suspended && back, 'the page hidden suspends its audio context; shown, it runs again',
        `running ${running}, hidden: suspended ${suspended}, shown: running ${back}`);
  const second = await openGame(context, server.url);
  await waitForTrace(second, 'scene', 'MainScene');
  await second.page.mouse.click(480, 600);
  const secondSounds = await until(second.page, () => Module.frostyAudio.context.state === 'running');
  const firstQuiet = await until(a, () => Module.frostyAudio.context.state === 'suspended');
  check(secondSounds && firstQuiet, 'a second tab of the game that starts sounding silences the first',
        `second ${await audioState(second.page)}, first ${await audioState(a)}`);
  check([first, second, game, title, station].every((g) => g.errors.length === 0), 'no script error on the pages',
        [first, second, game, title, station].flatMap((g) => g.errors).join(' / '));
} finally {
  await chromium.close();
  server.stop();
}
finish();
