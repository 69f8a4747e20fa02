// Debian's Chromium, headless, through puppeteer-core (which downloads no
// browser), with the page opened from disk. The browser is found on PATH or
// in KELVORA_CHROMIUM; it makes no connections of its own.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

export function findChromium() {
  if (process.env.KELVORA_CHROMIUM) return process.env.KELVORA_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v "$0"', name], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  return null;
}

// Chromium's profile, which is also its temporary folder: the socket it
// makes there must have a path of at most 107 bytes, whatever TMPDIR is, so
// the folder is made in the first place that leaves it room.
const kSocketRoom = 107 - '/.org.chromium.Chromium.XXXXXX/SingletonSocket'.length;
function profileFolder() {
  for (const parent of [tmpdir(), '/tmp', '/dev/shm', '/var/tmp']) {
    if (parent.length + '/kelvora-chromium-XXXXXX'.length > kSocketRoom) continue;
    try {
      return mkdtempSync(join(parent, 'kelvora-chromium-'));
    } catch {
      // not here
    }
  }
  throw new Error(`no folder with a path short enough for Chromium's socket (TMPDIR ${tmpdir()}, /tmp)`);
}

export async function launch({ width = 1000, height = 700, scaleFactor = 1 } = {}) {
  const profile = profileFolder();
  const args = [
    '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-default-apps', '--disable-extensions',
    '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`,
    `--window-size=${width},${height}`,
  ];
  // Chromium's sandbox does not start as root; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    env: { ...process.env, TMPDIR: profile },
    defaultViewport: { width, height, deviceScaleFactor: scaleFactor },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

export function pageUrl(path, query = '') {
  return pathToFileURL(path).href + (query ? `?${query}` : '');
}
