// The page's figures in headless chromium, for bench/web_page.py: from
// navigation to the main menu drawn (a first visit, the demo seeded), and a
// grep of a catalogue given to the page as the user's own files: the CPU
// time of the page's main thread (Chrome's ThreadTime, what the thread ran,
// as the native program's CPU time is), the time of its tasks
// (TaskDuration, which also counts where a loaded machine held the thread
// back), and the time on the clock.
//   node bench/web_page.mjs CATALOGUE_DIR KEYWORDS ROUNDS
// Prints one JSON object: {"menu_ms": [...], "grep_cpu_s": [...],
// "grep_task_s": [...], "grep_wall_s": [...], "spells": N}.
import {startAll, openPage, waitForScreen, waitGone, press, kMainMenu}
  from '../tests/web/harness.mjs';
import {catalogueFiles, openCatalogue, loadSpells, askGrep} from './web_steps.mjs';

const [catalogue, keywords, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg || 3);
const files = catalogueFiles(catalogue);

// Chrome's figures of the page's main thread, in seconds, read at once.
async function threadTimes(cdp) {
  const {metrics} = await cdp.send('Performance.getMetrics');
  const value = (name) => metrics.find((m) => m.name === name).value;
  return {cpu: value('ThreadTime'), tasks: value('TaskDuration')};
}

const all = await startAll();
const result = {menu_ms: [], grep_cpu_s: [], grep_task_s: [], grep_wall_s: [], spells: 0};
try {
  for (let round = 0; round < rounds; ++round) {
    const {page, context} = await openPage(all);
    await page.goto(all.url);
    await waitForScreen(page, kMainMenu, 60000);
    result.menu_ms.push(Number(await page.evaluate(() =>
      document.getElementById('screen-text').dataset.lastPresent)));

    await openCatalogue(page, files);
    await loadSpells(page);
    await page.waitForFunction(() => /^\d+ spells? loaded$/.test(
      document.getElementById('loaded').textContent));
    result.spells = Number((await page.locator('#loaded').textContent()).split(' ')[0]);
    await askGrep(page, keywords);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const before = await threadTimes(cdp);
    const wall0 = await page.evaluate(() => performance.now());
    await press(page, 'Enter');
    await waitGone(page, 'Type the keywords separated by commas', 600000);
    const wall1 = Number(await page.evaluate(() =>
      document.getElementById('screen-text').dataset.lastPresent));
    const after = await threadTimes(cdp);
    result.grep_cpu_s.push(after.cpu - before.cpu);
    result.grep_task_s.push(after.tasks - before.tasks);
    result.grep_wall_s.push((wall1 - wall0) / 1000);
    await context.close();
  }
} finally {
  await all.close();
}
console.log(JSON.stringify(result));
