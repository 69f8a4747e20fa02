// The web page in headless Chromium, typed into as a user types, against
// the native program given the same keys: the same pixels, the same tones,
// the same log bytes; the log kept over a reload; a file that is not a log
// refused; the results screen, the report and its charts on the kept log;
// a page without storage that says so; and no request to anywhere but the
// page.
//
// Run by ctest (web_page) with KELVORA_PAGE and KELVORA_BINARY; skipped
// (77) when the page has not been built (make web) or there is no browser.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

const pagePath = process.env.KELVORA_PAGE;
const binary = process.env.KELVORA_BINARY;
if (!pagePath || !existsSync(pagePath)) {
  console.log(`skipped: no web page at ${pagePath} (make web builds it)`);
  process.exit(77);
}
const { findChromium, launch, pageUrl } = await import('./browser.mjs').catch((error) => {
  console.log(`skipped: puppeteer-core is not installed in tests/web (npm ci there): ${error.message}`);
  process.exit(77);
});
if (!findChromium()) {
  console.log('skipped: no Chromium on PATH (nor KELVORA_CHROMIUM)');
  process.exit(77);
}

const work = mkdtempSync(join(tmpdir(), 'kelvora-web-test-'));
after(() => rmSync(work, { recursive: true, force: true }));
let folders = 0;
const freshFolder = () => mkdtempSync(join(work, `${++folders}-`));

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
function exampleRace() {
  return [
    ['ime', '１１'], ['enter'],        // the race number through an input method
    ['type', '2'],
    ['insert', '１０'], ['enter'],     // the runner count as full-width text
    ...exampleHorses.flat(2),
    ['insert', '２'], ['enter'], ['type', '6'], ['enter'], ['type', '4'], ['enter'],
    ['type', 'Y'],                     // predict from the review table
  ];
}
function restingRace(runners) {
  const steps = [['enter'], ['type', '1'], ['type', String(runners)], ['enter']];
  for (let i = 0; i < runners * 3; ++i) steps.push(['type', '6']);
  steps.push(['type', '1'], ['enter'], ['type', '2'], ['enter'], ['type', '3'], ['enter'], ['type', 'Y']);
  return steps;
}

// The same keys as the headless program reads them.
function stdinOf(steps) {
  return steps.map(([how, text]) => (how === 'enter' ? '\r' : text)).join('');
}

async function typeSteps(page, steps) {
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

// ---- The native program, headless, in a folder of its own.

function native(args, keys, folder) {
  const result = spawnSync(binary, args, { cwd: folder, input: Buffer.from(keys, 'utf8'), timeout: 60000 });
  assert.ok(result.status !== null, `${binary} ${args.join(' ')} did not end: ${result.error}`);
  return result;
}

// ---- The page.

async function openPage(context, { query = 'date=1996-03-10&mute', noStorage = false } = {}) {
  const page = await context.newPage();
  const url = pageUrl(pagePath, query);
  page.requestsElsewhere = [];
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    const target = request.url();
    // The page itself, the WebAssembly inlined in it, and its downloads.
    if (target.split('?')[0] === url.split('?')[0] || /^(data|blob):/.test(target)) {
      request.continue();
    } else {
      page.requestsElsewhere.push(target.slice(0, 200));
      request.abort();
    }
  });
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  if (noStorage) {
    await page.evaluateOnNewDocument(() => {
      const refuse = () => { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
      Object.defineProperty(window, 'indexedDB', { value: { open: refuse } });
    });
  }
  await page.goto(url);
  await waitUntilWaiting(page);
  await page.focus('#keys');
  return page;
}

async function waitUntilWaiting(page) {
  await page.waitForFunction(() => {
    const k = window.Module && Module.kelvoraPage;
    return k && k.waiting && !k.keyWaiting();
  }, { timeout: 30000, polling: 20 });
}

// The canvas's 640x400 dots as RGBA, and a PNG decoded by the browser.
const canvasPixels = (page) => page.evaluate(() =>
  Array.from(document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 400).data));
const pngPixels = (page, bytes) => page.evaluate(async (base64) => {
  const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
  const bitmap = await createImageBitmap(blob);
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext('2d');
  context.drawImage(bitmap, 0, 0);
  return Array.from(context.getImageData(0, 0, bitmap.width, bitmap.height).data);
}, bytes.toString('base64'));

async function assertSamePicture(page, pngFile) {
  const expected = await pngPixels(page, readFileSync(pngFile));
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

async function download(page, button) {
  const folder = freshFolder();
  const cdp = await page.createCDPSession();
  await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await page.click(button);
  const deadline = Date.now() + 10000;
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

const logBytes = async (page) => Buffer.from(await page.evaluate(() => Array.from(Module.kelvoraPage.logBytes())));
const statusText = (page) => page.$eval('#status', (element) => element.textContent);

async function loadFile(page, path, { confirms = false } = {}) {
  if (confirms) page.once('dialog', (dialog) => dialog.accept());
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#load-log')]);
  await chooser.accept([path]);
}

// Each test in a browser context of its own (its own storage), all at once.
describe('the web page', { concurrency: true }, () => {
  let browser;
  before(async () => { browser = await launch({ width: 1000, height: 700 }); });
  after(async () => { await browser?.close(); });
  const newContext = () => browser.createBrowserContext();

  it('runs a typed race as the native program does: pixels, tones, log; keeps the log over a reload', async () => {
    const race = exampleRace();
    const atQuestion = freshFolder();
    const nativeAtQuestion = native(['--headless', '--date', '1996-03-10', '--screenshot', 'question.png',
      '--tones', 'tones.txt'], ' ' + stdinOf(race), atQuestion);
    assert.equal(nativeAtQuestion.status, 3);  // the keys ran out at the another-race question
    const whole = freshFolder();
    assert.equal(native(['--headless', '--date', '1996-03-10', '--screenshot', 'farewell.png'],
      ' ' + stdinOf(race) + 'N', whole).status, 0);

    const page = await openPage(await newContext());
    await typeSteps(page, [['type', ' '], ...race]);
    await waitUntilWaiting(page);
    await assertSamePicture(page, join(atQuestion, 'question.png'));

    const tones = await page.evaluate(() => Module.kelvoraPage.tones);
    const nativeTones = readFileSync(join(atQuestion, 'tones.txt'), 'utf8').trim().split('\n');
    assert.deepEqual(tones.map((t) => `${t.hertz} ${t.ticks}`), nativeTones);
    // A tone that starts as the one before it ends follows it without a gap.
    let followed = 0;
    for (let i = 1; i < tones.length; ++i) {
      const before = tones[i - 1];
      if (Math.abs(tones[i].start - (before.start + before.ticks / 18.2)) > 1e-6) continue;
      assert.notEqual(tones[i].audioStart, null, 'the audio started with the first key');
      assert.ok(Math.abs(tones[i].audioStart - (before.audioStart + before.ticks / 18.2)) < 1e-9,
        `tone ${i} starts ${tones[i].audioStart}, the one before ends ${before.audioStart + before.ticks / 18.2}`);
      ++followed;
    }
    assert.ok(followed >= 3, `${followed} tones followed one another`);

    // The record is kept before the another-race question is answered.
    const expectedLog = readFileSync(join(whole, 'KELVORA4.DAT'));
    assert.deepEqual(await logBytes(page), expectedLog);
    assert.match(await statusText(page), /Log kept in this browser/);

    await page.keyboard.type('N');
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.evaluate(() => Module.kelvoraPage.lastStatus), 0);
    await assertSamePicture(page, join(whole, 'farewell.png'));
    const downloaded = await download(page, '#download-log');
    assert.equal(downloaded.name, 'KELVORA4.DAT');
    assert.deepEqual(downloaded.bytes, expectedLog);

    await page.reload();
    await waitUntilWaiting(page);
    assert.deepEqual(await logBytes(page), expectedLog);
    assert.deepEqual((await download(page, '#download-log')).bytes, expectedLog);
    assert.deepEqual(page.requestsElsewhere, []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('refuses a file that is not a log and keeps the stored one; loads a log; reports on it', async () => {
    // A log of one race, kept.
    const page = await openPage(await newContext());
    await typeSteps(page, [['type', ' '], ...restingRace(7)]);
    await waitUntilWaiting(page);
    const before = await logBytes(page);
    assert.ok(before.length > 0, 'the log of the race');
    const picture = join(freshFolder(), 'title.png');
    native(['--headless', '--screenshot', picture], '', work);
    await loadFile(page, picture);
    await page.waitForFunction(() => /is not a Kelvora log/.test(document.getElementById('status').textContent));
    assert.deepEqual(await logBytes(page), before);
    await page.reload();
    await waitUntilWaiting(page);
    assert.deepEqual(await logBytes(page), before);

    // Three races from the sample file, two with results.
    const folder = freshFolder();
    const sample = new URL('../../docs/sample-races.csv', import.meta.url).pathname;
    assert.equal(native(['predict', sample, '--log', 'KELVORA4.DAT'], '', folder).status, 0);
    const log = join(folder, 'KELVORA4.DAT');
    await loadFile(page, log, { confirms: true });
    await page.waitForFunction(() => /Loaded KELVORA4.DAT: 3 records/.test(document.getElementById('status').textContent));
    assert.deepEqual(await logBytes(page), readFileSync(log));

    // The Report button ends the run going on (the title here) and shows the
    // charts in the canvas, above the tables.
    const runsBefore = await page.evaluate(() => Module.kelvoraPage.runs);
    page.once('dialog', (dialog) => dialog.accept());
    await page.click('#show-report');
    await page.waitForSelector('#report:not([hidden])');
    const nativeReport = native(['report', '--log', log], '', folder).stdout.toString('utf8');
    assert.equal(await page.evaluate(() => Module.kelvoraPage.reportText), nativeReport);
    // The records as a table: a heading row and one row per record, the
    // figures cell by cell as the report prints them.
    const rows = await page.$$eval('#report-body table:first-of-type tr',
      (trs) => trs.map((tr) => Array.from(tr.cells, (cell) => cell.textContent)));
    assert.equal(rows.length, 4);
    assert.deepEqual(rows[0], ['番号', '日付', 'R', 'クラス', '連対率', '買い目', '結果', '的中', '配当', '収支']);
    assert.deepEqual(rows[1], ['1', '1996-03-10', '11', '500万', '63%', '6-2 6-4 6-9 6-1 2-4', '6-2', '的中', '1230',
      '730']);
    assert.deepEqual(rows[2].slice(0, 6), ['2', '1996-03-10', '3', '新･未', '?%', '(予想なし)']);
    const csv = await download(page, '#report-csv');
    assert.deepEqual(csv.bytes, native(['report', '--log', log, '--csv'], '', folder).stdout);

    // Each page of the charts as the native chart screen draws it, turned by
    // the same keys; any other key closes it.
    await page.waitForFunction((before) => Module.kelvoraPage.runs > before, {}, runsBefore);
    const pages = [['', []], ['\x1b[C', [['press', 'ArrowRight']]], ['\x1b[C3', [['type', '3']]]];
    for (const [keys, steps] of pages) {
      const picture = join(freshFolder(), 'chart.png');
      assert.equal(native(['report', '--chart', '--log', log, '--headless', '--screenshot', picture], keys, folder).status, 3);
      for (const [how, key] of steps) {
        if (how === 'press') await page.keyboard.press(key);
        else await page.keyboard.type(key);
      }
      await waitUntilWaiting(page);
      await assertSamePicture(page, picture);
    }
    await page.keyboard.type('x');
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.evaluate(() => Module.kelvoraPage.lastStatus), 0);
    assert.deepEqual(page.requestsElsewhere, []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('runs the results screen on the kept log as the native one does', async () => {
    // Record 2 of the sample has no result: first 1, second 2, payout 450.
    const keys = [['type', '2'], ['enter'], ['type', '1'], ['enter'], ['type', '2'], ['enter'], ['type', '450'],
      ['enter'], ['type', 'Y']];
    const folder = freshFolder();
    const sample = new URL('../../docs/sample-races.csv', import.meta.url).pathname;
    native(['predict', sample, '--log', 'KELVORA4.DAT'], '', folder);
    writeFileSync(join(folder, 'before.DAT'), readFileSync(join(folder, 'KELVORA4.DAT')));
    const result = native(['results', '--log', 'KELVORA4.DAT', '--headless', '--screenshot', 'results.png'],
      stdinOf(keys), folder);
    assert.equal(result.status, 3);

    const context = await newContext();
    const loading = await openPage(context);
    await loadFile(loading, join(folder, 'before.DAT'));
    await loading.waitForFunction(() => /Loaded/.test(document.getElementById('status').textContent));
    await loading.close();
    const page = await openPage(context, { query: 'date=1996-03-10&mute&run=results' });
    await typeSteps(page, keys);
    await waitUntilWaiting(page);
    await assertSamePicture(page, join(folder, 'results.png'));
    assert.deepEqual(await logBytes(page), readFileSync(join(folder, 'KELVORA4.DAT')));
    await typeSteps(page, [['type', '0'], ['enter']]);
    await page.waitForSelector('#ended:not([hidden])');

    // Ctrl-C ends a run, as in the terminal; the page starts another.
    await page.click('#start-races');
    await waitUntilWaiting(page);
    await page.focus('#keys');
    await page.keyboard.type(' ');
    await waitUntilWaiting(page);
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.evaluate(() => Module.kelvoraPage.lastStatus), 130);
    assert.deepEqual(page.requestsElsewhere, []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('keeps one page\'s records when a second page of the same browser writes its own', async () => {
    const race = restingRace(7);
    const context = await newContext();
    const pages = [await openPage(context), await openPage(context)];
    // Both races at once: whichever page keeps its record first, the other
    // finds the kept log changed and leaves it alone.
    await Promise.all(pages.map((page) => typeSteps(page, [['type', ' '], ...race]).then(() => waitUntilWaiting(page))));
    const statuses = await Promise.all(pages.map(statusText));
    const kept = statuses.findIndex((text) => /Log kept/.test(text));
    assert.notEqual(kept, -1, statuses.join(' / '));
    assert.match(statuses[1 - kept], /another Kelvora page changed the log/);
    const keptLog = await logBytes(pages[kept]);
    await Promise.all(pages.map((page) => page.close()));
    const third = await openPage(context);
    assert.deepEqual(await logBytes(third), keptLog);
    await third.close();
  });

  it('shows each screen in turn as its tones play when a whole race is typed at once', async () => {
    const page = await openPage(await newContext());
    const frame = () => page.evaluate(() => {
      const dots = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 400).data;
      let hash = 0;
      for (let i = 0; i < dots.length; i += 4) hash = (hash * 31 + dots[i] + 7 * dots[i + 1]) | 0;
      return hash;
    });
    const title = await frame();
    await typeSteps(page, [['type', ' '], ...restingRace(7)]);
    // The keys are all typed long before their tones have played: the screen
    // has left the title, and goes on changing while they play.
    const frames = new Set();
    const deadline = Date.now() + 3000;
    while (Date.now() < deadline && (await page.evaluate(() => Module.kelvoraPage.keyWaiting()))) {
      frames.add(await frame());
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    frames.delete(title);
    assert.ok(frames.size >= 5, `${frames.size} screens shown while the typed keys waited`);
    await waitUntilWaiting(page);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it('says so when the browser keeps nothing, and offers the log for download', async () => {
    const race = restingRace(7);
    const folder = freshFolder();
    native(['--headless', '--date', '1996-03-10'], ' ' + stdinOf(race) + 'N', folder);
    const page = await openPage(await newContext(), { noStorage: true });
    assert.match(await statusText(page), /Not kept in this browser/);
    await typeSteps(page, [['type', ' '], ...race]);
    await waitUntilWaiting(page);
    assert.match(await statusText(page), /Not kept in this browser.*download/);
    assert.doesNotMatch(await statusText(page), /Log kept/);
    assert.deepEqual((await download(page, '#download-log')).bytes, readFileSync(join(folder, 'KELVORA4.DAT')));
    assert.deepEqual(page.requestsElsewhere, []);
    await page.close();
  });
});
