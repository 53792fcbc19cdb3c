// first_frame_bench.mjs — how big the page is, how much a visit moves over the network and how soon the
// title shows, in headless Chromium: each run a new empty profile for the first visit, then a second
// visit in the same profile, served by the service worker's cache. A measurement, not a test: it prints,
// it never fails on a number.
//   node tests/web/first_frame_bench.mjs [--site build/web/site] [--runs 5]
import fs from 'node:fs';
import path from 'node:path';
import { browser, countBytes, openGame, options, serve, waitForTrace } from './harness.mjs';

const o = options();
const runs = Number(o.runs || 5);
const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
const built = JSON.parse(fs.readFileSync(path.join(o.site, 'build.json'), 'utf8'));
const size = (name) => (fs.existsSync(path.join(o.site, name)) ? fs.statSync(path.join(o.site, name)).size : 0);
let plain = 0, brotli = 0;
for (const name of ['index.html', 'service-worker.js', 'manifest.webmanifest', ...Object.values(built.files)].sort()) {
  const br = size(name + '.br') || size(name);
  plain += size(name);
  brotli += br;
  console.log(`${name.padEnd(40)} ${kib(size(name)).padStart(10)} ${kib(br).padStart(10)} brotli`);
}
console.log(`${'the whole site'.padEnd(40)} ${kib(plain).padStart(10)} ${kib(brotli).padStart(10)} brotli`);

const server = await serve(o.site);
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const cold = [], warm = [], firstBytes = [], secondBytes = [];
const firstFrame = async (game) => {
  await waitForTrace(game, 'scene', 'MainScene', 15000);
  await game.page.waitForFunction(() => window.frosty.firstFrameMs !== null);
  return game.page.evaluate(() => window.frosty.firstFrameMs);
};
try {
  for (let i = 0; i < runs; i++) {
    const chromium = await browser({ viewport: { width: 960, height: 640 }, deviceScaleFactor: 1 });
    const moved = countBytes(chromium.context);
    const first = await openGame(chromium.context, server.url, 'trace=1');
    cold.push(await firstFrame(first));
    await first.page.waitForFunction(() => window.frosty.offline === 'ready', null, { timeout: 30000 }).catch(() => {});
    await first.page.waitForTimeout(300);
    firstBytes.push(moved.bytes());
    await first.page.close();
    moved.reset();
    const second = await openGame(chromium.context, server.url, 'trace=1');
    warm.push(await firstFrame(second));
    await second.page.waitForTimeout(1500);  // the worker's look for a newer build belongs to the visit
    secondBytes.push(moved.bytes());
    console.log(`run ${i + 1}: first frame ${cold[i].toFixed(0)} ms with an empty cache, ${warm[i].toFixed(0)} ms from the worker's cache; ` +
                `${kib(firstBytes[i])} moved at the first visit, ${secondBytes[i]} bytes at the second`);
    await chromium.close();
  }
} finally {
  server.stop();
}
console.log(`first visit: ${kib(median(firstBytes))} moved (brotli; the page's downloads and the worker's cache together)`);
console.log(`second visit: ${median(secondBytes)} bytes moved`);
console.log(`first frame: median ${median(cold).toFixed(0)} ms with an empty cache, ${median(warm).toFixed(0)} ms from the worker's cache ` +
            `(ratio ${(median(warm) / median(cold)).toFixed(2)}) over ${runs} runs`);
