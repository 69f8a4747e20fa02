// The web page in headless Chromium on a desktop, typed into as a user
// types, against the native program given the same keys: the same pixels,
// the same tones, the same log bytes; the log kept over a reload; a file
// that is not a log, or not in Shift_JIS, refused; the results screen, the
// report and its charts on the kept log; keys typed between runs dropped; a
// page without storage that says so; and no request to anywhere but the
// page.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import {
  assertSamePicture, download, exampleRace, freshFolder, launch, loadFile, logBytes, native, openPage, restingRace,
  sampleRaces, screenText, statusText, stdinOf, typeSteps, untilStatus, waitUntilWaiting,
} from './harness.mjs';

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
      '--tones', 'tones.txt', '--screen', 'question.txt'], ' ' + stdinOf(race), atQuestion);
    assert.equal(nativeAtQuestion.status, 3);  // the keys ran out at the another-race question
    const whole = freshFolder();
    assert.equal(native(['--headless', '--date', '1996-03-10', '--screenshot', 'farewell.png'],
      ' ' + stdinOf(race) + 'N', whole).status, 0);

    const page = await openPage(await newContext());
    await typeSteps(page, [['type', ' '], ...race]);
    await waitUntilWaiting(page);
    await assertSamePicture(page, join(atQuestion, 'question.png'));
    // What a screen reader is given: the screen's text, row by row.
    assert.equal(await screenText(page), readFileSync(join(atQuestion, 'question.txt'), 'utf8'));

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
    // Headless Chromium may drop what pages keep: said, and the download
    // asked for, so that it shows.
    await untilStatus(page, /Log kept in this browser .*This browser may clear what it keeps.*download the log/);
    const looks = await page.evaluate(() => ['download-log', 'load-log'].map((id) => {
      const style = getComputedStyle(document.getElementById(id));
      return `${style.backgroundColor} ${style.boxShadow}`;
    }));
    assert.notEqual(looks[0], looks[1], 'Download log stands out');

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

  it('refuses a file that is not a log or not in Shift_JIS, and keeps the stored one; loads a log; reports on it',
    async () => {
    // A log of one race, kept.
    const page = await openPage(await newContext());
    await typeSteps(page, [['type', ' '], ...restingRace(7)]);
    await waitUntilWaiting(page);
    const before = await logBytes(page);
    assert.ok(before.length > 0, 'the log of the race');

    // Three races from the sample file, two with results; and the same log
    // copied into UTF-8, as an editor might save it.
    const folder = freshFolder();
    assert.equal(native(['predict', sampleRaces, '--log', 'KELVORA4.DAT'], '', folder).status, 0);
    const log = join(folder, 'KELVORA4.DAT');
    const utf8 = join(folder, 'KELVORA4-utf8.DAT');
    writeFileSync(utf8, new TextDecoder('shift_jis').decode(readFileSync(log)));
    const picture = join(folder, 'title.png');
    native(['--headless', '--screenshot', picture], '', folder);
    for (const [file, said] of [[picture, /title.png is not a Kelvora log/],
      [utf8, /KELVORA4-utf8.DAT: 3 records cannot be read; is it a Kelvora log in Shift_JIS\? The log kept here is unchanged/]]) {
      await loadFile(page, file);
      await untilStatus(page, said);
      assert.deepEqual(await logBytes(page), before);
    }
    await page.reload();
    await waitUntilWaiting(page);
    assert.deepEqual(await logBytes(page), before);

    await loadFile(page, log, { confirms: true });
    await untilStatus(page, /Loaded KELVORA4.DAT: 3 records/);
    assert.deepEqual(await logBytes(page), readFileSync(log));

    // The Report button ends the run going on (the title here) and shows the
    // charts in the canvas, above the tables.
    const runsBefore = await page.evaluate(() => Module.kelvoraPage.runs);
    page.once('dialog', (dialog) => dialog.accept());
    await page.click('#show-report');
    await page.waitForSelector('#report-csv:not([disabled])');
    // The records as a table: a heading row and one row per record, the
    // figures cell by cell as the report prints them.
    const rows = await page.$$eval('#report-rows tr',
      (trs) => trs.map((tr) => Array.from(tr.cells, (cell) => cell.textContent)));
    assert.equal(rows.length, 4);
    assert.deepEqual(rows[0], ['番号', '日付', 'R', 'クラス', '連対率', '買い目', '結果', '的中', '配当', '収支']);
    assert.deepEqual(rows[1], ['1', '1996-03-10', '11', '500万', '63%', '6-2 6-4 6-9 6-1 2-4', '6-2', '的中', '1230',
      '730']);
    assert.deepEqual(rows[2].slice(0, 6), ['2', '1996-03-10', '3', '新･未', '?%', '(予想なし)']);
    const totals = await page.$eval('#report-totals', (element) => element.innerText);
    assert.match(totals, /記録数\t3\n結果あり\t2\n/);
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
    native(['predict', sampleRaces, '--log', 'KELVORA4.DAT'], '', folder);
    writeFileSync(join(folder, 'before.DAT'), readFileSync(join(folder, 'KELVORA4.DAT')));
    const result = native(['results', '--log', 'KELVORA4.DAT', '--headless', '--screenshot', 'results.png'],
      stdinOf(keys), folder);
    assert.equal(result.status, 3);

    const context = await newContext();
    const loading = await openPage(context);
    await loadFile(loading, join(folder, 'before.DAT'));
    await untilStatus(loading, /Loaded/);
    await loading.close();
    const page = await openPage(context, { query: 'date=1996-03-10&mute&run=results' });
    await typeSteps(page, keys);
    await waitUntilWaiting(page);
    await assertSamePicture(page, join(folder, 'results.png'));
    assert.deepEqual(await logBytes(page), readFileSync(join(folder, 'KELVORA4.DAT')));
    await typeSteps(page, [['type', '0'], ['enter']]);
    await page.waitForSelector('#ended:not([hidden])');

    // Ctrl-C ends a run, as in the terminal; the page starts another, and
    // keys typed between the two are nobody's: the next run shows its title.
    const titleFolder = freshFolder();
    native(['--headless', '--screen', 'title.txt'], '', titleFolder);
    await page.click('#start-races');
    await waitUntilWaiting(page);
    await page.focus('#keys');
    await page.keyboard.type(' ');
    await waitUntilWaiting(page);
    await page.keyboard.type('x');
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    await page.keyboard.up('Control');
    await page.keyboard.type('7');
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.evaluate(() => Module.kelvoraPage.lastStatus), 130);
    await page.keyboard.type('7');
    await page.click('#start-races');
    await waitUntilWaiting(page);
    assert.equal(await screenText(page), readFileSync(join(titleFolder, 'title.txt'), 'utf8'));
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
    assert.match(await statusText(page), /^Not kept in this browser: this browser gives the page no storage \(The user denied permission to access the database\)\. Download/);
    await typeSteps(page, [['type', ' '], ...race]);
    await waitUntilWaiting(page);
    assert.match(await statusText(page), /Not kept in this browser.*download/);
    assert.doesNotMatch(await statusText(page), /Log kept/);
    assert.deepEqual((await download(page, '#download-log')).bytes, readFileSync(join(folder, 'KELVORA4.DAT')));
    assert.deepEqual(page.requestsElsewhere, []);
    await page.close();
  });
});
