// What the browser tests share: build-web/ served on loopback by the test
// itself, Debian's chromium driven headless by Playwright, the page's text
// copy of the screen read and waited for, and a watch on everything that
// must not happen (a console error, an uncaught exception, a request to any
// address but the page's own).
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {execFileSync} from 'node:child_process';
import {chromium} from 'playwright-core';
import {serve} from '../../tools/serve_web.mjs';

export const kSourceDir = resolve(import.meta.dirname, '../..');
export const kSiteDir = process.env.GRIMWELL_WEB_SITE || join(kSourceDir, 'build-web');
export const kNative = process.env.GRIMWELL_NATIVE || join(kSourceDir, 'build/grimwell');

function chromiumPath() {
  return process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'])
    .toString().trim();
}

// The closed network refuses every other connection: chromium must not try.
const kChromiumArgs = ['--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--autoplay-policy=no-user-gesture-required'];

// The site, a browser and a scratch directory for one test file.
export async function startAll() {
  const site = await serve(kSiteDir);
  const browser = await chromium.launch({executablePath: chromiumPath(), args: kChromiumArgs});
  const scratch = mkdtempSync(join(tmpdir(), 'grimwell-web-'));
  return {
    url: site.url,
    browser,
    scratch,
    async close() {
      await browser.close();
      site.server.close();
      rmSync(scratch, {recursive: true, force: true});
    },
  };
}

// A page of a new context (storage of its own: a first visit), watched.
// problems lists what must not happen; expectClean checks it is empty.
export async function openPage(all, contextOptions = {}, context = null) {
  const ctx = context || await all.browser.newContext({acceptDownloads: true, ...contextOptions});
  const page = await ctx.newPage();
  const problems = [];
  const origin = new URL(all.url).origin;
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') problems.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
  ctx.on('request', (r) => {
    const u = r.url();
    if (!u.startsWith(origin + '/') && !u.startsWith('blob:') && !u.startsWith('data:')) {
      problems.push(`request to ${u}`);
    }
  });
  return {page, context: ctx, problems};
}

export async function screen(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('#screen-text .screen-line'),
    (l) => l.textContent).join('\n'));
}

// Until the screen shows text and the program waits for a key (so that the
// next key is read, not dropped as typed ahead).
export async function waitForScreen(page, text, timeout = 15000) {
  try {
    await page.waitForFunction((t) => {
      const box = document.getElementById('screen-text');
      const s = Array.from(box.querySelectorAll('.screen-line'), (l) => l.textContent).join('\n');
      return s.includes(t) && box.dataset.waiting === 'yes';
    }, text, {timeout, polling: 20});
  } catch (err) {
    throw new Error(`the screen never showed "${text}"; it shows:\n${await screen(page)}`);
  }
}

export async function waitGone(page, text, timeout = 15000) {
  try {
    await page.waitForFunction((t) => {
      const box = document.getElementById('screen-text');
      const s = Array.from(box.querySelectorAll('.screen-line'), (l) => l.textContent).join('\n');
      return !s.includes(t) && box.dataset.waiting === 'yes';
    }, text, {timeout, polling: 20});
  } catch (err) {
    throw new Error(`"${text}" never went from the screen:\n${await screen(page)}`);
  }
}

// Presses a key (Playwright's name) or types text, one key at a time, each
// once the program waits for it.
export async function press(page, ...keys) {
  for (const key of keys) {
    await page.waitForFunction(() => document.getElementById('screen-text').dataset.waiting ===
      'yes', null, {polling: 10});
    await page.keyboard.press(key);
  }
}
export async function typeKeys(page, text) {
  await press(page, ...Array.from(text));
}

export const kMainMenu = 'File      Mark      Search    Read';

// The page started and at its main menu.
export async function atMainMenu(page, url) {
  await page.goto(url);
  await waitForScreen(page, kMainMenu);
}

// File, Load index, "spells": waits for "N spells loaded." and answers it.
export async function loadIndex(page, n, name = 'spells') {
  await typeKeys(page, 'F');
  await waitForScreen(page, 'Load index    Save index');
  await typeKeys(page, 'L');
  await waitForScreen(page, 'LOAD: IDX file name');
  await typeKeys(page, name);
  await waitForScreen(page, name.toUpperCase());
  await press(page, 'Enter');
  await waitForScreen(page, `${n} spells loaded.`);
  await press(page, 'Enter');
  await waitGone(page, 'spells loaded');
}

// Mark, Tag, All: every spell loaded tagged.
export async function tagAll(page) {
  await typeKeys(page, 'M');
  await waitForScreen(page, 'ACTION :');
  await typeKeys(page, 'T');
  await waitForScreen(page, 'SUBJECT :');
  await typeKeys(page, 'A');
  await waitGone(page, 'SUBJECT :');
}

// Write, Disk, Names to a file; resolves when the program is back at its
// main menu.
export async function writeNames(page, file) {
  await typeKeys(page, 'W');
  await waitForScreen(page, 'Disk');
  await typeKeys(page, 'D');
  await waitForScreen(page, 'Names');
  await typeKeys(page, 'N');
  await waitForScreen(page, 'File name:');
  await typeKeys(page, file);
  await press(page, 'Enter');
}

// Waits for the "    Done.    " that ends a Write and answers it.
export async function answerDone(page) {
  await waitForScreen(page, 'Done.');
  await press(page, 'Enter');
  await waitGone(page, 'Done.');
}

// The bytes of a file of the catalogue through its download link.
export async function download(page, name, scratch) {
  const link = page.locator('#files a', {hasText: new RegExp(`^${name}$`)});
  await link.waitFor();
  const [dl] = await Promise.all([page.waitForEvent('download'), link.click()]);
  const path = join(scratch, `${Date.now()}-${name}`);
  await dl.saveAs(path);
  return path;
}
