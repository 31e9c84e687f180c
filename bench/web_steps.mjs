// The steps the page's benchmarks take as a user would: the catalogue given
// to the page as the user's own files, its index loaded, and the grep's
// keywords typed up to the Enter that starts it.
import {readdirSync} from 'node:fs';
import {join} from 'node:path';
import {waitForScreen, waitGone, press, typeKeys, kMainMenu} from '../tests/web/harness.mjs';

// Returns the index and text files of a catalogue directory (not LOAD.IDX).
export function catalogueFiles(catalogue) {
  return readdirSync(catalogue).filter((n) => /\.(IDX|TXT)$/i.test(n) && n !== 'LOAD.IDX')
    .map((n) => join(catalogue, n));
}

// Opens files into a catalogue of the page's own, which restarts the
// program there; returns once its main menu is drawn.
export async function openCatalogue(page, files) {
  await page.locator('#new-name').fill('bench');
  await Promise.all([page.waitForEvent('load', {timeout: 120000}),
    page.setInputFiles('#open-files', files)]);
  await waitForScreen(page, kMainMenu, 60000);
}

// Loads SPELLS.IDX through File / Load index; returns with the count
// message on the screen.
export async function loadSpells(page) {
  await typeKeys(page, 'F');
  await waitForScreen(page, 'Load index');
  await typeKeys(page, 'L');
  await waitForScreen(page, 'LOAD: IDX file name');
  await typeKeys(page, 'spells');
  await press(page, 'Enter');
  await waitForScreen(page, 'spells loaded.', 60000);
}

// Takes the count message away and types the keywords into Tools / Grep,
// short of the Enter that starts the grep.
export async function askGrep(page, keywords) {
  await press(page, 'Enter');
  await waitGone(page, 'spells loaded.');
  await typeKeys(page, 'T');
  await waitForScreen(page, 'Grep');
  await typeKeys(page, 'G');
  await waitForScreen(page, 'Type the keywords separated by commas');
  await typeKeys(page, keywords);
}
