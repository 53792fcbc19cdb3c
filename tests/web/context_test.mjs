// context_test.mjs — the browser takes the page's WebGL context away and gives it back (WEBGL_lose_context),
// at the machine station and at the eating table after two bites: the game plays on while it is gone, and
// the frame after the return equals the frame the same script gives with no loss. A context that is not
// given back ends in a plain-words message whose button reloads the game.
//   node tests/web/context_test.mjs [--site build/web/site] [--out build/web/out]
import fs from 'node:fs';
import path from 'node:path';
import { browser, check, finish, frameShot, openGame, options, patience, parseTrace, pixelStats, serve, sourceDir, waitForTrace } from './harness.mjs';
import { playScript } from './scripted_run.mjs';

const o = options();
const out = path.join(o.out, 'context');
fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });
const server = await serve(o.site);
const chromium = await browser({ viewport: { width: 960, height: 640 }, deviceScaleFactor: 1 });
const { context } = chromium;

// Each script is cut after a line: the loss comes there, a quarter second of play goes by without a
// context, it comes back, the frame is taken, and the rest of the script plays.
const cases = [
  { name: 'the machine station', script: 'tests/e2e/machine_cone.txt', cut: 13, query: 'start=PreparationScene&set=fruitSelect%3D3' },
  { name: 'the eating table after two bites', script: 'tests/e2e/eating_cone.txt', cut: 8,
    query: 'start=EatingScene&set=coneclick%3Dtrue&set=coneSelect%3D2&set=fruitSelect%3D3' },
];
const compared = ['scene', 'music', 'effect', 'stop-effects', 'host', 'exit', 'state'];
const story = (game) => parseTrace(game.trace).filter((e) => compared.includes(e.kind)).map((e) => e.line);
// Waits (up to 5 s) for the engine's log line on the console.
const said = async (game, text) => {
  for (let i = 0; i < 100; i++) {
    if (game.console.some((line) => line.includes(text))) return true;
    await game.page.waitForTimeout(50);
  }
  return false;
};
const lose = (page) => page.evaluate(() => {
  const gl = document.getElementById('canvas').getContext(window.frosty.webgl2 ? 'webgl2' : 'webgl');
  window.loseContext = gl.getExtension('WEBGL_lose_context');
  window.loseContext.loseContext();
});

try {
  for (const c of cases) {
    const lines = fs.readFileSync(path.join(sourceDir, c.script), 'utf8').split('\n');
    const before = lines.slice(0, c.cut).join('\n') + '\n';
    // The page's card is closed by its button, not told closed ahead: the rest plays up to the card.
    const after = lines.slice(c.cut).filter((l) => !/^host /.test(l)).join('\n') + '\n';
    const tag = c.name.replace(/\W+/g, '-');
    const run = async (withLoss) => {
      const game = await openGame(context, server.url, `drive&mute&${c.query}`);
      await playScript(game, before, path.join(out, tag));
      let lost = true, back = true;
      if (withLoss) {
        await lose(game.page);
        lost = await said(game, 'graphics context lost');
      }
      await playScript(game, 'wait 0.25\n', out);
      if (withLoss) {
        await game.page.evaluate(() => window.loseContext.restoreContext());
        back = await said(game, 'graphics context restored');
      }
      const shot = await frameShot(game);
      fs.writeFileSync(path.join(out, `${tag}-${withLoss ? 'after-the-return' : 'no-loss'}.png`), shot);
      await playScript(game, after, path.join(out, tag));
      await game.page.close();
      return { game, shot, lost, back };
    };
    const plain = await run(false);
    const lossy = await run(true);
    check(lossy.lost && lossy.back, `${c.name}: the context goes and comes back`, lossy.game.console.filter((l) => /graphics context/.test(l)).join(' / '));
    const page = await context.newPage();
    const diff = await pixelStats(page, lossy.shot, plain.shot);
    await page.close();
    check(diff.compared === undefined && diff.meanDifference < 2 && diff.over8 < 0.02 && diff.colours > 500,
          `${c.name}: the frame after the return is the frame with no loss`,
          diff.compared || `mean difference ${diff.meanDifference.toFixed(3)}, ${(diff.over8 * 100).toFixed(3)} % by more than 8, ${diff.colours} colours`);
    const a = story(plain.game), b = story(lossy.game);
    check(a.length > 0 && a.join('\n') === b.join('\n'), `${c.name}: play goes on through the loss as it would have (${a.length} lines of scenes, sounds, host calls and order state)`,
          a.join('\n') === b.join('\n') ? '' : `first difference at line ${a.findIndex((l, i) => l !== b[i]) + 1}`);
    check(plain.game.errors.length === 0 && lossy.game.errors.length === 0, `${c.name}: no script error`,
          [...plain.game.errors, ...lossy.game.errors].join(' / '));
  }

  // Not given back: after 10 s of the page being shown the page says so; its button reloads the game.
  const game = await openGame(context, server.url, 'mute');
  const { page } = game;
  await waitForTrace(game, 'scene', 'MainScene');
  await lose(page);
  const told = await page.waitForFunction(() => {
    const card = document.getElementById('problem');
    return !card.classList.contains('host-hidden') && card.getAttribute('data-problem') === 'contextLost';
  }, null, { timeout: patience }).then(() => true, () => false);
  const message = await page.evaluate(() => ({
    text: document.querySelector('#problem .host-message').textContent,
    button: document.querySelector('#problem button').textContent,
  }));
  await page.screenshot({ path: path.join(out, 'not-given-back.png') });
  check(told && /did not give it back/.test(message.text) && message.button === 'Reload',
        'a context not given back: the page says so in plain words, with a button that reloads', JSON.stringify(message));
  game.trace.length = 0;
  await page.click('#problem button');
  check(await waitForTrace(game, 'scene', 'MainScene'), 'the reload starts the game again');
} finally {
  await chromium.close();
  server.stop();
}
finish();
