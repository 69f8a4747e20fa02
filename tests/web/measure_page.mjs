// Measures of the web page in headless Chromium (make web-bench): its size,
// the time from the start of its load to the title screen, and the main
// thread's time per keystroke at the number reader (each key typed alone,
// then the page left to settle). Medians over several rounds.
import { statSync } from 'node:fs';
import { launch, pageUrl } from './browser.mjs';

const pagePath = process.argv[2];
const rounds = Number(process.argv[3] || 7);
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
await browser.close();
console.log(`load to the title screen: median ${median(loads).toFixed(1)} ms over ${rounds} loads ` +
            `(${loads.map((v) => v.toFixed(0)).join(' ')})`);
console.log(`main thread per keystroke at the number reader: median ${median(perKey).toFixed(3)} ms over ${rounds} ` +
            `rounds of 100 keys (${perKey.map((v) => v.toFixed(3)).join(' ')})`);
console.log(`the same in a bare page repainting its canvas: median ${median(bare).toFixed(3)} ms ` +
            `(${bare.map((v) => v.toFixed(3)).join(' ')}); ratio ${(median(perKey) / median(bare)).toFixed(2)}`);
