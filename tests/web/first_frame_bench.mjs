// first_frame_bench.mjs — how big the page is and how soon the title shows, in headless Chromium with an
// empty cache each time (a new profile per run). A measurement, not a test: it prints, it never fails
// on a number.
//   node tests/web/first_frame_bench.mjs [--site build/web/site] [--runs 5]
import fs from 'node:fs';
import path from 'node:path';
import { browser, openGame, options, serve, waitForTrace } from './harness.mjs';

const o = options();
const runs = Number(o.runs || 5);
const sizes = {};
for (const file of fs.readdirSync(o.site).sort()) sizes[file] = fs.statSync(path.join(o.site, file)).size;
const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
for (const [file, size] of Object.entries(sizes)) console.log(`${file.padEnd(24)} ${kib(size).padStart(10)}`);
console.log(`${'the whole page'.padEnd(24)} ${kib(Object.values(sizes).reduce((a, b) => a + b, 0)).padStart(10)}`);

const server = await serve(o.site);
const times = [];
try {
  for (let i = 0; i < runs; i++) {
    const chromium = await browser({ viewport: { width: 960, height: 640 }, deviceScaleFactor: 1 });
    const game = await openGame(chromium.context, server.url, 'trace=1');
    await waitForTrace(game, 'scene', 'MainScene', 15000);
    await game.page.waitForFunction(() => window.frosty.firstFrameMs !== null);
    const t = await game.page.evaluate(() => ({
      firstFrame: window.frosty.firstFrameMs,
      domContentLoaded: performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd,
    }));
    times.push(t.firstFrame);
    console.log(`run ${i + 1}: the title's first frame ${t.firstFrame.toFixed(0)} ms after navigation (page parsed at ${t.domContentLoaded.toFixed(0)} ms)`);
    await chromium.close();
  }
} finally {
  server.stop();
}
times.sort((a, b) => a - b);
console.log(`first frame: median ${times[Math.floor(times.length / 2)].toFixed(0)} ms, best ${times[0].toFixed(0)} ms, worst ${times[times.length - 1].toFixed(0)} ms over ${runs} runs`);
