// The browser's storage: what the program writes is there after a reload,
// the user's own files and a JSON list become catalogues of their own, and a
// storage that refuses a write fails it as a full disk, losing nothing.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync, readdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {startAll, openPage, atMainMenu, loadIndex, waitForScreen, waitGone, press, typeKeys,
  download, kMainMenu, kSourceDir} from './harness.mjs';

let all;
before(async () => {
  all = await startAll();
});
after(async () => {
  await all.close();
});

const kDemo = join(kSourceDir, 'data/demo');

async function saveIndex(page, name) {
  await typeKeys(page, 'F');
  await waitForScreen(page, 'Load index    Save index');
  await typeKeys(page, 'S');
  await waitForScreen(page, 'SAVE: IDX file name');
  await typeKeys(page, name);
  await press(page, 'Enter');
}

async function fileSize(page, name) {
  const row = page.locator('#files li', {has: page.locator('a', {hasText: new RegExp(`^${name}$`)})});
  await row.waitFor();
  return Number((await row.locator('.size').textContent()).split(' ')[0]);
}

// After a reload, a new run at its main menu.
async function reloadToMainMenu(page) {
  await page.reload();
  await waitForScreen(page, kMainMenu);
}

test('a saved index is still there after a reload, byte for byte', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await loadIndex(page, 64);
  await saveIndex(page, 'mine');
  await waitGone(page, 'SAVE: IDX file name');
  await reloadToMainMenu(page);
  assert.equal(await fileSize(page, 'MINE.IDX'), 64 * 72);
  const saved = readFileSync(await download(page, 'MINE.IDX', all.scratch));
  assert.ok(saved.equals(readFileSync(join(kDemo, 'SPELLS.IDX'))));
  await loadIndex(page, 64, 'mine');
  assert.deepEqual(problems, []);
});

test('the user\'s own files become a catalogue of their own, and load', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  const files = readdirSync(kDemo).filter((n) => /\.(IDX|TXT|INI|fnt)$/.test(n))
    .map((n) => join(kDemo, n));
  await page.locator('#new-name').fill('own');
  await Promise.all([page.waitForEvent('load'), page.setInputFiles('#open-files', files)]);
  await waitForScreen(page, kMainMenu);
  await page.waitForFunction(() => document.getElementById('catalogue-name').textContent === 'OWN');
  assert.equal(await fileSize(page, 'SPELLS.IDX'), 64 * 72);
  await loadIndex(page, 64);
  assert.deepEqual(problems, []);
});

test('an index of the wrong size gets the program\'s message', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  const bad = join(all.scratch, 'BAD.IDX');
  writeFileSync(bad, readFileSync(join(kDemo, 'SPELLS.IDX')).subarray(0, 100));
  await Promise.all([page.waitForEvent('load'),
    page.setInputFiles('#open-files', [bad, join(kDemo, 'SPELL.INI')])]);
  await waitForScreen(page, kMainMenu);
  await typeKeys(page, 'F');
  await waitForScreen(page, 'Load index    Save index');
  await typeKeys(page, 'L');
  await waitForScreen(page, 'LOAD: IDX file name');
  await typeKeys(page, 'bad');
  await press(page, 'Enter');
  await waitForScreen(page, 'Disk or memory error. Data lost');
  assert.deepEqual(problems, []);
});

test('a JSON list imported in the page loads and reads', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await Promise.all([page.waitForEvent('load'),
    page.setInputFiles('#import-json', join(kSourceDir, 'tests/web/fixtures/three_spells.json'))]);
  await waitForScreen(page, kMainMenu);
  await page.waitForFunction(() => document.getElementById('catalogue-name').textContent ===
    'THREE_SP');
  assert.match(await page.locator('#tool-messages').textContent(),
    /grimwell-import: 3 spells imported, 0 skipped/);
  await loadIndex(page, 3);
  await waitForScreen(page, 'Lantern Moth');
  await typeKeys(page, 'R');
  await waitForScreen(page, 'Lantern Moth');
  await waitForScreen(page, 'ten feet');
  assert.deepEqual(problems, []);
});

test('the panel exports an index as grimwell-export does', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  const row = page.locator('#files li', {has: page.locator('a', {hasText: /^SPELLS\.IDX$/})});
  const [dl] = await Promise.all([page.waitForEvent('download'),
    row.locator('button.export').click()]);
  const path = join(all.scratch, 'export.json');
  await dl.saveAs(path);
  const spells = JSON.parse(readFileSync(path, 'utf8'));
  assert.equal(spells.length, 64);
  assert.equal(spells[0].name.toUpperCase(), 'MAGE LIGHT');
  assert.match(await page.locator('#tool-messages').textContent(), /64 spells exported/);
  assert.deepEqual(problems, []);
});

test('a storage that refuses a write fails the save as a full disk; the old file stays', async () => {
  const context = await all.browser.newContext({acceptDownloads: true});
  // The browser's storage as a full one: every write to IndexedDB refused
  // with the browser's own error while the page says so.
  await context.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.refuseStorage) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return put.apply(this, args);
    };
  });
  const {page, problems} = await openPage(all, {}, context);
  await atMainMenu(page, all.url);
  await loadIndex(page, 64);
  await page.evaluate(() => {
    window.refuseStorage = true;
  });
  await saveIndex(page, 'spells');
  await waitForScreen(page, 'Overwrite old');
  await typeKeys(page, 'Y');
  await waitForScreen(page, 'File writting error');
  await press(page, 'Enter');
  await waitGone(page, 'File writting error');
  await saveIndex(page, 'full');
  await waitForScreen(page, 'File writting error');
  await press(page, 'Enter');
  await waitGone(page, 'File writting error');
  await page.evaluate(() => {
    window.refuseStorage = false;
  });
  await reloadToMainMenu(page);
  assert.equal(await page.locator('#files a', {hasText: /^FULL\.IDX$/}).count(), 0);
  const kept = readFileSync(await download(page, 'SPELLS.IDX', all.scratch));
  assert.ok(kept.equals(readFileSync(join(kDemo, 'SPELLS.IDX'))));
  assert.deepEqual(problems, []);
});

test('a switch waits for Bye while spells are loaded; a catalogue is deleted only when asked', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await Promise.all([page.waitForEvent('load'),
    page.setInputFiles('#import-json', join(kSourceDir, 'tests/web/fixtures/three_spells.json'))]);
  await waitForScreen(page, kMainMenu);
  await loadIndex(page, 3);
  await page.locator('#catalogues').selectOption('demo');
  await page.locator('#switch').click();
  await page.locator('#panel-word', {hasText: 'end it with Bye'}).waitFor();
  await typeKeys(page, 'B');
  await waitForScreen(page, 'Quit program?');
  await typeKeys(page, 'Y');
  await page.locator('#ended').waitFor({state: 'visible'});
  await Promise.all([page.waitForEvent('load'), page.locator('#switch').click()]);
  await waitForScreen(page, kMainMenu);
  assert.equal(await page.locator('#catalogue-name').textContent(), 'demo');
  // The first answer is no: the catalogue stays; then yes.
  await page.locator('#catalogues').selectOption('THREE_SP');
  page.once('dialog', (d) => d.dismiss());
  await page.locator('#delete').click();
  assert.equal(await page.locator('#catalogues option', {hasText: 'THREE_SP'}).count(), 1);
  page.once('dialog', (d) => d.accept());
  await page.locator('#delete').click();
  await page.locator('#panel-word', {hasText: 'is deleted'}).waitFor();
  await reloadToMainMenu(page);
  assert.equal(await page.locator('#catalogues option', {hasText: 'THREE_SP'}).count(), 0);
  assert.deepEqual(problems, []);
});
