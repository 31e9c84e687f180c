// The page's devices: the mouse, the wheel and a touch screen as in
// grimwell-vga, the speaker's tones, the printer, the credits' graphics
// mode, the end of the program, and one tab at a time.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {startAll, openPage, atMainMenu, loadIndex, screen, waitForScreen, waitGone, press,
  typeKeys, kMainMenu} from './harness.mjs';

let all;
before(async () => {
  all = await startAll();
});
after(async () => {
  await all.close();
});

// The point of the page at the middle of a cell of the screen (1-based).
async function cellPoint(page, col, row) {
  const box = await page.locator('#screen').boundingBox();
  return {x: box.x + ((col - 1) * 9 + 4.5) * box.width / 720,
    y: box.y + ((row - 1) * 16 + 8) * box.height / 400};
}

// The column of the first letter of a word on a row of the screen.
async function columnOf(page, row, word) {
  const line = (await screen(page)).split('\n')[row - 1];
  const at = line.indexOf(word);
  assert.ok(at >= 0, `"${word}" on row ${row}: ${line}`);
  return at + 1;
}

test('a click on a menu item and a wheel notch act as in grimwell-vga', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  const file = await cellPoint(page, await columnOf(page, 24, 'File'), 24);
  await page.mouse.click(file.x, file.y);
  await waitForScreen(page, 'Load index    Save index');
  const back = await cellPoint(page, await columnOf(page, 24, 'Back'), 24);
  await page.mouse.click(back.x, back.y);
  await waitForScreen(page, kMainMenu);
  await loadIndex(page, 64);
  // One notch down moves three lines: the fourth spell is the current one.
  const list = await cellPoint(page, 30, 8);
  await page.mouse.move(list.x, list.y);
  await page.mouse.wheel(0, 100);
  await page.waitForFunction(() => document.getElementById('screen-text').dataset.waiting ===
    'yes');
  await press(page, 'Enter');
  await waitForScreen(page, '»Phantom Tune');
  assert.deepEqual(problems, []);
});

test('on a touch screen a tap is a click, and the on-screen Esc is Esc', async () => {
  const context = await all.browser.newContext({hasTouch: true, isMobile: true,
    viewport: {width: 390, height: 844}, deviceScaleFactor: 3});
  const {page, problems} = await openPage(all, {}, context);
  await atMainMenu(page, all.url);
  const box = await page.locator('#screen').boundingBox();
  assert.ok(box.width <= 390, `the screen fits the phone (${box.width} px wide)`);
  await page.locator('#touch-row').waitFor({state: 'visible'});
  const file = await cellPoint(page, await columnOf(page, 24, 'File'), 24);
  await page.touchscreen.tap(file.x, file.y);
  await waitForScreen(page, 'Load index    Save index');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'touch-keys');
  const load = await cellPoint(page, await columnOf(page, 24, 'Load index'), 24);
  await page.touchscreen.tap(load.x, load.y);
  await waitForScreen(page, 'LOAD: IDX file name');
  // The row's keys leave the system keyboard up (its input keeps the focus).
  await page.locator('#touch-row button', {hasText: 'Esc'}).tap();
  await waitGone(page, 'LOAD: IDX file name');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'touch-keys');
  await context.close();
  assert.deepEqual(problems, []);
});

test('the browser keeps the keys the program does not use; the program\'s own are taken', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  // Whether the page took a key from the browser (its default prevented).
  const taken = (key) => page.evaluate((k) => {
    const e = new KeyboardEvent('keydown', {key: k, bubbles: true, cancelable: true});
    document.getElementById('screen').dispatchEvent(e);
    return e.defaultPrevented;
  }, key);
  for (const key of ['F1', 'F5', 'F11', 'F12', 'Tab']) assert.equal(await taken(key), false, key);
  for (const key of ['Escape', 'ArrowDown', 'PageDown', 'Delete']) {
    assert.equal(await taken(key), true, key);
  }
  await waitForScreen(page, kMainMenu);
  // Tab leaves the screen for the panel, as in any page.
  await page.locator('#screen').focus();
  await page.keyboard.press('Tab');
  assert.notEqual(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.deepEqual(problems, []);
});

test('the tones play through Web Audio once a key was pressed, as the program asks them', async () => {
  const context = await all.browser.newContext();
  // Each oscillator's frequency, wave, and its start and stop in
  // milliseconds of the audio clock.
  await context.addInitScript(() => {
    window.tonesStarted = [];
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (when) {
      this.tone = {hz: this.frequency.value, type: this.type, from: Math.round(when * 1000)};
      window.tonesStarted.push(this.tone);
      return start.call(this, when);
    };
    const stop = OscillatorNode.prototype.stop;
    OscillatorNode.prototype.stop = function (when) {
      this.tone.ms = Math.round(when * 1000) - this.tone.from;
      return stop.call(this, when);
    };
  });
  const {page, problems} = await openPage(all, {}, context);
  const tones = () => page.evaluate(() => window.tonesStarted.map(({hz, type, ms}) => ({hz, type, ms})));
  await atMainMenu(page, all.url);
  await press(page, 'Escape');  // the first key lets the page make sound
  await waitForScreen(page, kMainMenu);
  // Ctrl-C rings the Beep, its three tones one after another, and the
  // program goes on.
  await press(page, 'Control+c');
  await page.waitForFunction(() => window.tonesStarted.length >= 3);
  assert.deepEqual(await tones(), [{hz: 1000, type: 'square', ms: 25},
    {hz: 2500, type: 'square', ms: 15}, {hz: 1000, type: 'square', ms: 25}]);
  const started = await page.evaluate(() => window.tonesStarted.map((t) => t.from));
  assert.deepEqual([started[1] - started[0], started[2] - started[1]], [25, 15]);
  await waitForScreen(page, kMainMenu);
  // Backspace at the start of a field: the line editor's ErrorBeep.
  await typeKeys(page, 'F');
  await waitForScreen(page, 'Load index    Save index');
  await typeKeys(page, 'L');
  await waitForScreen(page, 'LOAD: IDX file name');
  await press(page, 'Backspace');
  await page.waitForFunction(() => window.tonesStarted.length >= 4);
  assert.deepEqual((await tones())[3], {hz: 300, type: 'square', ms: 30});
  await context.close();
  assert.deepEqual(problems, []);
});

test('the credits run in the graphics mode and end', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await typeKeys(page, 'F');
  await waitForScreen(page, 'Credits');
  await typeKeys(page, 'C');
  await page.waitForFunction(() => document.getElementById('screen-text').dataset.mode ===
    'graphics');
  await page.waitForFunction(() => document.getElementById('screen-text').dataset.mode ===
    'text', null, {timeout: 60000});
  await waitForScreen(page, kMainMenu);
  assert.deepEqual(problems, []);
});

test('Write to the printer offers the bytes and a printable view', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await loadIndex(page, 64);
  await press(page, 'Enter');  // the first spell tagged
  await typeKeys(page, 'W');
  await waitForScreen(page, 'Printer');
  await typeKeys(page, 'P');
  await waitForScreen(page, 'Names');
  await typeKeys(page, 'N');
  await waitForScreen(page, 'Done.');
  await page.locator('#printed').waitFor({state: 'visible'});
  // The offer is seen where it is made, not below the fold of the panel.
  const offer = await page.locator('#printed').boundingBox();
  assert.ok(offer.y + offer.height <= page.viewportSize().height,
    `the offer in view (${offer.y}+${offer.height} of ${page.viewportSize().height})`);
  const [dl] = await Promise.all([page.waitForEvent('download'),
    page.locator('#printed-download').click()]);
  const path = join(all.scratch, 'printed.out');
  await dl.saveAs(path);
  const bytes = readFileSync(path);
  assert.match(bytes.toString('latin1'), /^MAGE LIGHT {20}Lv: /);
  const [view] = await Promise.all([page.waitForEvent('popup'),
    page.locator('#printed-print').click()]);
  const text = await view.locator('pre.printed-page').first().textContent();
  assert.ok(text.startsWith('MAGE LIGHT'), text);
  assert.ok(!text.includes('\r'));
  await view.close();
  assert.deepEqual(problems, []);
});

test('Bye ends the program; the page offers to start it again', async () => {
  const {page, problems} = await openPage(all);
  await atMainMenu(page, all.url);
  await typeKeys(page, 'B');
  await page.locator('#ended').waitFor({state: 'visible'});
  assert.match(await page.locator('#ended-text').textContent(), /grimwell has ended/);
  assert.equal(await page.locator('#counts').textContent(), 'No catalogue loaded');
  await Promise.all([page.waitForEvent('load'), page.locator('#restart').click()]);
  await waitForScreen(page, kMainMenu);
  assert.deepEqual(problems, []);
});

// Every entry of the browser's storage: its name, time and size.
function storedEntries(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/grimwell');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const entries = [];
      const cursor = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) {
          db.close();
          resolve(entries);
          return;
        }
        entries.push([c.key, c.value.timestamp.getTime(), c.value.contents ? c.value.contents.length : -1]);
        c.continue();
      };
    };
  }));
}

test('a fault the run cannot go past ends it with its words and the offer; the storage is untouched',
  async () => {
    const context = await all.browser.newContext();
    // The canvas refusing a frame, as a browser whose canvas is gone does.
    await context.addInitScript(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (window.canvasGone) throw new DOMException('The canvas is gone.', 'InvalidStateError');
        return put.apply(this, args);
      };
    });
    const {page, problems} = await openPage(all, {}, context);
    await atMainMenu(page, all.url);
    await loadIndex(page, 64);
    await press(page, 'Enter');  // a spell tagged: a change not saved
    await waitForScreen(page, '»MAGE LIGHT');
    const stored = await storedEntries(page);
    assert.ok(stored.some(([key]) => /\/SPELLS\.IDX$/.test(key)));
    await page.evaluate(() => {
      window.canvasGone = true;
    });
    await page.keyboard.press('F');
    await page.locator('#ended').waitFor({state: 'visible'});
    assert.equal(await page.locator('#ended-text').textContent(),
      'grimwell has ended with a run-time error.');
    assert.equal(await page.locator('#ended-error').textContent(),
      'InvalidStateError: The canvas is gone.');
    // No key reaches a run that has ended.
    await page.keyboard.press('L');
    assert.deepEqual(await storedEntries(page), stored);
    await page.evaluate(() => {
      window.canvasGone = false;
    });
    await Promise.all([page.waitForEvent('load'), page.locator('#restart').click()]);
    await waitForScreen(page, kMainMenu);
    await context.close();
    assert.deepEqual(problems, []);
  });

test('a second tab waits while the first runs, and takes over when it closes', async () => {
  const context = await all.browser.newContext();
  const first = await openPage(all, {}, context);
  await atMainMenu(first.page, all.url);
  const second = await openPage(all, {}, context);
  await second.page.goto(all.url);
  await second.page.locator('#notice', {hasText: 'open in another tab'}).waitFor();
  // Its panel waits too: the storage is the first tab's.
  for (const id of ['#open-files', '#open-folder', '#import-json', '#switch', '#delete']) {
    assert.equal(await second.page.locator(id).isDisabled(), true, `${id} disabled`);
  }
  assert.equal(await second.page.evaluate(() =>
    document.getElementById('screen-text').dataset.frames), undefined);
  await first.page.close();
  await waitForScreen(second.page, kMainMenu);
  assert.equal(await second.page.locator('#notice').isHidden(), true);
  assert.equal(await second.page.locator('#open-files').isDisabled(), false);
  await context.close();
  assert.deepEqual([...first.problems, ...second.problems], []);
});
