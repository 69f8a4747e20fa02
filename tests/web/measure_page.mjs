// Measures of the web page in headless Chromium (make web-bench): its size,
// the time from the start of its load to the title screen, and the main
// thread's time per keystroke at the number reader (each key typed alone,
// then the page left to settle); on a phone, the main thread's time per
// key of a whole race tapped on the keypad against the same race typed;
// and a log of 100,000 records loaded and reported (the first rows, the
// totals, the longest task, the CSV). Medians over several rounds.
//
//   node measure_page.mjs PAGE KELVORA [ROUNDS]
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { writeBigLog } from './big_log.mjs';
import { launch, pageUrl } from './browser.mjs';

const pagePath = process.argv[2];
const binary = process.argv[3];
const rounds = Number(process.argv[4] || 7);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const idle = (page) => page.waitForFunction(() => Module.kelvoraPage && Module.kelvoraPage.waiting &&
  !Module.kelvoraPage.keyWaiting(), { polling: 20, timeout: 30000 });

console.log(`page: ${pagePath}, ${(statSync(pagePath).size / 1e6).toFixed(3)} MB`);
const browser = await launch({ width: 1400, height: 900 });
const loads = [];
const perKey = [];
for (let round = 0; round < rounds; ++round) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(pageUrl(pagePath, 'date=1996-03-10&mute'));
  await idle(page);
  loads.push(await page.evaluate(() => Module.kelvoraPage.firstFrameMs));
  // To the race number's prompt, then a digit and Backspace, key by key.
  await page.focus('#keys');
  await page.keyboard.type(' ');
  await idle(page);
  await sleep(300);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const taskTime = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const keys = 100;
  const before = await taskTime();
  for (let k = 0; k < keys; ++k) {
    if (k % 2 === 0) await page.keyboard.type('1');
    else await page.keyboard.press('Backspace');
    await sleep(20);
  }
  perKey.push(((await taskTime()) - before) * 1000 / keys);
  await context.close();
}
// The same keys into a bare page that repaints a canvas of the same size
// at each key: what the browser itself spends on a key and a frame.
const bare = [];
for (let round = 0; round < rounds; ++round) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setContent(`<textarea id="k"></textarea>
    <canvas id="c" width="640" height="400" style="width:1280px;height:800px;image-rendering:pixelated"></canvas>
    <script>
      const context = document.getElementById('c').getContext('2d');
      const image = context.createImageData(640, 400);
      const pixels = new Uint32Array(image.data.buffer);
      let n = 0;
      document.getElementById('k').addEventListener('input', () => {
        pixels.fill(++n % 2 ? 0xffffff00 : 0xff000000);
        context.putImageData(image, 0, 0);
      });
    </script>`);
  await page.focus('#k');
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const taskTime = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await taskTime();
  for (let k = 0; k < 100; ++k) {
    await page.keyboard.type('1');
    await sleep(20);
  }
  bare.push(((await taskTime()) - before) * 1000 / 100);
  await context.close();
}

// The example race, as a keypad has its keys: [how, text] steps.
const rest = () => [['type', '6']];
const run = (cls, field, pop, fin) => [['type', cls], ['type', field], ['enter'], ['type', pop], ['enter'],
  ['type', fin], ['enter']];
const horses = [
  [run('2', '18', '18', '1'), run('2', '18', '15', '15'), rest()], [run('3', '18', '6', '6'), rest(), rest()],
  [run('2', '18', '18', '9'), rest(), rest()], [run('2', '18', '3', '3'), rest(), rest()],
  [run('2', '18', '18', '1'), run('2', '6', '6', '6'), rest()], [run('2', '18', '1', '1'), run('2', '18', '12', '12'), rest()],
  [run('2', '6', '6', '6'), run('2', '6', '6', '6'), run('2', '6', '4', '4')],
  [run('2', '18', '18', '3'), run('2', '6', '6', '6'), rest()], [run('2', '18', '5', '5'), rest(), rest()],
  [run('2', '18', '16', '16'), rest(), rest()],
];
const race = [['type', '0'], ['type', '11'], ['enter'], ['type', '2'], ['type', '10'], ['enter'], ...horses.flat(2),
  ['type', '2'], ['enter'], ['type', '6'], ['enter'], ['type', '4'], ['enter'], ['type', 'y']];
const raceKeys = race.flatMap(([how, text]) => (how === 'enter' ? ['Enter'] : [...text]));
// A race takes about 20 s at the pace of its tones: three rounds of it.
const tapped = [];
const typed = [];
for (let round = 0; round < Math.min(rounds, 3); ++round) {
  for (const [how, into] of [['tap', tapped], ['type', typed]]) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(pageUrl(pagePath, 'date=1996-03-10&mute'));
    await idle(page);
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const taskTime = async () =>
      (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const before = await taskTime();
    for (const key of raceKeys) {
      if (how === 'tap') await page.tap(`#keypad button[data-key="${key}"]`);
      else await page.keyboard.press(key);
    }
    await idle(page);
    into.push(((await taskTime()) - before) * 1000 / raceKeys.length);
    await context.close();
  }
}

// The same taps on a bare page of as many buttons that repaints a canvas of
// the same size at each: what the browser itself spends on a tap.
const bareTaps = [];
for (let round = 0; round < Math.min(rounds, 3); ++round) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const keys = [...new Set(raceKeys)];
  await page.setContent(`<meta name="viewport" content="width=device-width">
    <canvas id="c" width="640" height="400" style="width:374px;height:234px;image-rendering:pixelated"></canvas>
    <div>${keys.map((key) => `<button data-key="${key}" style="width:80px;height:52px">${key}</button>`).join('')}</div>
    <script>
      const context = document.getElementById('c').getContext('2d');
      const image = context.createImageData(640, 400);
      const pixels = new Uint32Array(image.data.buffer);
      let n = 0;
      document.addEventListener('click', () => {
        pixels.fill(++n % 2 ? 0xffffff00 : 0xff000000);
        context.putImageData(image, 0, 0);
      });
    </script>`);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const taskTime = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await taskTime();
  for (const key of raceKeys) await page.tap(`button[data-key="${key}"]`);
  bareTaps.push(((await taskTime()) - before) * 1000 / raceKeys.length);
  await context.close();
}

const work = mkdtempSync(join(tmpdir(), 'kelvora-measure-'));
const bigLog = writeBigLog(binary, work, 100);
const reports = { load: [], firstRows: [], totals: [], longest: [], csv: [] };
for (let round = 0; round < rounds; ++round) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(pageUrl(pagePath, 'date=1996-03-10&mute'));
  await idle(page);
  await page.evaluate(() => {
    window.longest = 0;
    new PerformanceObserver((list) => {
      for (const task of list.getEntries()) window.longest = Math.max(window.longest, task.duration);
    }).observe({ type: 'longtask' });
  });
  page.on('dialog', (dialog) => dialog.accept());
  const started = Date.now();
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#load-log')]);
  await chooser.accept([bigLog]);
  await page.waitForFunction(() => /^Loaded/.test(document.getElementById('status').textContent), { timeout: 60000 });
  reports.load.push(Date.now() - started);
  await page.click('#show-report');
  await page.waitForFunction(() => Module.kelvoraPage.reportTimes.totals !== undefined, { timeout: 60000 });
  const cdp = await page.createCDPSession();
  await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: join(work, `csv-${round}`) });
  await page.click('#report-csv');
  await page.waitForFunction(() => Module.kelvoraPage.reportTimes.csv !== undefined, { timeout: 60000 });
  const times = await page.evaluate(() => Module.kelvoraPage.reportTimes);
  reports.firstRows.push(times.firstRows);
  reports.totals.push(times.totals);
  reports.csv.push(times.csv);
  reports.longest.push(await page.evaluate(() => window.longest));
  await context.close();
}
rmSync(work, { recursive: true, force: true, maxRetries: 10 });

await browser.close();
console.log(`load to the title screen: median ${median(loads).toFixed(1)} ms over ${rounds} loads ` +
            `(${loads.map((v) => v.toFixed(0)).join(' ')})`);
console.log(`main thread per keystroke at the number reader: median ${median(perKey).toFixed(3)} ms over ${rounds} ` +
            `rounds of 100 keys (${perKey.map((v) => v.toFixed(3)).join(' ')})`);
console.log(`the same in a bare page repainting its canvas: median ${median(bare).toFixed(3)} ms ` +
            `(${bare.map((v) => v.toFixed(3)).join(' ')}); ratio ${(median(perKey) / median(bare)).toFixed(2)}`);
console.log(`main thread per key of a race on a phone (390x844 at 3, ${raceKeys.length} keys): tapped on the keypad ` +
            `median ${median(tapped).toFixed(3)} ms (${tapped.map((v) => v.toFixed(3)).join(' ')}), typed ` +
            `${median(typed).toFixed(3)} ms (${typed.map((v) => v.toFixed(3)).join(' ')}); ratio ` +
            `${(median(tapped) / median(typed)).toFixed(2)}; a tap on a bare page repainting its canvas ` +
            `${median(bareTaps).toFixed(3)} ms (${bareTaps.map((v) => v.toFixed(3)).join(' ')}), ratio ` +
            `${(median(tapped) / median(bareTaps)).toFixed(2)}`);
const figures = (values) => `median ${median(values).toFixed(0)} ms (${values.map((v) => v.toFixed(0)).join(' ')})`;
console.log(`a log of 100,000 records: loaded ${figures(reports.load)}; after the click on Report, the first rows ` +
            `${figures(reports.firstRows)}, the totals ${figures(reports.totals)}; the longest task while loading and ` +
            `reporting ${figures(reports.longest)}; the CSV ${figures(reports.csv)}`);
