// frame_bench.mjs — every frame of a whole treat in headless Chromium, timed inside the page, beside the
// desktop's bench/frame_bench. A measurement, not a test: it prints, it never fails on a number.
//   node tests/web/frame_bench.mjs [--site build/web/site] [--script tests/e2e/whole_treat.txt]
//
// The treat is the trace test's (tests/e2e/whole_treat.txt), its shots left out: the page's host card is
// real and is closed with its button once it shows, which that script waits for; bench/whole_treat.txt
// answers the host before the card is up, as only the desktop's recording host can.
// The page is driven (?drive): the script's frames run at exact 1/60 s steps, its taps are real browser
// input. Each frame's time is what the page spends on it: the touch and key handlers since the frame
// before (a tap that builds the next screen, the screenshot's), the step and the drawing, and the wait
// for the GPU process (SwiftShader here) to finish it, as glFinish puts llvmpipe's work in the
// desktop's: a one-pixel readPixels, since Chromium's WebGL finish() does not wait. The printed "goal" rows are gathered by bench/goals.sh.
import fs from 'node:fs';
import path from 'node:path';
import { browser, openGame, options, serve, sourceDir } from './harness.mjs';
import { playScript } from './scripted_run.mjs';

const o = options();
const scriptPath = path.resolve(sourceDir, o.script || 'tests/e2e/whole_treat.txt');
// Without its shots: taking them writes files, and they are no part of playing.
const scriptText = fs.readFileSync(scriptPath, 'utf8').split('\n').filter((line) => !/^\s*shot\b/.test(line)).join('\n');
const budget = 1000 / 60;

const server = await serve(o.site);
const chromium = await browser({ viewport: { width: 960, height: 640 }, deviceScaleFactor: 1 });
let frames;
try {
  const game = await openGame(chromium.context, server.url, 'drive&mute&trace=0');
  const problem = await game.page.evaluate(() => window.frosty.problem);
  if (problem || game.errors.length) throw new Error(`the page did not start: ${problem || game.errors.join(' / ')}`);
  await game.page.evaluate(() => {
    const frosty = window.frosty;
    const canvas = document.getElementById('canvas');
    const gl = canvas.getContext(frosty.webgl2 ? 'webgl2' : 'webgl');
    const pixel = new Uint8Array(4);
    let input = 0;
    // The input handlers' time: from the event reaching the window (capture, before the page's
    // listeners) to its leaving it (bubbling, after them).
    let began = 0;
    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'keyup']) {
      window.addEventListener(type, () => { began = performance.now(); }, { capture: true });
      window.addEventListener(type, () => { input += performance.now() - began; });
    }
    const scene = () => Module.ccall('frosty_web_running_scene', 'string', [], []);
    frosty.timed = [];
    frosty.runFrames = (n) => {
      for (let i = 0; i < n; i++) {
        const start = performance.now();
        Module._frosty_web_run_frames(1);
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
        const took = performance.now() - start + input;
        frosty.timed.push({ ms: took, input, transition: Module._frosty_web_in_transition() === 1, screen: scene() });
        input = 0;
      }
    };
  });
  const started = Date.now();
  await playScript(game, scriptText, o.out);
  frames = await game.page.evaluate(() => window.frosty.timed);
  console.log(`web frame: ${path.relative(sourceDir, scriptPath)} played in ${((Date.now() - started) / 1000).toFixed(0)} s `
              + `of real time, headless Chromium (SwiftShader), ${frames.length} frames, each timed in the page`);
} finally {
  await chromium.close();
  server.stop();
}

// --- the figures, as the desktop bench reads them --------------------------------------------------------
const median = (values) => {
  if (!values.length) return 0;
  const s = [...values].sort((a, b) => a - b);
  const n = s.length;
  return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
};
// A change of screen begins in the frame before its first drawn one (the tap's handler builds the next
// screen there): that frame is a first visit's or a revisit's, neither steady nor a change.
let lastSteady = frames.length ? frames[0].screen : '';
frames.forEach((f, i) => {
  const next = frames[i + 1];
  f.switchBegan = !f.transition && next !== undefined && (next.transition || next.screen !== f.screen);
  if (f.transition) f.from = lastSteady;
  else if (!f.switchBegan) lastSteady = f.screen;
});
const steadyOf = {};
for (const f of frames) if (!f.transition && !f.switchBegan) (steadyOf[f.screen] ||= []).push(f.ms);
console.log(`  ${'screen (steady)'.padEnd(20)} ${'frames'.padStart(7)} ${'median ms'.padStart(10)} ${'worst ms'.padStart(10)}`);
for (const [screen, t] of Object.entries(steadyOf).sort())
  console.log(`  ${screen.padEnd(20)} ${String(t.length).padStart(7)} ${median(t).toFixed(2).padStart(10)} ${Math.max(...t).toFixed(2).padStart(10)}`);
const changes = {};
for (const f of frames) if (f.transition) (changes[`${f.from} > ${f.screen}`] ||= { from: f.from, to: f.screen, t: [] }).t.push(f.ms);
console.log(`  ${'change of screen'.padEnd(40)} ${'frames'.padStart(7)} ${'median ms'.padStart(10)} ${'steady of both'.padStart(14)} ${'ratio'.padStart(7)} ${'worst ms'.padStart(9)}`);
let worstChange = { ratio: 0 };
for (const [name, c] of Object.entries(changes).sort()) {
  const both = median([...(steadyOf[c.from] || []), ...(steadyOf[c.to] || [])]);
  const ratio = median(c.t) / both;
  if (ratio > worstChange.ratio) worstChange = { ratio, name, ms: median(c.t), both };
  console.log(`  ${name.padEnd(40)} ${String(c.t.length).padStart(7)} ${median(c.t).toFixed(2).padStart(10)} ${both.toFixed(2).padStart(14)} ${ratio.toFixed(2).padStart(7)} ${Math.max(...c.t).toFixed(2).padStart(9)}`);
}
const steady = frames.filter((f) => !f.transition && !f.switchBegan).map((f) => f.ms);
const change = frames.filter((f) => f.transition).map((f) => f.ms);
const worstIndex = frames.reduce((w, f, i) => (f.ms > frames[w].ms ? i : w), 0);
const worst = frames[worstIndex];
const what = (f) => (f.switchBegan ? `builds the screen after ${f.screen}` : f.transition ? `change ${f.from} > ${f.screen}` : `on ${f.screen}`);
const over = frames.filter((f) => f.ms > budget);
const handled = frames.filter((f) => f.input > 0);
console.log(`  input handlers ran in ${handled.length} frames, ${handled.reduce((a, f) => a + f.input, 0).toFixed(1)} ms in all, `
            + `at most ${Math.max(0, ...handled.map((f) => f.input)).toFixed(2)} ms in one frame`);
console.log(`  whole treat: ${frames.length} frames; steady median ${median(steady).toFixed(2)} ms, change-of-screen median `
            + `${median(change).toFixed(2)} ms (${change.length} frames), worst ${worst.ms.toFixed(2)} ms (frame ${worstIndex}, `
            + `${what(worst)}, ${worst.input.toFixed(2)} ms of it input), over 16.7 ms: ${over.length}`);

const row = (key, goal, measured, figure, atMost) => {
  const whole = Number.isInteger(figure) && Number.isInteger(atMost);
  console.log(`goal ${key} | ${goal} | ${measured} | **${whole ? figure : figure.toFixed(2)}** (at most ${atMost}) | `
              + `${figure <= atMost ? 'met' : '**not met**'} |`);
};
row('web-change', 'Web: change-of-screen frames / steady median of the same two screens (the worst change)',
    `headless Chromium, SwiftShader; ${change.length} change frames; worst ${worstChange.name}: ${worstChange.ms.toFixed(2)} ms against ${worstChange.both.toFixed(2)} ms`,
    worstChange.ratio, 1.3);
row('web-worst', 'Web: whole treat, every frame: worst frame / steady median',
    `${frames.length} frames; steady median ${median(steady).toFixed(2)} ms, worst ${worst.ms.toFixed(2)} ms (frame ${worstIndex}, ${what(worst)})`,
    worst.ms / median(steady), 2);
row('web-over', 'Web: whole treat, every frame: frames over 16.7 ms', `${frames.length} frames, first visits and the screenshot included`,
    over.length, 0);
