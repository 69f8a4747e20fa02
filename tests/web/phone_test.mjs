// The web page on a phone, in headless Chromium with touch: the screen and
// the keypad whole inside the viewport at any size and way up; a race
// tapped on the keypad as the native program takes the same keys (the same
// pixels, the same text for screen readers, the same log); the end key
// that asks first; the keypad there for a touch and gone for a keyboard;
// every control named for screen readers.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import {
  assertSamePicture, download, exampleRaceOnKeys, freshFolder, launch, native, openPage, screenText, stdinOf,
  tapSteps, waitUntilWaiting,
} from './harness.mjs';

const phone = (width, height, deviceScaleFactor) =>
  ({ width, height, deviceScaleFactor, isMobile: true, hasTouch: true });
const box = (page, selector) => page.$eval(selector, (element) => {
  const r = element.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
});
const keypadShown = (page) => page.$eval('#keypad', (keypad) => !keypad.hidden);

describe('the web page on a phone', { concurrency: true }, () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(async () => { await browser?.close(); });
  const newContext = () => browser.createBrowserContext();

  it('shows the screen and the keypad whole, side by side when the phone lies on its side', async () => {
    const sizes = [
      { viewport: phone(390, 844, 1), side: false },
      { viewport: phone(390, 844, 3), side: false },
      { viewport: phone(844, 390, 3), side: true },
      { viewport: phone(360, 640, 2), side: false },
      { viewport: phone(667, 375, 2), side: true },
    ];
    const context = await newContext();
    for (const { viewport, side } of sizes) {
      const page = await openPage(context, { viewport });
      const name = `${viewport.width}x${viewport.height} at ${viewport.deviceScaleFactor}`;
      const view = await page.evaluate(() => ({ width: innerWidth, height: innerHeight,
        scrollWidth: document.documentElement.scrollWidth }));
      assert.equal(view.width, viewport.width, `${name}: the page is not zoomed out`);
      assert.ok(view.scrollWidth <= view.width, `${name}: nothing reaches past the right edge (${view.scrollWidth})`);
      const screen = await box(page, '#screen');
      const keypad = await box(page, '#keypad');
      for (const [what, b] of [['screen', screen], ['keypad', keypad]]) {
        assert.ok(b.left >= 0 && b.top >= 0 && b.right <= view.width && b.bottom <= view.height,
          `${name}: the ${what} ${JSON.stringify(b)} lies inside the viewport`);
      }
      const apart = side ? screen.right <= keypad.left : screen.bottom <= keypad.top;
      assert.ok(apart, `${name}: the keypad ${side ? 'beside' : 'below'} the screen, not over it`);
      if (viewport.width >= 390 && !side) assert.ok(screen.width >= 350, `${name}: the screen ${screen.width} wide`);
      assert.ok(Math.abs(screen.width / screen.height - 640 / 400) < 0.01, `${name}: the screen keeps its shape`);
      const keys = await page.$$eval('#keypad button', (buttons) => buttons.map((b) => {
        const r = b.getBoundingClientRect();
        return [b.dataset.key, r.width, r.height];
      }));
      for (const [key, width, height] of keys) {
        assert.ok(width >= 44 && height >= 44, `${name}: the key ${key} is ${width}x${height}`);
      }
      await page.close();
    }
    // On a desktop: no keypad, and a whole number of pixels per dot.
    const desktop = await openPage(context);
    assert.equal(await keypadShown(desktop), false);
    assert.deepEqual(await box(desktop, '#screen').then((b) => [b.width, b.height]), [640, 400]);
    await desktop.close();
  });

  it('takes a race tapped on the keypad as the native program takes the same keys', async () => {
    const race = exampleRaceOnKeys();
    const atQuestion = freshFolder();
    assert.equal(native(['--headless', '--date', '1996-03-10', '--screenshot', 'question.png', '--screen',
      'question.txt'], '0' + stdinOf(race), atQuestion).status, 3);
    const whole = freshFolder();
    assert.equal(native(['--headless', '--date', '1996-03-10'], '0' + stdinOf(race) + 'n', whole).status, 0);

    const page = await openPage(await newContext(), { viewport: phone(390, 844, 3) });
    page.on('dialog', (dialog) => assert.fail(`no question was asked: ${dialog.message()}`));
    await tapSteps(page, [['type', '0'], ...race]);
    await waitUntilWaiting(page);
    await assertSamePicture(page, join(atQuestion, 'question.png'));
    assert.equal(await screenText(page), readFileSync(join(atQuestion, 'question.txt'), 'utf8'));
    await tapSteps(page, [['type', 'n']]);
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.evaluate(() => Module.kelvoraPage.lastStatus), 0);
    const log = await download(page, '#download-log', { tap: true });
    assert.deepEqual(log.bytes, readFileSync(join(whole, 'KELVORA4.DAT')));
    assert.deepEqual(page.requestsElsewhere, []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('asks before the end key ends the run', async () => {
    const page = await openPage(await newContext(), { viewport: phone(390, 844, 3) });
    const answers = [false, true];
    const asked = [];
    page.on('dialog', (dialog) => {
      asked.push(dialog.message());
      return answers.shift() ? dialog.accept() : dialog.dismiss();
    });
    await tapSteps(page, [['type', '0']]);
    await waitUntilWaiting(page);
    await page.tap('#keypad button[data-key="Control+c"]');
    await waitUntilWaiting(page);
    assert.equal(await page.$eval('#ended', (ended) => ended.hidden), true, 'the run goes on when the answer is no');
    await page.tap('#keypad button[data-key="Control+c"]');
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.evaluate(() => Module.kelvoraPage.lastStatus), 130);
    assert.equal(asked.length, 2);
    assert.match(asked[0], /End the run\?/);
    await page.close();
  });

  it('brings the keypad with a touch and puts it away for a keyboard, unless switched', async () => {
    const page = await openPage(await newContext(), { viewport: phone(844, 390, 3) });
    // Each step, then whether the keypad shows.
    const steps = [
      ['a key of a keyboard', () => page.keyboard.press('ArrowLeft'), false],
      ['a touch on the screen', () => page.tap('#screen'), true],
      ['the switch', () => page.tap('#keypad-switch'), false],
      ['a touch after the switch', () => page.tap('#screen'), false],
      ['the switch again', () => page.tap('#keypad-switch'), true],
      ['a key after the switch', () => page.keyboard.press('ArrowLeft'), true],
    ];
    for (const [what, act, shown] of steps) {
      await act();
      assert.equal(await keypadShown(page), shown, `after ${what}`);
      assert.equal(await page.$eval('#keypad-switch', (b) => b.getAttribute('aria-pressed')), String(shown));
      // The phone's own keyboard stays away while the keypad is there.
      assert.equal(await page.$eval('#keys', (keys) => keys.inputMode), shown ? 'none' : '');
    }
    await page.close();
  });

  it('names every control and key for screen readers', async () => {
    const page = await openPage(await newContext(), { viewport: phone(390, 844, 3) });
    page.on('dialog', (dialog) => dialog.dismiss());  // the charts would end the run
    await page.tap('#show-help');
    await page.tap('#show-report');
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    const unnamed = [];
    const controls = [];
    const walk = (node) => {
      if (['button', 'checkbox', 'combobox', 'textbox', 'spinbutton'].includes(node.role)) {
        controls.push(node.name);
        if (!node.name || !node.name.trim()) unnamed.push(node.role);
      }
      (node.children || []).forEach(walk);
    };
    walk(tree);
    assert.deepEqual(unnamed, []);
    assert.ok(controls.includes('決定 (Return)') && controls.includes('戻る (BackSpace)'), controls.join(' / '));
    assert.equal(await page.$eval('#screen-text', (region) => region.getAttribute('aria-live')), 'polite');
    await page.close();
  });
});
