// trace_test.mjs — the same scripted run in the browser and in the desktop's headless program: their
// traces must agree on scenes, sounds and host calls, frame for frame, and their pictures must look alike.
//   node tests/web/trace_test.mjs --script tests/e2e/title_to_mixing.txt --desktop build/release/desktop/frosty-treat-stand
//       [--phone 844x390]   a phone on its side, played with a finger: the trace is compared, the page's
//                           screenshots are kept for looking at (the frames are another size than the desktop's)
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { browser, check, finish, openGame, options, parseTrace, pixelStats, serve, sourceDir } from './harness.mjs';
import { playScript } from './scripted_run.mjs';

const o = options();
const scriptPath = path.resolve(sourceDir, o.script || 'tests/e2e/title_to_mixing.txt');
const scriptText = fs.readFileSync(scriptPath, 'utf8');
const phone = o.phone ? o.phone.split('x').map(Number) : null;
const name = path.basename(scriptPath, '.txt') + (phone ? `-phone-${o.phone}` : '');
const out = path.join(o.out, name);
fs.rmSync(out, { recursive: true, force: true });
// The run's start and settings, as the script's header gives them to the desktop program.
const flags = (o.flags || '').split(' ').filter(Boolean);
const query = ['drive'];
for (let i = 0; i < flags.length; i += 2) query.push(`${flags[i].replace(/^--/, '')}=${encodeURIComponent(flags[i + 1])}`);

// --- the desktop ---------------------------------------------------------------------------------------
const desktop = path.resolve(o.desktop || path.join(sourceDir, 'build', 'release', 'desktop', 'frosty-treat-stand'));
if (!fs.existsSync(desktop)) {
  check(false, 'the desktop program is built', `${desktop} is missing: build the release preset first`);
  finish();
  process.exit();
}
fs.mkdirSync(path.join(out, 'desktop'), { recursive: true });
const dataDir = path.join(out, 'desktop', 'data');
const run = spawnSync(desktop, ['--headless', '--trace', '--script', scriptPath, '--data-dir', dataDir, ...flags],
                      { cwd: path.join(out, 'desktop'), encoding: 'utf8', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
check(run.status === 0, 'the desktop headless run ends well', `status ${run.status} ${run.stderr.trim().split('\n').slice(-2).join(' / ')}`);
const desktopTrace = run.stdout.split('\n').filter(Boolean);
fs.writeFileSync(path.join(out, 'desktop.trace'), desktopTrace.join('\n') + '\n');

// --- the browser ---------------------------------------------------------------------------------------
const server = await serve(o.site);
const chromium = await browser(phone
  ? { viewport: { width: phone[0], height: phone[1] }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }
  : { viewport: { width: 960, height: 640 }, deviceScaleFactor: 1 });
let browserTrace = [];
let shots = [];
try {
  const game = await openGame(chromium.context, server.url, query.join('&'));
  // What the game writes into its data folder on the desktop, the page offers as a download.
  const downloads = [];
  game.page.on('download', (download) => downloads.push(download));
  check(!game.errors.length && !(await game.page.evaluate(() => window.frosty.problem)), 'the driven page starts',
        game.errors.join(' / '));
  const started = Date.now();
  shots = await playScript(game, scriptText, path.join(out, 'browser'), { touch: !!phone });
  console.log(`     ${name}: played in ${((Date.now() - started) / 1000).toFixed(1)} s of real time`);
  browserTrace = game.trace;
  fs.writeFileSync(path.join(out, 'browser.trace'), browserTrace.join('\n') + '\n');

  // --- the comparison ----------------------------------------------------------------------------------
  const compared = ['scene', 'music', 'effect', 'stop-effects', 'host', 'exit'];
  const pick = (lines) => parseTrace(lines).filter((e) => compared.includes(e.kind)).map((e) => e.line);
  const a = pick(desktopTrace), b = pick(browserTrace);
  let firstDifference = -1;
  for (let i = 0; i < Math.max(a.length, b.length); i++) if (a[i] !== b[i]) { firstDifference = i; break; }
  check(a.length > 0 && firstDifference < 0, `${name}: scenes, sounds and host calls agree line for line (${a.length} lines)`,
        firstDifference < 0 ? '' : `line ${firstDifference + 1}: desktop "${a[firstDifference]}", browser "${b[firstDifference]}"`);
  const scenes = (lines) => parseTrace(lines).filter((e) => e.kind === 'scene').map((e) => e.detail).join(' → ');
  console.log(`     scenes: ${scenes(browserTrace)}`);
  const whole = desktopTrace.join('\n') === browserTrace.join('\n');
  console.log(`     the whole trace (log and state lines too) ${whole ? 'is the same' : 'differs'}: ` +
              `${desktopTrace.length} desktop lines, ${browserTrace.length} browser lines`);

  const written = fs.existsSync(dataDir) ? fs.readdirSync(dataDir).sort() : [];
  if (written.length) {
    await game.page.waitForTimeout(500);
    const offered = [];
    for (const download of downloads) {
      const file = path.join(out, 'browser', 'downloads', download.suggestedFilename());
      fs.mkdirSync(path.dirname(file), { recursive: true });
      await download.saveAs(file);
      offered.push(download.suggestedFilename());
    }
    const pictures = [];
    for (const name of written.filter((n) => n.endsWith('.png') && offered.includes(n))) {
      const s = await pixelStats(game.page, fs.readFileSync(path.join(out, 'browser', 'downloads', name)),
                                 fs.readFileSync(path.join(dataDir, name)));
      pictures.push(`${name} ${s.width} x ${s.height}` + (s.compared ? `, ${s.compared}` : `, mean difference ${s.meanDifference.toFixed(3)}`));
    }
    check(JSON.stringify([...new Set(offered)].sort()) === JSON.stringify(written),
          `${name}: what the desktop saves in its data folder, the page offers as downloads`,
          `desktop wrote ${written.join(', ')}; the page offered ${offered.join(', ') || 'nothing'}; ${pictures.join('; ')}`);
  }

  for (const shot of phone ? [] : shots) {
    const desktopShot = path.join(out, 'desktop', shot);
    const browserShot = path.join(out, 'browser', shot);
    if (!fs.existsSync(desktopShot)) continue;  // a desktop without offscreen GL takes no pictures
    const stats = await pixelStats(game.page, fs.readFileSync(browserShot), fs.readFileSync(desktopShot));
    // Text is drawn by a different rasteriser (stb_truetype, not FreeType) and the GL is SwiftShader,
    // not llvmpipe: edges may differ a little, the picture may not.
    const alike = stats.compared === undefined && stats.meanDifference < 2 && stats.over8 < 0.02;
    check(alike, `${shot}: the browser's frame looks like the desktop's`,
          stats.compared || `mean difference ${stats.meanDifference.toFixed(3)}, ${(stats.differing * 100).toFixed(2)} % of pixels differ, ` +
          `${(stats.over8 * 100).toFixed(3)} % by more than 8, at most ${stats.maxDifference}`);
  }
} finally {
  await chromium.close();
  server.stop();
}
finish();
