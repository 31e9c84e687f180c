// The page in a real browser: it starts at the main menu, loads, reads,
// greps and writes as the native program does on the same catalogue.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync} from 'node:fs';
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
