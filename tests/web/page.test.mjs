// The page in a real browser: it starts at the main menu, loads, reads,
// greps and writes as the native program does on the same catalogue.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {execFileSync} from 'node:child_process';
import {startAll, openPage, atMainMenu, loadIndex, screen, waitForScreen, waitGone, writeNames, press, typeKeys,
  tagAll, answerDone, download, kMainMenu, kNative, kSourceDir} from './harness.mjs';

let all;
before(async () => {
  all = await startAll();
});
after(async () => {
  await all.close();
});

// The native program's files for the same steps (native_session.sh).
const kKeyword = 'fire';
let nativeDir = null;
function nativeFiles() {
  if (!nativeDir) {
    nativeDir = mkdtempSync(join(all.scratch, 'native-'));
    execFileSync('bash', [join(kSourceDir, 'tests/web/native_session.sh'), kNative, kSourceDir,
      nativeDir, kKeyword], {stdio: ['ignore', 'inherit', 'inherit'], timeout: 120000});
  }
  return nativeDir;
}

test('the page starts at the main menu, loads the demo and reads a spell', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  assert.match(await screen(page), /Bye/);
  await loadIndex(page, 64);
  await waitForScreen(page, 'MAGE LIGHT');
  await page.waitForFunction(() => document.getElementById('loaded').textContent ===
    '64 spells loaded');
  // Down twice, tag, and read the highlighted spell; each key waits for
  // the one before it to show (the program drops keys typed ahead).
  await press(page, 'ArrowDown', 'ArrowDown', 'Enter');
  await waitForScreen(page, '»Chill Cup');
  await page.waitForFunction(() => document.getElementById('tagged').textContent ===
    ', 1 tagged');
  await typeKeys(page, 'R');
  await waitForScreen(page, '** Chill Cup **');
  await waitForScreen(page, 'Next spell          Next tagged spell          Back');
  await typeKeys(page, 'N');
  await waitForScreen(page, '** Phantom Tune **');
  await typeKeys(page, 'B');
  await waitGone(page, 'Phantom Tune **');
  await waitForScreen(page, kMainMenu);
  assert.deepEqual(problems, []);
});

test('a grep tags the spells the native program tags, and Write gives its bytes', async () => {
  const expected = nativeFiles();
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await loadIndex(page, 64);
  await typeKeys(page, 'T');
  await waitForScreen(page, 'Grep');
  await typeKeys(page, 'G');
  await waitForScreen(page, 'Type the keywords separated by commas');
  await typeKeys(page, kKeyword);
  await press(page, 'Enter');
  await waitGone(page, 'Type the keywords separated by commas');

  const grepNames = readFileSync(join(expected, 'GREP.TXT'));
  const tagged = grepNames.toString('latin1').split('\n\r').filter((l) => l.length > 0).length;
  assert.ok(tagged > 0 && tagged < 64, `the grep of "${kKeyword}" tags some spells (${tagged})`);
  await page.waitForFunction((n) => document.getElementById('tagged').textContent ===
    `, ${n} tagged`, tagged);

  for (const [file, prepare] of [['GREP.TXT', null], ['ALL.TXT', () => tagAll(page)]]) {
    if (prepare) await prepare();
    await writeNames(page, file);
    await answerDone(page);
    const got = readFileSync(await download(page, file, all.scratch));
    assert.ok(got.equals(readFileSync(join(expected, file))), `${file} as the native program's`);
  }
  assert.deepEqual(problems, []);
});

// A catalogue whose grep runs for a while: the demo's files, with one long
// spell added at the end of LEV_0.TXT and an index of n records that all
// name it.
function longGrepCatalogue(dir, n) {
  const demo = join(kSourceDir, 'data/demo');
  mkdirSync(dir);
  for (const name of readdirSync(demo).filter((f) => /\.(TXT|INI|fnt)$/.test(f))) {
    writeFileSync(join(dir, name), readFileSync(join(demo, name)));
  }
  const lev0 = readFileSync(join(demo, 'LEV_0.TXT'));
  const body = Array(300).fill('The long lament of the tower goes on, stone by stone, year by year.');
  const entry = ['MAGE LIGHT (EVOCATION)', 'Range: Touch', 'Duration: 1 hour per level',
    'Area of Effect: 20-foot radius', 'Components: V, S', 'Casting Time: 1', 'Saving Throw: None',
    '', ...body, '', '', ''].join('\r\n');
  writeFileSync(join(dir, 'LEV_0.TXT'), Buffer.concat([lev0, Buffer.from(entry, 'latin1')]));
  const record = Buffer.from(readFileSync(join(demo, 'SPELLS.IDX')).subarray(0, 72));
  record.writeUInt32LE(lev0.length, 68);  // the text's position in its file
  writeFileSync(join(dir, 'SPELLS.IDX'), Buffer.concat(Array(n).fill(record)));
  return readdirSync(dir).map((f) => join(dir, f));
}

test('Esc during a long grep stops it with the spells tagged so far', async () => {
  const n = 40000;
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await page.locator('#new-name').fill('long');
  await Promise.all([page.waitForEvent('load'),
    page.setInputFiles('#open-files', longGrepCatalogue(join(all.scratch, 'long'), n))]);
  await waitForScreen(page, kMainMenu);
  await loadIndex(page, n);
  await typeKeys(page, 'T');
  await waitForScreen(page, 'Grep');
  await typeKeys(page, 'G');
  await waitForScreen(page, 'Type the keywords separated by commas');
  // "~" could stand in the markup, so every spell is formatted and read.
  await typeKeys(page, 'lament,qq~');
  await press(page, 'Enter');
  const tagged = () => page.evaluate(() =>
    Number(document.getElementById('tagged').textContent.replace(/\D/g, '')));
  // Under way: some spells tagged, the program not waiting for a key.
  await page.waitForFunction(() => /[1-9]/.test(document.getElementById('tagged').textContent) &&
    document.getElementById('screen-text').dataset.waiting !== 'yes', null, {polling: 10});
  await page.keyboard.press('Escape');
  await waitForScreen(page, 'Search canceled.');
  const stopped = await tagged();
  assert.ok(stopped > 0 && stopped < n, `the grep stopped part way (${stopped} of ${n} tagged)`);
  await press(page, 'Enter');
  await waitGone(page, 'Search canceled.');
  await waitForScreen(page, kMainMenu);
  assert.equal(await tagged(), stopped);
  assert.deepEqual(problems, []);
});
