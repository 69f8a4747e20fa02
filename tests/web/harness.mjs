// What the page's tests share: the skips when the page or the browser is
// missing, the native program run headless in a folder of its own, the
// race's keys as the native tests script them, and the page opened, typed
// into and read back.
//
// Run by ctest with KELVORA_PAGE and KELVORA_BINARY; a test file whose page
// has not been built (make web), or that finds no browser, skips (77).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after } from 'node:test';

export const pagePath = process.env.KELVORA_PAGE;
export const binary = process.env.KELVORA_BINARY;
if (!pagePath || !existsSync(pagePath)) {
  console.log(`skipped: no web page at ${pagePath} (make web builds it)`);
  process.exit(77);
}
const browserModule = await import('./browser.mjs').catch((error) => {
  console.log(`skipped: puppeteer-core is not installed in tests/web (make web runs npm ci there): ${error.message}`);
  process.exit(77);
});
if (!browserModule.findChromium()) {
  console.log('skipped: no Chromium on PATH (nor KELVORA_CHROMIUM); make web installs it');
  process.exit(77);
}
export const { launch, pageUrl } = browserModule;

const work = mkdtempSync(join(tmpdir(), 'kelvora-web-test-'));
after(() => rmSync(work, { recursive: true, force: true }));
let folders = 0;
export const freshFolder = () => mkdtempSync(join(work, `${++folders}-`));
export const sampleRaces = new URL('../../docs/sample-races.csv', import.meta.url).pathname;

// ---- Keys, as the native tests script them (tests/race_script.h).

// The example race: ten runners, 500万下, favourites 2, 6 and 4. Each step
// is [how, text]: 'type' sends key events with text input, 'insert' text
// input alone (as an input method commits it), 'ime' a composition
// committed, 'enter' the Return key.
const rest = () => [['type', '6']];
const run = (cls, field, pop, fin) => [['type', cls], ['type', field], ['enter'], ['type', pop], ['enter'],
  ['type', fin], ['enter']];
const exampleHorses = [
  [run('2', '18', '18', '1'), run('2', '18', '15', '15'), rest()],
  [run('3', '18', '6', '6'), rest(), rest()],
  [run('2', '18', '18', '9'), rest(), rest()],
  [run('2', '18', '3', '3'), rest(), rest()],
  [run('2', '18', '18', '1'), run('2', '6', '6', '6'), rest()],
  [run('2', '18', '1', '1'), run('2', '18', '12', '12'), rest()],
  [run('2', '6', '6', '6'), run('2', '6', '6', '6'), run('2', '6', '4', '4')],
  [run('2', '18', '18', '3'), run('2', '6', '6', '6'), rest()],
  [run('2', '18', '5', '5'), rest(), rest()],
  [run('2', '18', '16', '16'), rest(), rest()],
];
export function exampleRace() {
  return [
    ['ime', '１１'], ['enter'],        // the race number through an input method
    ['type', '2'],
    ['insert', '１０'], ['enter'],     // the runner count as full-width text
    ...exampleHorses.flat(2),
    ['insert', '２'], ['enter'], ['type', '6'], ['enter'], ['type', '4'], ['enter'],
    ['type', 'Y'],                     // predict from the review table
  ];
}
// The same race in keys a keypad has: half-width digits, Return, y.
export function exampleRaceOnKeys() {
  return [['type', '11'], ['enter'], ['type', '2'], ['type', '10'], ['enter'], ...exampleHorses.flat(2),
    ['type', '2'], ['enter'], ['type', '6'], ['enter'], ['type', '4'], ['enter'], ['type', 'y']];
}
export function restingRace(runners) {
  const steps = [['enter'], ['type', '1'], ['type', String(runners)], ['enter']];
  for (let i = 0; i < runners * 3; ++i) steps.push(['type', '6']);
  steps.push(['type', '1'], ['enter'], ['type', '2'], ['enter'], ['type', '3'], ['enter'], ['type', 'Y']);
  return steps;
}

// The same keys as the headless program reads them.
export function stdinOf(steps) {
  return steps.map(([how, text]) => (how === 'enter' ? '\r' : text)).join('');
}

export async function typeSteps(page, steps) {
  const cdp = await page.createCDPSession();
  for (const [how, text] of steps) {
    if (how === 'enter') await page.keyboard.press('Enter');
    else if (how === 'type') await page.keyboard.type(text);
    else if (how === 'insert') await page.keyboard.sendCharacter(text);
    else if (how === 'ime') {
      await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
      await cdp.send('Input.insertText', { text });
    }
  }
  await cdp.detach();
}

// The same steps tapped on the keypad, a key at a time.
export async function tapSteps(page, steps) {
  for (const [how, text] of steps) {
    const keys = how === 'enter' ? ['Enter'] : [...text];
    for (const key of keys) await page.tap(`#keypad button[data-key="${key}"]`);
  }
}

// ---- The native program, headless, in a folder of its own.

export function native(args, keys, folder) {
  const result = spawnSync(binary, args, { cwd: folder, input: Buffer.from(keys, 'utf8'), timeout: 120000,
    maxBuffer: 1 << 30 });
  assert.ok(result.status !== null, `${binary} ${args.join(' ')} did not end: ${result.error}`);
  return result;
}

// ---- The page.

// A page of the browser context, opened from disk, whose requests to
// anywhere but the page itself are refused and listed; or opened at a
// served url, whose requests to anywhere but its server are listed (the
// service worker does not take refused requests). Errors thrown in it are
// kept.
export async function openPage(context, { query = 'date=1996-03-10&mute', noStorage = false, url = null,
  viewport = null } = {}) {
  const page = await context.newPage();
  if (viewport) await page.setViewport(viewport);
  const target = url || pageUrl(pagePath, query);
  page.requestsElsewhere = [];
  if (url) {
    const origin = new URL(url).origin;
    page.on('request', (request) => {
      const asked = request.url();
      if (!asked.startsWith(origin + '/') && !/^(data|blob):/.test(asked)) page.requestsElsewhere.push(asked.slice(0, 200));
    });
  } else {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      const asked = request.url();
      // The page itself, the WebAssembly inlined in it, and its downloads.
      if (asked.split('?')[0] === target.split('?')[0] || /^(data|blob):/.test(asked)) {
        request.continue();
      } else {
        page.requestsElsewhere.push(asked.slice(0, 200));
        request.abort();
      }
    });
  }
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  if (noStorage) {
    await page.evaluateOnNewDocument(() => {
      const refuse = () => { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
      Object.defineProperty(window, 'indexedDB', { value: { open: refuse } });
    });
  }
  await page.goto(target);
  await waitUntilWaiting(page);
  if (!viewport || !viewport.hasTouch) await page.focus('#keys');
  return page;
}

export async function waitUntilWaiting(page) {
  await page.waitForFunction(() => {
    const k = window.Module && Module.kelvoraPage;
    return k && k.waiting && !k.keyWaiting();
  }, { timeout: 60000, polling: 20 });
}

// The canvas's 640x400 dots as RGBA, and a PNG decoded by the browser.
const canvasPixels = (page) => page.evaluate(() =>
  Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 400).data));
export const pngPixels = (page, bytes) => page.evaluate(async (base64) => {
  const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
  const bitmap = await createImageBitmap(blob);
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext('2d');
  context.drawImage(bitmap, 0, 0);
  return { width: bitmap.width, height: bitmap.height,
           pixels: Array.from(context.getImageData(0, 0, bitmap.width, bitmap.height).data) };
}, bytes.toString('base64'));

export async function assertSamePicture(page, pngFile) {
  const expected = (await pngPixels(page, readFileSync(pngFile))).pixels;
  const actual = await canvasPixels(page);
  assert.equal(actual.length, expected.length);
  for (let i = 0; i < actual.length; ++i) {
    if (actual[i] !== expected[i]) {
      const dot = Math.floor(i / 4);
      const x = dot % 640;
      const y = Math.floor(dot / 640);
      assert.fail(`first differing dot (${x}, ${y}), row ${Math.floor(y / 16) + 1} column ${Math.floor(x / 8) + 1}: ` +
                  `page ${actual.slice(dot * 4, dot * 4 + 3)}, native ${expected.slice(dot * 4, dot * 4 + 3)}`);
    }
  }
}

// The text of the screen as the page gives it to screen readers.
export const screenText = (page) => page.evaluate(() => Module.kelvoraPage.screenText());

export async function download(page, button, { tap = false } = {}) {
  const folder = freshFolder();
  const cdp = await page.createCDPSession();
  await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  if (tap) await page.tap(button);
  else await page.click(button);
  const deadline = Date.now() + 30000;
  for (;;) {
    const done = readdirSync(folder).filter((name) => !name.endsWith('.crdownload'));
    if (done.length > 0) {
      await cdp.detach();
      return { name: done[0], bytes: readFileSync(join(folder, done[0])) };
    }
    assert.ok(Date.now() < deadline, `no download from ${button}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

export const logBytes = async (page) =>
  Buffer.from(await page.evaluate(() => Array.from(Module.kelvoraPage.logBytes())));
export const statusText = (page) => page.$eval('#status', (element) => element.textContent);
export const untilStatus = (page, pattern) => page.waitForFunction(
  (source) => new RegExp(source).test(document.getElementById('status').textContent), { timeout: 60000 },
  pattern.source);

export async function loadFile(page, path, { confirms = false } = {}) {
  if (confirms) page.once('dialog', (dialog) => dialog.accept());
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#load-log')]);
  await chooser.accept([path]);
}
