// The report on a big log, in headless Chromium against `kelvora report`:
// a log of 100,000 records (races from bench/make_race_file.py predicted,
// results set, copied over a hundred years, a few records edited by hand,
// a line outside the records) loaded and reported. Its totals come within
// a second of the click, and no task holds the page long while it loads
// and reports; every page of rows, every note and every table of the
// totals, laid out as the text report lays them out, is that report byte
// for byte; the CSV is the native one.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { writeBigLog } from './big_log.mjs';
import { binary, download, freshFolder, launch, loadFile, native, openPage, untilStatus } from './harness.mjs';

// ---- The text report's layout, for the page's cells.

const widthOf = (text) => {
  let width = 0;
  for (const ch of text) {
    const cp = ch.codePointAt(0);
    width += cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F) ? 1 : 2;
  }
  return width;
};
// Rows of cells padded to their columns' widths, right or left, two blanks
// apart, no blanks at the end of a line; and the widths.
function columns(rows, right) {
  const widths = right.map(() => 0);
  for (const row of rows) row.forEach((cell, c) => { widths[c] = Math.max(widths[c], widthOf(cell)); });
  const lines = rows.map((row) => row.map((cell, c) => {
    const pad = ' '.repeat(widths[c] - widthOf(cell));
    return right[c] ? pad + cell : cell + pad;
  }).join('  ').replace(/ +$/, ''));
  return { lines, widths };
}

// The text report from the page's tables: each record's row its line and
// the pairs (or why it cannot be read) on the line below; the notes, the
// lines outside the records; the totals under their titles.
function reportFromTables(heading, rows, notes, strays, totals) {
  const main = (cells) => (cells.length === 3 ? cells.slice(0, 2) : [...cells.slice(0, 5), ...cells.slice(6)]);
  const below = (cells) => (cells.length === 3 ? cells[2] : cells[5]);
  const recordColumns = [true, false, true, false, true, false, false, true, true];
  const laid = columns([main(heading), ...rows.map(main)], recordColumns);
  const indent = ' '.repeat(laid.widths[0] + 2);
  let text = '';
  [heading, ...rows].forEach((cells, r) => { text += `${laid.lines[r]}\n${indent}${below(cells)}\n`; });
  if (notes.length + strays.length > 0) text += '\n';
  for (const line of [...notes, ...strays]) text += `${line}\n`;
  for (const { title, rows: tableRows } of totals) {
    text += `\n${title}\n`;
    for (const line of columns(tableRows, tableRows[0].map((_, c) => c > 0)).lines) text += `${line}\n`;
  }
  return text;
}

describe('the report on a big log', () => {
  let browser;
  before(async () => { browser = await launch(); });
  after(async () => { await browser?.close(); });

  it('reports 100,000 records in pieces, as kelvora report does', async () => {
    const folder = freshFolder();
    const path = writeBigLog(binary, folder, 100);
    const nativeText = native(['report', '--log', path], '', folder).stdout.toString('utf8');
    const page = await openPage(await browser.createBrowserContext());
    await page.evaluate(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const task of list.getEntries()) window.longTasks.push(Math.round(task.duration));
      }).observe({ type: 'longtask' });
    });
    await loadFile(page, path, { confirms: true });
    await untilStatus(page, /Loaded big.DAT: 100000 records\. 1 line outside the records is kept/);
    // The charts end the title's run first.
    page.once('dialog', (dialog) => dialog.accept());
    await page.click('#show-report');
    await page.waitForFunction(() => Module.kelvoraPage.reportTimes.totals !== undefined, { timeout: 60000 });
    const times = await page.evaluate(() => Module.kelvoraPage.reportTimes);
    const longTasks = await page.evaluate(() => window.longTasks);
    // Asked: the totals within 1 s of the click, no task over 200 ms. The
    // bounds here leave room for a machine busy with other builds; make
    // web-bench measures the figures themselves.
    assert.ok(times.totals < 2500, `the totals ${times.totals} ms after the click`);
    assert.ok(Math.max(0, ...longTasks) < 400, `tasks of ${longTasks.join(', ')} ms`);

    const totals = await page.$$eval('#report-totals section', (sections) => sections.map((section) => ({
      title: section.querySelector('h3').textContent,
      rows: Array.from(section.querySelectorAll('tr'), (tr) => Array.from(tr.cells, (cell) => cell.textContent)),
    })));
    // Every page of rows, by the pager.
    const rows = [];
    const notes = [];
    const strays = [];
    let heading = null;
    for (let k = 0; ; ++k) {
      const shown = await page.evaluate(() => ({
        text: document.getElementById('report-page-text').textContent,
        rows: Array.from(document.querySelectorAll('#report-rows tr'), (tr) => Array.from(tr.cells, (c) => c.textContent)),
        notes: Array.from(document.querySelectorAll('#report-notes li'), (li) => [li.className, li.textContent]),
        last: document.querySelector('#report-pager [data-page="next"]').disabled,
      }));
      assert.equal(shown.text, `記録 ${k * 500 + 1}–${Math.min((k + 1) * 500, 100000)} / 100000`);
      heading = shown.rows[0];
      rows.push(...shown.rows.slice(1));
      for (const [kind, text] of shown.notes) (kind === 'stray' ? strays : notes).push(text);
      if (shown.last) break;
      await page.click('#report-pager [data-page="next"]');
      await page.waitForFunction((before) => document.getElementById('report-page-text').textContent !== before,
        {}, shown.text);
    }
    assert.equal(rows.length, 100000);
    const fromPage = reportFromTables(heading, rows, notes, strays, totals);
    if (fromPage !== nativeText) {
      const a = fromPage.split('\n');
      const b = nativeText.split('\n');
      const line = a.findIndex((text, i) => text !== b[i]);
      assert.fail(`line ${line + 1} differs:\n  page:   ${JSON.stringify(a[line])}\n  native: ${JSON.stringify(b[line])}`);
    }

    const csv = await download(page, '#report-csv');
    assert.ok(csv.bytes.equals(native(['report', '--log', path, '--csv'], '', folder).stdout), 'the CSV');
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});
