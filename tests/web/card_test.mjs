// card_test.mjs — the page's treat break card left up by the child: the loading screen's countdown runs
// out, the mixing station comes, and the card goes with its screen, so the first tap on the basket opens
// the fruit list. Driven (exactly 1/60 s a frame), so the 12 s countdown takes no real time.
//   node tests/web/card_test.mjs [--site build/web/site]
import { browser, check, finish, openGame, options, parseTrace, serve } from './harness.mjs';
import { playScript } from './scripted_run.mjs';

const o = options();
const server = await serve(o.site);
const chromium = await browser({ viewport: { width: 960, height: 640 }, deviceScaleFactor: 1 });
const cardShown = (game) => game.page.evaluate(() => {
  const e = document.querySelector('[data-host="interstitial"]');
  return !!e && !e.classList.contains('host-hidden');
});
const traced = (game, kind, detail) => parseTrace(game.trace).some((e) => e.kind === kind && e.detail === detail);
try {
  const game = await openGame(chromium.context, server.url, 'drive&start=LoadingScene');
  await playScript(game, 'wait 1\n');
  check(await cardShown(game), 'the loading screen shows its card');
  await playScript(game, 'wait 12\n');  // the countdown runs out with the card still up
  check(traced(game, 'scene', 'MixtureScene'), 'the countdown leads on to the mixing station');
  check(!(await cardShown(game)), 'the card went with its loading screen');
  await playScript(game, 'wait 0.5\ntap 90 150\nwait 0.2\n');
  check(traced(game, 'log', 'cCount 1'), 'the first tap on the basket reaches the station', game.errors.join(' / '));
} finally {
  await chromium.close();
  server.stop();
}
finish();
