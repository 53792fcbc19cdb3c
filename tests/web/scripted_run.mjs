// scripted_run.mjs — a headless script (engine/platform/headless/script.h) played in a driven page: the
// page's own parser reads it, the page steps exactly 1/60 s a frame when told, and every touch and key
// is real browser input (Playwright's mouse and keyboard) reaching the canvas's event handlers, just as
// the headless program feeds its touches between frames.
import fs from 'node:fs';
import path from 'node:path';
import { frameShot, toPage } from './harness.mjs';

export async function playScript(game, scriptText, outDir) {
  const { page } = game;
  const script = await page.evaluate((text) => window.frosty.parseScript(text), scriptText);
  if (script.error) throw new Error(`script: ${script.error}`);
  const frames = (n) => page.evaluate((count) => window.frosty.runFrames(count), n);
  const at = (x, y) => toPage(page, x, y);
  const shots = [];
  for (const c of script.commands) {
    const n = c.numbers;
    switch (c.kind) {
      case 'wait': await frames(c.frames); break;
      case 'down': { const p = await at(n[0], n[1]); await page.mouse.move(p.x, p.y); await page.mouse.down(); break; }
      case 'move': { const p = await at(n[0], n[1]); await page.mouse.move(p.x, p.y); break; }
      case 'up': { const p = await at(n[0], n[1]); await page.mouse.move(p.x, p.y); await page.mouse.up(); break; }
      case 'cancel':
        await page.evaluate(() => document.getElementById('canvas').dispatchEvent(
          new PointerEvent('pointercancel', { pointerId: 1, pointerType: 'mouse', bubbles: true })));
        break;
      case 'tap': {
        const p = await at(n[0], n[1]);
        await page.mouse.move(p.x, p.y);
        await page.mouse.down();
        await frames(1);
        await page.mouse.up();
        break;
      }
      case 'drag': {
        const from = await at(n[0], n[1]);
        const to = await at(n[2], n[3]);
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        for (let i = 1; i <= c.frames; i++) {
          await frames(1);
          const t = i / c.frames;
          await page.mouse.move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        }
        await page.mouse.up();
        break;
      }
      case 'key':
        if (n[0] !== 6) throw new Error(`script line ${c.line}: the page sends only the back key (6) as a key`);
        await page.keyboard.press('Escape');
        break;
      case 'background': await page.evaluate(() => window.frosty.setHidden(true)); break;
      case 'foreground': await page.evaluate(() => window.frosty.setHidden(false)); break;
      case 'host':
        // The page's host is the real one: the card is closed the way a child closes it, with its button;
        // until then the host answers "not closed" by itself. It cannot be told to forget a method.
        if (c.words[0] === 'isInterstialClosed' && c.words[1] === 'true') {
          await page.click('[data-host="interstitial"]:not(.host-hidden) button', { timeout: 2000 });
        } else if (!(c.words[0] === 'isInterstialClosed' && c.words[1] === 'false')) {
          throw new Error(`script line ${c.line}: the page's host cannot be told "${c.words.join(' ')}"`);
        }
        break;
      case 'shot': {
        const file = path.join(outDir, c.words[0]);
        fs.mkdirSync(path.dirname(file), { recursive: true });
        fs.writeFileSync(file, await frameShot(game));
        await page.screenshot({ path: file.replace(/\.png$/, '.page.png') });
        shots.push(c.words[0]);
        break;
      }
      case 'quit': return shots;
      default: throw new Error(`script line ${c.line}: ${c.kind}?`);
    }
  }
  return shots;
}
