// scripted_run.mjs — a headless script (engine/platform/headless/script.h) played in a driven page: the
// page's own parser reads it, the page steps exactly 1/60 s a frame when told, and every touch and key
// is real browser input (Playwright's mouse and keyboard, or with `touch` a finger through the browser's
// own touch events) reaching the canvas's event handlers, just as the headless program feeds its touches
// between frames.
import fs from 'node:fs';
import path from 'node:path';
import { frameShot, patience, toPage } from './harness.mjs';

// A finger: touchStart, touchMove and touchEnd as a touch screen sends them (the page needs hasTouch).
// The browser hands touches to the page on its own schedule, so each waits until the page has had it:
// between frames, as the headless program feeds them.
async function finger(page) {
  const cdp = await page.context().newCDPSession(page);
  await page.evaluate(() => {
    window.fingerEvents = 0;
    for (const type of ['pointerdown', 'pointermove', 'pointerup']) window.addEventListener(type, () => { window.fingerEvents++; }, true);
  });
  let at = null;
  let pressed = false;
  const send = async (type, p) => {
    const before = await page.evaluate(() => window.fingerEvents);
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y }] : [] });
    await page.waitForFunction((n) => window.fingerEvents > n, before, { timeout: 1000, polling: 'raf' }).catch(() => {});
  };
  return {
    move: async (x, y) => {
      const moved = !at || at.x !== x || at.y !== y;
      at = { x, y };
      if (pressed && moved) await send('touchMove', at);
    },
    down: async () => { pressed = true; await send('touchStart', at); },
    up: async () => { pressed = false; await send('touchEnd'); },
  };
}

export async function playScript(game, scriptText, outDir, { touch = false } = {}) {
  const { page } = game;
  const script = await page.evaluate((text) => window.frosty.parseScript(text), scriptText);
  if (script.error) throw new Error(`script: ${script.error}`);
  const frames = (n) => page.evaluate((count) => window.frosty.runFrames(count), n);
  const at = (x, y) => toPage(page, x, y);
  const pointer = touch ? await finger(page) : { move: (x, y) => page.mouse.move(x, y), down: () => page.mouse.down(), up: () => page.mouse.up() };
  const shots = [];
  for (const c of script.commands) {
    const n = c.numbers;
    switch (c.kind) {
      case 'wait': await frames(c.frames); break;
      case 'down': { const p = await at(n[0], n[1]); await pointer.move(p.x, p.y); await pointer.down(); break; }
      case 'move': { const p = await at(n[0], n[1]); await pointer.move(p.x, p.y); break; }
      case 'up': { const p = await at(n[0], n[1]); await pointer.move(p.x, p.y); await pointer.up(); break; }
      case 'cancel':
        await page.evaluate(() => document.getElementById('canvas').dispatchEvent(
          new PointerEvent('pointercancel', { pointerId: 1, pointerType: 'mouse', bubbles: true })));
        break;
      case 'tap': {
        const p = await at(n[0], n[1]);
        await pointer.move(p.x, p.y);
        await pointer.down();
        await frames(1);
        await pointer.up();
        break;
      }
      case 'drag': {
        const from = await at(n[0], n[1]);
        const to = await at(n[2], n[3]);
        await pointer.move(from.x, from.y);
        await pointer.down();
        for (let i = 1; i <= c.frames; i++) {
          await frames(1);
          const t = i / c.frames;
          await pointer.move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        }
        await pointer.up();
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
          await page.click('[data-host="interstitial"]:not(.host-hidden) button', { timeout: patience });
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
