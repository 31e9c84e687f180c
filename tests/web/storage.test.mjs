// The browser's storage: what the program writes is there after a reload,
// the user's own files and a JSON list become catalogues of their own, and a
// storage that refuses a write fails it as a full disk, losing nothing.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync} from 'node:fs';
import {execFileSync} from 'node:child_process';
import {join} from 'node:path';
import {startAll, openPage, atMainMenu, loadIndex, screen, waitForScreen, waitGone, press, typeKeys,
  tagAll, writeNames, answerDone, download, kMainMenu, kNative, kSourceDir} from './harness.mjs';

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

// After a reload, a new run at its main menu; the types of the dialogs the
// browser showed on the way, each answered as the user leaving would.
async function reloadToMainMenu(page) {
  const asked = [];
  const answer = (d) => {
    asked.push(d.type());
    d.accept();
  };
  page.on('dialog', answer);
  await page.reload();
  page.off('dialog', answer);
  await waitForScreen(page, kMainMenu);
  return asked;
}

test('a saved index is still there after a reload, byte for byte', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await loadIndex(page, 64);
  await saveIndex(page, 'mine');
  await waitGone(page, 'SAVE: IDX file name');
  assert.deepEqual(await reloadToMainMenu(page), ['beforeunload'], 'spells were loaded');
  assert.equal(await fileSize(page, 'MINE.IDX'), 64 * 72);
  const saved = readFileSync(await download(page, 'MINE.IDX', all.scratch));
  assert.ok(saved.equals(readFileSync(join(kDemo, 'SPELLS.IDX'))));
  await loadIndex(page, 64, 'mine');
  assert.deepEqual(problems, []);
});

test('leaving the page with spells loaded asks first; staying keeps the run', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await loadIndex(page, 64);
  await page.evaluate(() => {
    window.stayed = true;
  });
  const asked = new Promise((resolve) => page.once('dialog', (d) => {
    resolve(d.type());
    d.dismiss();
  }));
  const left = page.waitForEvent('load').then(() => 'the page reloaded unasked');
  await page.evaluate(() => setTimeout(() => location.reload(), 0));
  assert.equal(await Promise.race([asked, left]), 'beforeunload');
  await waitForScreen(page, kMainMenu);
  assert.equal(await page.evaluate(() => window.stayed), true, 'the page was not left');
  assert.equal(await page.locator('#loaded').textContent(), '64 spells loaded');
  await typeKeys(page, 'B');
  await waitForScreen(page, 'Quit program?');
  await typeKeys(page, 'Y');
  await page.locator('#ended').waitFor({state: 'visible'});
  assert.deepEqual(await reloadToMainMenu(page), [], 'a run that has ended loses nothing');
  assert.deepEqual(problems, []);
});

test('the user\'s own files become a catalogue of their own, and load', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  const files = readdirSync(kDemo).filter((n) => /\.(IDX|TXT|INI|fnt)$/.test(n))
    .map((n) => join(kDemo, n));
  // Typed as a user types it: the keys are the field's, not the program's.
  await page.locator('#new-name').click();
  await page.keyboard.type('own');
  assert.equal(await page.locator('#new-name').inputValue(), 'own');
  assert.match(await screen(page), new RegExp(kMainMenu));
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

// A text file of the catalogue that is not text: LEV_0.TXT (the level 0
// spells' descriptions) as 2,000 bytes of noise, every byte value among
// them, the DOS end-of-file mark too.
function noiseCatalogue(dir) {
  mkdirSync(dir);
  for (const name of readdirSync(kDemo).filter((n) => /\.(IDX|TXT|INI|fnt)$/.test(n))) {
    writeFileSync(join(dir, name), readFileSync(join(kDemo, name)));
  }
  const noise = Buffer.alloc(2000);
  for (let i = 0, x = 7; i < noise.length; ++i) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    noise[i] = (x >>> 16) & 0xFF;
  }
  writeFileSync(join(dir, 'LEV_0.TXT'), noise);
  return dir;
}

test('a text file of noise opened into a catalogue reads as in the terminal', async () => {
  const dir = noiseCatalogue(join(all.scratch, 'noise'));
  const spells = ['MAGE LIGHT', 'Tidy Up', 'Chill Cup'];
  const native = mkdtempSync(join(all.scratch, 'native-read-'));
  execFileSync('bash', [join(kSourceDir, 'tests/web/native_read.sh'), kNative, kSourceDir, dir,
    native, '64', ...spells], {stdio: ['ignore', 'inherit', 'inherit'], timeout: 120000});
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await page.locator('#new-name').fill('noise');
  await Promise.all([page.waitForEvent('load'),
    page.setInputFiles('#open-files', readdirSync(dir).map((n) => join(dir, n)))]);
  await waitForScreen(page, kMainMenu);
  await loadIndex(page, 64);
  for (const [k, name] of spells.entries()) {
    await typeKeys(page, k === 0 ? 'R' : 'N');
    await waitForScreen(page, `** ${name} **`);
    await waitForScreen(page, 'Next spell          Next tagged spell          Back');
    const expected = readFileSync(join(native, `READ_${k + 1}.TXT`), 'utf8').replace(/\n+$/, '');
    assert.equal(await screen(page), expected, `the screen of ${name}`);
  }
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
    /grimwell-import: 3 spells imported, 0 skipped, from .* into the catalogue THREE_SP \(LEV_0\.TXT .*SPELLS\.IDX\)$/);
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
  assert.match(await page.locator('#tool-messages').textContent(), /64 spells exported, 0 skipped, to SPELLS\.json$/);
  assert.deepEqual(problems, []);
});

// A browser's storage that refuses, as the page meets it, while
// window.refuseStorage says how: 'throw', a put refused there and then with
// the browser's error of a full quota; 'abort', a put taken and its
// transaction aborted after it, as a quota checked at the commit is; and a
// file of more than window.refuseAbove bytes refused as 'throw' refuses it.
// window.refusals counts the transactions refused, window.storedBytes the
// bytes of the files put.
async function refusingContext() {
  const context = await all.browser.newContext({acceptDownloads: true});
  await context.addInitScript(() => {
    window.refusals = 0;
    window.storedBytes = 0;
    window.refuseAbove = Infinity;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (entry, ...rest) {
      const bytes = entry && entry.contents ? entry.contents.length : 0;
      if (window.refuseStorage === 'throw' || bytes > window.refuseAbove) {
        ++window.refusals;
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      }
      const request = put.call(this, entry, ...rest);
      if (window.refuseStorage === 'abort') {
        ++window.refusals;
        this.transaction.abort();
      } else {
        window.storedBytes += bytes;
      }
      return request;
    };
  });
  return context;
}

async function refuse(page, how) {
  await page.evaluate((h) => {
    window.refuseStorage = h;
  }, how);
}

const kWriteRetry = 'Device write error. Try again?';

// The demo's spells 400 times over (25,600) as a catalogue of the user's
// own, loaded and tagged: a Write of their names is 2.1 MB, nine blocks.
const kCopies = 400;
async function bigCatalogueTagged(page) {
  const dir = mkdtempSync(join(all.scratch, 'big-'));
  const records = readFileSync(join(kDemo, 'SPELLS.IDX'));
  writeFileSync(join(dir, 'SPELLS.IDX'), Buffer.concat(Array(kCopies).fill(records)));
  const files = [join(dir, 'SPELLS.IDX'), ...readdirSync(kDemo).filter((n) => /\.TXT$/.test(n))
    .map((n) => join(kDemo, n))];
  await page.locator('#new-name').fill('big');
  await Promise.all([page.waitForEvent('load'), page.setInputFiles('#open-files', files)]);
  await waitForScreen(page, kMainMenu);
  await loadIndex(page, 64 * kCopies);
  await tagAll(page);
}
const kBigNames = 64 * kCopies * 82;

// The storage takes a file whole, so a long Write stored at each of its
// blocks would store its bytes over and over: the bytes handed to the
// storage through the run stay within four times the file's own (at most
// twice through its writes, then once at the fsync of the file written
// beside the old one and once under its own name).
test('a long Write stores its file a bounded number of times over', async () => {
  const context = await refusingContext();
  const {page, problems} = await openPage(all, {}, context);
  await atMainMenu(page, all.url);
  await bigCatalogueTagged(page);
  const before = await page.evaluate(() => window.storedBytes);
  await writeNames(page, 'big.txt');
  await answerDone(page);
  assert.equal(await fileSize(page, 'BIG.TXT'), kBigNames);
  const stored = await page.evaluate(() => window.storedBytes) - before;
  assert.ok(stored >= kBigNames, `the file was stored (${stored} bytes)`);
  assert.ok(stored <= 4 * kBigNames, `${stored} bytes stored for a file of ${kBigNames}`);
  await context.close();
  assert.deepEqual(problems, []);
});

// The writes of a long Write hand its file over as it doubles: a storage
// that fills up after the last of them refuses the finished file at its
// fsync, and the Write ends there as a failed close ends it, leaving no
// file; once there is room, the same Write goes through.
test('a storage that fills up at the end of a long Write fails its close; nothing is left', async () => {
  const context = await refusingContext();
  const {page, problems} = await openPage(all, {}, context);
  await atMainMenu(page, all.url);
  await bigCatalogueTagged(page);
  const files = await page.locator('#files a').allTextContents();
  await page.evaluate((limit) => {
    window.refuseAbove = limit;
  }, kBigNames - 1);
  await writeNames(page, 'big.txt');
  await waitForScreen(page, 'Printer device error.');
  await press(page, 'Enter');
  await waitForScreen(page, kMainMenu);
  assert.deepEqual(await page.locator('#files a').allTextContents(), files,
    'no file written, none left beside');
  await page.evaluate(() => {
    window.refuseAbove = Infinity;
  });
  await writeNames(page, 'big.txt');
  await answerDone(page);
  assert.equal(await fileSize(page, 'BIG.TXT'), kBigNames);
  await context.close();
  assert.deepEqual(problems, []);
});

// The refusals of a Write to a file: a storage refused under the page's
// fake, and the storage cleared under the page by the browser itself
// (whose retry finds it again, empty, and takes the write).
for (const how of ['throw', 'abort', 'cleared']) {
  test(`a Write the storage refuses (${how}) asks to try again; nothing is lost or written twice`,
    async () => {
      const context = await refusingContext();
      const {page, problems} = await openPage(all, {}, context);
      const cdp = await context.newCDPSession(page);
      const origin = new URL(all.url).origin;
      const refuseNow = async () => {
        if (how === 'cleared') {
          await cdp.send('Storage.clearDataForOrigin', {origin, storageTypes: 'indexeddb'});
        } else {
          await refuse(page, how);
        }
      };
      const refusals = () => page.evaluate(() => window.refusals);
      await atMainMenu(page, all.url);
      const demoFiles = await page.locator('#files a').allTextContents();
      await loadIndex(page, 64);
      await tagAll(page);
      await writeNames(page, 'free.txt');
      await answerDone(page);

      // Refused at the write, not at the close: the question comes, and a
      // yes while the storage still refuses asks again.
      await refuseNow();
      await writeNames(page, 'capped.txt');
      await waitForScreen(page, kWriteRetry);
      if (how !== 'cleared') {
        const before = await refusals();
        await typeKeys(page, 'Y');
        await waitForScreen(page, kWriteRetry);
        assert.ok(await refusals() > before, 'the second try went to the storage');
        await refuse(page, null);
      }
      await typeKeys(page, 'Y');
      await answerDone(page);

      // Given up over an old file: the old file stays as it was.
      await refuseNow();
      await writeNames(page, 'free.txt');
      await waitForScreen(page, 'Overwrite the file?');
      await typeKeys(page, 'Y');
      await waitForScreen(page, kWriteRetry);
      await refuse(page, null);
      await typeKeys(page, 'N');
      await waitGone(page, kWriteRetry);
      await waitForScreen(page, kMainMenu);

      await reloadToMainMenu(page);
      assert.deepEqual((await page.locator('#files a').allTextContents()).sort(),
        [...demoFiles, 'CAPPED.TXT', 'FREE.TXT'].sort(), 'the demo whole, no temporary file left');
      const free = readFileSync(await download(page, 'FREE.TXT', all.scratch));
      const capped = readFileSync(await download(page, 'CAPPED.TXT', all.scratch));
      assert.equal(free.length, 64 * 82);
      assert.ok(capped.equals(free), 'the write tried again has every line once');
      await context.close();
      assert.deepEqual(problems, []);
    });
}

test('a storage denied from the start: the page says so, and each write fails as on a full disk',
  async () => {
    const context = await all.browser.newContext({acceptDownloads: true});
    // IndexedDB refused to the page, as a private window may refuse it.
    await context.addInitScript(() => {
      IDBFactory.prototype.open = function () {
        throw new DOMException('The storage is denied.', 'SecurityError');
      };
    });
    const {page, problems} = await openPage(all, {}, context);
    await atMainMenu(page, all.url);
    await page.locator('#notice', {hasText: 'storage cannot be opened'}).waitFor();
    await loadIndex(page, 64);
    await tagAll(page);
    await writeNames(page, 'names.txt');
    await waitForScreen(page, kWriteRetry);
    await typeKeys(page, 'Y');
    await waitForScreen(page, kWriteRetry);
    await typeKeys(page, 'N');
    await waitGone(page, kWriteRetry);
    await saveIndex(page, 'mine');
    await waitForScreen(page, 'File writting error');
    await press(page, 'Enter');
    await waitForScreen(page, kMainMenu);
    await context.close();
    assert.deepEqual(problems, []);
  });

test('a storage that refuses a write fails the save as a full disk; the old file stays', async () => {
  const context = await refusingContext();
  const {page, problems} = await openPage(all, {}, context);
  await atMainMenu(page, all.url);
  await loadIndex(page, 64);
  await refuse(page, 'throw');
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
  await refuse(page, null);
  await reloadToMainMenu(page);
  assert.equal(await page.locator('#files a', {hasText: /^FULL\.IDX$/}).count(), 0);
  const kept = readFileSync(await download(page, 'SPELLS.IDX', all.scratch));
  assert.ok(kept.equals(readFileSync(join(kDemo, 'SPELLS.IDX'))));
  assert.deepEqual(problems, []);
});

test('files opened while spells are loaded are put in a catalogue, and the panel says so', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await loadIndex(page, 64);
  await page.locator('#new-name').fill('later');
  await page.setInputFiles('#open-files', [join(kDemo, 'SPELL.INI'), join(kDemo, 'LEV_0.TXT')]);
  await page.locator('#panel-word', {hasText: 'end it with Bye'}).waitFor();
  assert.equal(await page.locator('#panel-word').textContent(), '2 files put in the catalogue ' +
    'LATER. grimwell has spells loaded: end it with Bye (which asks first), then switch to LATER.');
  assert.equal(await page.locator('#catalogues option', {hasText: 'LATER'}).count(), 1);
  assert.equal(await page.locator('#catalogue-name').textContent(), 'demo');
  assert.deepEqual(problems, []);
});

test('the catalogue of a run that has ended can be deleted; the page starts in another', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await Promise.all([page.waitForEvent('load'),
    page.setInputFiles('#import-json', join(kSourceDir, 'tests/web/fixtures/three_spells.json'))]);
  await waitForScreen(page, kMainMenu);
  await page.locator('#catalogues').selectOption('demo');
  await Promise.all([page.waitForEvent('load'), page.locator('#switch').click()]);
  await waitForScreen(page, kMainMenu);
  await typeKeys(page, 'B');  // nothing loaded: the end at once
  await page.locator('#ended').waitFor({state: 'visible'});
  page.once('dialog', (d) => d.accept());
  await page.locator('#delete').click();
  await page.locator('#panel-word', {hasText: 'The catalogue demo is deleted.'}).waitFor();
  assert.equal(await page.locator('#files li').count(), 0);
  assert.equal(await page.locator('#catalogue-name').textContent(), 'demo (deleted)');
  assert.deepEqual(await page.locator('#catalogues option').allTextContents(), ['THREE_SP']);
  await Promise.all([page.waitForEvent('load'), page.locator('#restart').click()]);
  await waitForScreen(page, kMainMenu);
  assert.equal(await page.locator('#catalogue-name').textContent(), 'THREE_SP');
  assert.deepEqual(await page.locator('#catalogues option').allTextContents(), ['THREE_SP']);
  await loadIndex(page, 3);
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
  assert.equal(await page.locator('#panel-word').textContent(), '', 'the refusal is not kept');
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
