// A CPU profile of the page's grep in headless chromium (Chrome DevTools
// Protocol), for finding where its time goes: the functions with the most
// time of their own, and the whole profile for DevTools.
//   node bench/web_profile.mjs CATALOGUE_DIR KEYWORDS OUT.cpuprofile
// The names of the program's functions show when the page is linked with
// --profiling-funcs.
import {writeFileSync} from 'node:fs';
import {startAll, openPage, waitForScreen, waitGone, press, kMainMenu}
  from '../tests/web/harness.mjs';
import {catalogueFiles, openCatalogue, loadSpells, askGrep} from './web_steps.mjs';

const [catalogue, keywords, out] = process.argv.slice(2);
const files = catalogueFiles(catalogue);

const all = await startAll();
try {
  const {page, context} = await openPage(all);
  await page.goto(all.url);
  await waitForScreen(page, kMainMenu, 60000);
  await openCatalogue(page, files);
  await loadSpells(page);
  await askGrep(page, keywords);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', {interval: 50});
  await cdp.send('Profiler.start');
  await press(page, 'Enter');
  await waitGone(page, 'Type the keywords separated by commas', 600000);
  await page.waitForTimeout(300);
  const {profile} = await cdp.send('Profiler.stop');
  writeFileSync(out, JSON.stringify(profile));
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const dt = profile.timeDeltas;
  profile.samples.forEach((id, i) => {
    const f = byId.get(id).callFrame;
    const name = f.functionName || `(${f.url.split('/').pop()}:${f.lineNumber})`;
    self.set(name, (self.get(name) || 0) + (dt[i] || 0) / 1000);
  });
  const total = [...self.values()].reduce((a, b) => a + b, 0);
  console.log(`profiled ${total.toFixed(1)} ms`);
  for (const [name, ms] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 30)) {
    console.log(`${ms.toFixed(2).padStart(9)} ms  ${name}`);
  }
  await context.close();
} finally {
  await all.close();
}
