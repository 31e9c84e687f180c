// The page around grimwell: it starts the program (grimwell.js and
// grimwell.wasm) in a catalogue directory of the browser's own storage,
// draws the frames the program presents on the canvas, keeps the text copy
// of the screen, queues keys, break keys and mouse events for the program,
// plays its tones, writes its files to the storage and shows the panel.
'use strict';

const GrimwellPage = (() => {
  const kWidth = 720;
  const kHeight = 400;
  const kCellWidth = 9;
  const kCellHeight = 16;
  const kCols = 80;
  const kRows = 25;
  // Where the browser's storage is mounted; each catalogue is a directory.
  const kRoot = '/grimwell';
  const kSeed = '/seed/demo';
  const kDemo = 'demo';

  // What the program takes from the queue (web_backend.cpp).
  const kInputKey = 1;
  const kInputChar = 2;
  const kInputBreak = 3;
  const kInputMouse = 4;
  const kPress = 0;
  const kRelease = 1;
  const kWheelUp = 3;
  const kWheelDown = 4;

  // Keys that give no character, as whole PC keys: [code, scan code]. Only
  // those the program uses: Tab and the function keys stay the browser's
  // (Tab moves to the panel, F5 reloads, F11 fills the screen).
  const kNamedKeys = {
    Enter: [13, 0], Escape: [27, 0], Backspace: [8, 0],
    ArrowUp: [0, 0x48], ArrowDown: [0, 0x50], ArrowLeft: [0, 0x4B], ArrowRight: [0, 0x4D],
    PageUp: [0, 0x49], PageDown: [0, 0x51], Home: [0, 0x47], End: [0, 0x4F],
    Insert: [0, 0x52], Delete: [0, 0x53],
  };

  const $ = (id) => document.getElementById(id);
  let module = null;
  let ended = false;

  // ---- input ----

  const queue = [];
  let wake = null;
  // Whether the program waits for input (a key read), shown on the text
  // copy of the screen for those who drive the page from outside: a key sent
  // then is read, never dropped as typed ahead.
  function setWaiting(on) {
    const box = $('screen-text');
    if (box) box.dataset.waiting = on ? 'yes' : 'no';
  }

  function push(entry) {
    if (ended) return;
    queue.push(entry);
    setWaiting(false);
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  // The PC key of a keyboard event: [kind, a, b] or null for a key the
  // program does not take (the browser keeps those).
  function keyOf(e) {
    const k = e.key;
    if (e.ctrlKey && (k === 'Pause' || k === 'Cancel')) return [kInputBreak];
    if (e.altKey || e.metaKey) return null;
    if (e.ctrlKey) {
      if (k.length === 1 && /[a-z]/i.test(k)) {
        const letter = k.toLowerCase().charCodeAt(0) - 96;
        return letter === 3 ? [kInputBreak] : [kInputKey, letter, 0];
      }
      return null;
    }
    const named = kNamedKeys[k];
    if (named) return [kInputKey, named[0], named[1]];
    const cp = k.codePointAt(0);
    if (cp !== undefined && k.length === String.fromCodePoint(cp).length && cp >= 0x20) {
      return [kInputChar, cp];
    }
    return null;
  }

  function startAudioOnGesture() {
    if (!audio && window.AudioContext) {
      try {
        audio = new AudioContext();
      } catch (err) {
        audio = null;
      }
    }
  }

  function onKeyDown(e) {
    // What is typed in a field of the panel (a new catalogue's name, the
    // choice of a catalogue) is the field's; any other key is the program's,
    // a link or button of the panel clicked last among them.
    if (e.target instanceof Element && e.target.matches('#panel input[type=text], #panel select')) {
      return;
    }
    startAudioOnGesture();
    if (e.isComposing) return;
    const key = keyOf(e);
    if (!key) return;
    e.preventDefault();
    push(key);
  }

  function pushNamed(name) {
    const named = kNamedKeys[name];
    push([kInputKey, named[0], named[1]]);
  }

  // The cell of the picture under a point of the page, 0 and 0 off it.
  function cellAt(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((clientX - r.left) * kWidth / r.width);
    const y = Math.floor((clientY - r.top) * kHeight / r.height);
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return [0, 0];
    return [Math.floor(x / kCellWidth) + 1, Math.floor(y / kCellHeight) + 1];
  }

  let pointerCell = [0, 0];
  const buttonOf = (b) => (b === 0 ? 0 : b === 1 ? 1 : b === 2 ? 2 : 7);

  function onPointer(e, action) {
    startAudioOnGesture();
    const cell = cellAt(e.clientX, e.clientY);
    pointerCell = cell;
    if (e.pointerType === 'touch' && action === kRelease) {
      // A tap brings up the system keyboard.
      touchInput.focus({preventScroll: true});
    } else {
      canvas.focus({preventScroll: true});
    }
    e.preventDefault();
    push([kInputMouse, buttonOf(e.button), action, cell[0], cell[1], Math.round(e.timeStamp)]);
  }

  function onWheel(e) {
    e.preventDefault();
    if (e.deltaY === 0) return;
    pointerCell = cellAt(e.clientX, e.clientY);
    const button = e.deltaY < 0 ? kWheelUp : kWheelDown;
    push([kInputMouse, button, kPress, pointerCell[0], pointerCell[1], Math.round(e.timeStamp)]);
  }

  // The system keyboard of a touch screen types into a hidden input; what
  // it types is passed on and the input kept empty.
  function onTouchInput(e) {
    const text = touchInput.value;
    touchInput.value = '';
    for (const ch of text) {
      if (ch === '\n') pushNamed('Enter');
      else push([kInputChar, ch.codePointAt(0)]);
    }
    e.preventDefault();
  }

  function onBeforeInput(e) {
    if (e.inputType === 'deleteContentBackward') {
      e.preventDefault();
      pushNamed('Backspace');
    } else if (e.inputType === 'insertLineBreak') {
      e.preventDefault();
      pushNamed('Enter');
    }
  }

  // ---- what the program calls (web_backend.cpp) ----

  let canvas = null;
  let context = null;
  let touchInput = null;
  // Sets the text of an element that holds text alone, changing its one
  // text node in place (the page is then laid out again only where the text
  // is) and nothing at all when the text is as before.
  function setText(element, value) {
    const node = element.firstChild;
    if (node !== null && node.nodeType === Node.TEXT_NODE && node.nextSibling === null) {
      if (node.data !== value) node.data = value;
    } else if (node !== null || value !== '') {
      element.textContent = value;
    }
  }

  let screenLines = [];
  // The picture as an ImageData over the program's own buffer, made again
  // only when that buffer moves (the program's memory grows).
  let picture = null;
  let pictureAt = 0;
  let shownMode = '';
  let shownCursorRow = 0;

  // A frame: rows top to bottom (exclusive) of the picture changed, text is
  // the screen's text, or null when it is as before.
  function present(rgba, top, bottom, text, cursorRow, graphics) {
    if (picture === null || pictureAt !== rgba || picture.data.buffer !== module.HEAPU8.buffer) {
      const bytes = new Uint8ClampedArray(module.HEAPU8.buffer, rgba, kWidth * kHeight * 4);
      picture = new ImageData(bytes, kWidth, kHeight);
      pictureAt = rgba;
      top = 0;
      bottom = kHeight;
    }
    if (bottom > top) context.putImageData(picture, 0, 0, 0, top, kWidth, bottom - top);
    const box = $('screen-text');
    const mode = graphics ? 'graphics' : 'text';
    if (mode !== shownMode) {
      box.dataset.mode = mode;
      shownMode = mode;
    }
    if (text !== null) {
      const lines = graphics ? [] : text.split('\n');
      for (let row = 0; row < kRows; ++row) {
        setText(screenLines[row], lines[row] === undefined ? '' : lines[row].replace(/\s+$/, ''));
      }
    }
    if (cursorRow !== shownCursorRow) {
      if (shownCursorRow > 0) screenLines[shownCursorRow - 1].removeAttribute('aria-current');
      if (cursorRow > 0) screenLines[cursorRow - 1].setAttribute('aria-current', 'true');
      shownCursorRow = cursorRow;
    }
    box.dataset.frames = String(Number(box.dataset.frames || 0) + 1);
    box.dataset.lastPresent = performance.now().toFixed(1);
  }

  function takeInput(out) {
    if (queue.length === 0) return 0;
    const entry = queue.shift();
    for (let i = 0; i < 6; ++i) module.HEAP32[(out >> 2) + i] = entry[i] || 0;
    return entry[0];
  }

  function waitInput(timeoutMs) {
    if (queue.length > 0) return Promise.resolve();
    setWaiting(true);
    return new Promise((resolve) => {
      const timer = setTimeout(() => {
        wake = null;
        resolve();
      }, Math.max(0, timeoutMs));
      wake = () => {
        clearTimeout(timer);
        resolve();
      };
    });
  }

  // A turn for the browser at once (a message comes back sooner than the
  // shortest timer).
  const turnChannel = new MessageChannel();
  const turnWaiting = [];
  turnChannel.port1.onmessage = () => turnWaiting.shift()();
  function yieldTurn() {
    return new Promise((resolve) => {
      turnWaiting.push(resolve);
      turnChannel.port2.postMessage(0);
    });
  }

  // ---- sound ----

  let audio = null;
  let soundUntil = 0;
  const kMaxQueuedSeconds = 0.4;
  const kVolume = 0.08;

  function sound(tonesPtr, count) {
    if (!audio) return;  // no key or click yet: the browser allows no sound
    if (audio.state === 'suspended') audio.resume();
    const now = audio.currentTime;
    if (soundUntil - now > kMaxQueuedSeconds) return;
    let t = Math.max(now, soundUntil);
    for (let i = 0; i < count; ++i) {
      const hz = module.HEAP32[(tonesPtr >> 2) + 2 * i];
      const seconds = module.HEAP32[(tonesPtr >> 2) + 2 * i + 1] / 1000;
      if (hz > 0 && hz < audio.sampleRate / 2) {
        const osc = audio.createOscillator();
        const gain = audio.createGain();
        osc.type = 'square';
        osc.frequency.value = hz;
        gain.gain.value = kVolume;
        osc.connect(gain).connect(audio.destination);
        osc.start(t);
        osc.stop(t + seconds);
      }
      t += seconds;
    }
    soundUntil = t;
  }

  // ---- storage ----

  let changed = false;
  function watchChanges(fs) {
    for (const name of ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'ftruncate',
                        'chmod', 'fchmod', 'symlink']) {
      const original = fs[name];
      fs[name] = function (...args) {
        changed = true;
        return original.apply(this, args);
      };
    }
  }

  // The printer: a file the program closes that SPELL.INI names as LPT1,
  // or the page's own printer device, /dev/lp0, where no LPT1 is set.
  function watchPrinter(fs) {
    const close = fs.close;
    fs.close = function (stream, ...rest) {
      const written = stream && stream.path && (stream.flags & 3) !== 0;
      const result = close.call(this, stream, ...rest);
      if (written && printerPath && stream.path.toLowerCase() === printerPath.toLowerCase()) {
        printed(stream.path.replace(/^.*\//, ''), fs.readFile(stream.path));
      }
      return result;
    };
    let bytes = [];
    const device = fs.makedev(64, 0);
    fs.registerDevice(device, {
      open: () => {
        bytes = [];
      },
      write: (stream, buffer, offset, length) => {
        bytes.push(buffer.slice(offset, offset + length));
        return length;
      },
      close: () => {
        const all = new Uint8Array(bytes.reduce((n, b) => n + b.length, 0));
        let at = 0;
        for (const b of bytes) {
          all.set(b, at);
          at += b.length;
        }
        bytes = [];
        if (all.length === 0) return;
        fs.writeFile(kRoot + '/' + current + '/LPT1.PRN', all);
        changed = true;
        printed('LPT1.PRN', all);
      },
    });
    fs.mkdev('/dev/lp0', 0o666, device);
  }

  // SPELL.INI's LPT1 and PRINTER, read as the program reads them: the
  // first line of each name, its value as it stands.
  let printerPath = null;
  let standardPrinter = true;
  function readPrinterSettings(fs) {
    const dir = kRoot + '/' + current;
    const ini = fs.readdir(dir).find((n) => n.toUpperCase() === 'SPELL.INI');
    printerPath = null;
    standardPrinter = true;
    if (!ini) return;
    const text = new TextDecoder('latin1').decode(fs.readFile(dir + '/' + ini));
    const value = (name) => {
      const m = text.match(new RegExp(`^\\s*${name}\\s*=([^\\r\\n]*)`, 'im'));
      return m ? m[1].trim() : null;
    };
    const lpt1 = value('LPT1');
    if (lpt1 && !/^lp(:|$)/.test(lpt1)) {
      const name = lpt1.replace(/\\/g, '/').replace(/\.+$/, '');
      const path = name.startsWith('/') ? name : dir + '/' + name;
      // Found without regard to letter case, as the program finds it.
      const parent = path.replace(/\/[^/]*$/, '');
      const last = path.replace(/^.*\//, '');
      let found = null;
      try {
        found = fs.readdir(parent).find((n) => n.toUpperCase() === last.toUpperCase());
      } catch (err) {
        found = null;
      }
      printerPath = parent + '/' + (found || last);
    }
    const printer = value('PRINTER');
    standardPrinter = !printer || printer.toUpperCase() === 'STANDARD';
  }

  // What a Write to the printer gave: a download of the bytes, and for the
  // standard printer a printable view of the text.
  let printedUrl = null;
  function printed(name, bytes) {
    if (printedUrl) URL.revokeObjectURL(printedUrl);
    printedUrl = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    const link = $('printed-download');
    link.href = printedUrl;
    link.download = name;
    $('printed-print').hidden = !standardPrinter;
    $('printed-print').onclick = () => printView(bytes);
    $('printed').hidden = false;
    $('printed').dataset.bytes = String(bytes.length);
  }

  // Code page 437 as Unicode for the codes from 80h up; the ASCII codes,
  // control codes among them, stay as they are (web_backend.cpp sends it).
  let codePage = [];
  function setCodePage(table, count) {
    codePage = Array.from(module.HEAPU32.subarray(table >> 2, (table >> 2) + count),
      (c) => String.fromCodePoint(c));
  }
  function textOf(bytes) {
    let out = '';
    for (const b of bytes) out += b < 0x80 ? String.fromCharCode(b) : codePage[b];
    return out;
  }

  // The printed text in a window of its own, a form feed starting a page.
  function printView(bytes) {
    const pages = textOf(bytes).replace(/\r/g, '').split('\f');
    const view = window.open('', '_blank');
    if (!view) {
      word('The browser refused the window of the printable view.');
      return;
    }
    const doc = view.document;
    doc.title = 'grimwell: printed';
    const style = doc.createElement('style');
    style.textContent = 'body{margin:0;font:11pt/1.25 monospace} pre{margin:0 0 1em;' +
      'white-space:pre} pre+pre{break-before:page} @media screen{pre{border-bottom:1px dashed #999}}';
    doc.head.append(style);
    for (const page of pages) {
      if (page.length === 0 && pages.length > 1) continue;
      const pre = doc.createElement('pre');
      pre.className = 'printed-page';
      pre.textContent = page;
      doc.body.append(pre);
    }
    view.focus();
    view.print();
  }

  // The browser's storage (grimwell-storage.js), mounted at kRoot.
  let storage = null;
  function syncStorage(populate) {
    return storage.sync(populate);
  }

  async function persist() {
    if (!changed || !module) return;
    changed = false;
    const err = await syncStorage(false);
    if (err) {
      changed = true;
      showNotice('The browser\'s storage refused what grimwell wrote; it is kept only until ' +
                 'the page is closed.');
    }
    updatePanel();
  }

  function isDir(fs, path) {
    try {
      return fs.isDir(fs.stat(path).mode);
    } catch (err) {
      return false;
    }
  }

  function copyTree(fs, from, to) {
    if (!isDir(fs, to)) fs.mkdir(to);
    for (const name of fs.readdir(from)) {
      if (name === '.' || name === '..') continue;
      const source = from + '/' + name;
      if (isDir(fs, source)) copyTree(fs, source, to + '/' + name);
      else fs.writeFile(to + '/' + name, fs.readFile(source));
    }
  }

  function catalogues(fs) {
    return fs.readdir(kRoot).filter((n) => n !== '.' && n !== '..' && isDir(fs, kRoot + '/' + n));
  }

  // ---- the panel ----

  let current = kDemo;
  let lastStatus = {loaded: -1, tagged: 0, closeAllowed: true};

  function status(loaded, tagged, closeAllowed) {
    lastStatus = {loaded, tagged, closeAllowed};
    setText($('loaded'), loaded < 0 ? 'No catalogue loaded'
      : `${loaded} spell${loaded === 1 ? '' : 's'} loaded`);
    setText($('tagged'), loaded < 0 ? '' : `, ${tagged} tagged`);
  }

  function showNotice(text) {
    const n = $('notice');
    n.textContent = text;
    n.hidden = !text;
  }

  function updatePanel() {
    if (!module) return;
    const fs = module.FS;
    $('catalogue-name').textContent = isDir(fs, kRoot + '/' + current) ? current
      : `${current} (deleted)`;
    const list = $('files');
    list.textContent = '';
    const dir = kRoot + '/' + current;
    let names = [];
    try {
      names = fs.readdir(dir).filter((n) => n !== '.' && n !== '..' && !isDir(fs, dir + '/' + n));
    } catch (err) {
      names = [];
    }
    names.sort();
    for (const name of names) {
      const size = fs.stat(dir + '/' + name).size;
      const li = document.createElement('li');
      const a = document.createElement('a');
      a.textContent = name;
      a.href = '#';
      a.addEventListener('click', (e) => {
        e.preventDefault();
        offerDownload(name, fs.readFile(dir + '/' + name));
      });
      const s = document.createElement('span');
      s.className = 'size';
      s.textContent = `${size} bytes`;
      li.append(a, s);
      if (/\.idx$/i.test(name)) {
        const json = document.createElement('button');
        json.type = 'button';
        json.className = 'export';
        json.textContent = 'JSON';
        json.title = `Export ${name} as a JSON spell list`;
        json.addEventListener('click', () => exportIndex(dir + '/' + name, name));
        li.append(json);
      }
      list.append(li);
    }
    // The choice the user made stays while it is there.
    const select = $('catalogues');
    const chosen = select.value || current;
    const known = catalogues(fs).sort();
    select.textContent = '';
    for (const name of known) {
      const option = document.createElement('option');
      option.value = name;
      option.textContent = name;
      option.selected = name === (known.includes(chosen) ? chosen : current);
      select.append(option);
    }
    if (navigator.storage && navigator.storage.estimate) {
      navigator.storage.estimate().then((q) => {
        $('quota').textContent = `Storage: ${formatBytes(q.usage)} of ${formatBytes(q.quota)} used`;
      }, () => {});
    }
  }

  // ---- catalogues of the user's own ----

  function word(text) {
    $('panel-word').textContent = text;
  }

  // A name for a new catalogue directory: letters, digits, "_" and "-", at
  // most eight, as a DOS directory name; empty when none is left.
  function catalogueName(wanted) {
    return String(wanted || '').toUpperCase().replace(/[^A-Z0-9_-]/g, '').slice(0, 8);
  }

  function newCatalogue(wanted) {
    const fs = module.FS;
    const name = catalogueName($('new-name').value || wanted) || 'MINE';
    let chosen = name;
    for (let i = 2; catalogues(fs).some((c) => c.toUpperCase() === chosen); ++i) {
      chosen = name.slice(0, 8 - String(i).length) + i;
    }
    fs.mkdir(kRoot + '/' + chosen);
    return chosen;
  }

  // A file name as the program takes it: its last component, the dots that
  // end it dropped ("NEWNAME." names NEWNAME).
  function fileName(name) {
    return name.replace(/^.*[\\/]/, '').replace(/\.+$/, '');
  }

  async function openOwnFiles(files, folder) {
    if (files.length === 0) return;
    const fs = module.FS;
    let wanted = 'MINE';
    if (folder && files[0].webkitRelativePath) wanted = files[0].webkitRelativePath.split('/')[0];
    const name = newCatalogue(wanted);
    const dir = kRoot + '/' + name;
    let count = 0;
    for (const file of files) {
      // A folder's files keep their places below it; its own name goes.
      const parts = (folder && file.webkitRelativePath ? file.webkitRelativePath : file.name)
        .split('/').slice(folder ? 1 : 0).map(fileName).filter((p) => p && p !== '..');
      if (parts.length === 0) continue;
      let at = dir;
      for (const part of parts.slice(0, -1)) {
        at += '/' + part;
        if (!isDir(fs, at)) fs.mkdir(at);
      }
      fs.writeFile(at + '/' + parts[parts.length - 1], new Uint8Array(await file.arrayBuffer()));
      ++count;
    }
    changed = true;
    await persist();
    switchTo(name, `${count} file${count === 1 ? '' : 's'} put in the catalogue ${name}.`);
  }

  async function importJson(file) {
    const fs = module.FS;
    const text = new Uint8Array(await file.arrayBuffer());
    const path = '/tmp/import.json';
    fs.writeFile(path, text);
    const name = newCatalogue(file.name.replace(/\.json$/i, ''));
    const answer = await runTool(['import', path, file.name, kRoot + '/' + name, 'new']);
    fs.unlink(path);
    const [status, ...lines] = answer.split('\n');
    $('tool-messages').textContent = lines.join('\n').trim();
    if (status !== '0') {
      removeTree(fs, kRoot + '/' + name);
      updatePanel();
      return;
    }
    changed = true;
    await persist();
    switchTo(name);
  }

  async function exportIndex(path, name) {
    const out = '/tmp/export.json';
    const shown = name.replace(/\.idx$/i, '') + '.json';
    const answer = await runTool(['export', path, out, shown]);
    const [status, ...lines] = answer.split('\n');
    $('tool-messages').textContent = lines.join('\n').trim();
    if (status !== '0') return;
    offerDownload(shown, module.FS.readFile(out));
    module.FS.unlink(out);
  }

  // The program runs the panel's requests (page_tools.h) at its next wait
  // for input.
  const toolRequests = [];
  const toolAnswers = [];
  function runTool(fields) {
    if (ended) return Promise.resolve('1\ngrimwell has ended: start it again first.');
    return new Promise((resolve) => {
      toolRequests.push(fields.join('\n'));
      toolAnswers.push(resolve);
      if (wake) {
        const w = wake;
        wake = null;
        w();
      }
    });
  }
  function takeToolRequest() {
    return toolRequests.length ? toolRequests.shift() : null;
  }
  function toolDone(answer) {
    toolAnswers.shift()(answer);
  }

  function removeTree(fs, path) {
    for (const name of fs.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const p = path + '/' + name;
      if (isDir(fs, p)) removeTree(fs, p);
      else fs.unlink(p);
    }
    fs.rmdir(path);
  }

  // Starts the program again in another catalogue; refused while closing
  // the run would lose the catalogue loaded. said is what the panel has to
  // say of what led to the switch; it stays, in the page that comes or
  // before the refusal's word (whatever the panel said before goes).
  function switchTo(name, said = '') {
    if (!ended && !lastStatus.closeAllowed) {
      word(`${said ? said + ' ' : ''}grimwell has spells loaded: end it with Bye (which asks ` +
           `first), then switch to ${name}.`);
      updatePanel();
      return false;
    }
    localStorage.setItem('grimwell.catalogue', name);
    sessionStorage.setItem('grimwell.word', said);
    sessionStorage.setItem('grimwell.messages', $('tool-messages').textContent);
    location.reload();
    return true;
  }

  async function deleteCatalogue(name) {
    if (name === current && !ended) {
      word(`${name} is the catalogue grimwell runs in: switch to another first.`);
      return;
    }
    if (!confirm(`Delete the catalogue ${name} and every file in it?`)) return;
    // A run that has ended leaves its working directory in its catalogue,
    // which could not be removed while it is that.
    const path = kRoot + '/' + name;
    const fs = module.FS;
    if (fs.cwd() === path || fs.cwd().startsWith(path + '/')) fs.chdir(kRoot);
    removeTree(fs, path);
    changed = true;
    await persist();
    updatePanel();
    word(`The catalogue ${name} is deleted.`);
  }

  // Hands bytes to the browser as a download of that name.
  function offerDownload(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function formatBytes(n) {
    if (n === undefined) return '?';
    if (n < 1024) return `${n} bytes`;
    if (n < 1024 * 1024) return `${(n / 1024).toFixed(1)} KB`;
    if (n < 1024 * 1024 * 1024) return `${(n / 1024 / 1024).toFixed(1)} MB`;
    return `${(n / 1024 / 1024 / 1024).toFixed(1)} GB`;
  }

  // ---- the scale ----

  function fitScreen() {
    const room = Math.min(window.innerWidth - 24, document.documentElement.clientWidth - 24);
    let scale = Math.floor(room / kWidth);
    if (window.innerHeight > 0) {
      scale = Math.min(scale, Math.max(1, Math.floor((window.innerHeight - 80) / kHeight)));
    }
    const width = scale >= 1 ? kWidth * scale : Math.max(160, room);
    canvas.style.width = `${width}px`;
    canvas.style.height = `${width * kHeight / kWidth}px`;
  }

  // ---- the end ----

  let errorText = '';
  function onExit(code, text = `grimwell has ended (exit code ${code}).`) {
    if (ended) return;
    ended = true;
    $('ended').hidden = false;
    $('ended-text').textContent = code === 0 ? 'grimwell has ended.' : text;
    $('ended-error').textContent = errorText.trim();
    $('screen-text').dataset.ended = String(code);
    status(-1, 0, true);
    updatePanel();
    if (releaseTab) releaseTab();
  }

  // A fault the program cannot go on past: a trap of its code, or an error
  // of what it called in the page (the canvas, the audio, the storage). The
  // run ends there, with the error's own words; nothing is written.
  const faults = new WeakSet();
  function fault(err) {
    if (err && typeof err === 'object') faults.add(err);
    if (ended) return;
    errorText += `${err && err.name ? err.name + ': ' : ''}${err && err.message ? err.message : err}\n`;
    onExit(1, 'grimwell has ended with a run-time error.');
  }
  const isFault = (err) => err instanceof WebAssembly.RuntimeError ||
    (err && typeof err === 'object' && faults.has(err));
  // What the program calls, each error of it a fault, given on to the
  // program's stack (which ends there).
  function guarded(calls) {
    const out = {};
    for (const [name, call] of Object.entries(calls)) {
      out[name] = (...args) => {
        try {
          const answer = call(...args);
          if (!answer || typeof answer.then !== 'function') return answer;
          return answer.catch((err) => {
            fault(err);
            throw err;
          });
        } catch (err) {
          fault(err);
          throw err;
        }
      };
    }
    return out;
  }

  // ---- start ----

  // The panel's controls work on the program's storage: none of them acts
  // before the program is there (a second tab waits for it).
  function enablePanel(on) {
    for (const control of document.querySelectorAll('#panel button, #panel input, #panel select')) {
      control.disabled = !on;
    }
  }

  function setUp() {
    canvas = $('screen');
    context = canvas.getContext('2d');
    // A frame draws only the rows that changed; a canvas the browser gave
    // back blank is drawn whole again.
    canvas.addEventListener('contextrestored', () => {
      if (picture !== null) context.putImageData(picture, 0, 0);
    });
    touchInput = $('touch-keys');
    const box = $('screen-text');
    for (let row = 0; row < kRows; ++row) {
      const line = document.createElement('div');
      line.className = 'screen-line';
      box.append(line);
      screenLines.push(line);
    }
    window.addEventListener('keydown', onKeyDown);
    canvas.addEventListener('pointerdown', (e) => onPointer(e, kPress));
    canvas.addEventListener('pointerup', (e) => onPointer(e, kRelease));
    canvas.addEventListener('pointermove', (e) => {
      pointerCell = cellAt(e.clientX, e.clientY);
    });
    canvas.addEventListener('pointerleave', () => {
      pointerCell = [0, 0];
    });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('wheel', onWheel, {passive: false});
    touchInput.addEventListener('input', onTouchInput);
    touchInput.addEventListener('beforeinput', onBeforeInput);
    for (const b of document.querySelectorAll('#touch-row button')) {
      // A key of the row leaves the focus where it was: the system keyboard
      // of a touch screen stays up while Backspace or Enter is tapped.
      b.addEventListener('mousedown', (e) => e.preventDefault());
      b.addEventListener('click', (e) => {
        startAudioOnGesture();
        e.preventDefault();
        pushNamed(b.dataset.key);
      });
    }
    $('restart').addEventListener('click', () => location.reload());
    // The program's end unwinds its stack with an ExitStatus, which comes up
    // through the page's callbacks once the program ends: it is the end
    // (onExit has it), no error.
    // A fault comes up the same way, told on the page.
    const isEnd = (what) => what && what.name === 'ExitStatus';
    const onUncaught = (e, what) => {
      if (isEnd(what)) {
        e.preventDefault();
      } else if (isFault(what)) {
        fault(what);
        e.preventDefault();
      }
    };
    window.addEventListener('unhandledrejection', (e) => onUncaught(e, e.reason));
    window.addEventListener('error', (e) => onUncaught(e, e.error));
    $('switch').addEventListener('click', () => switchTo($('catalogues').value));
    $('delete').addEventListener('click', () => deleteCatalogue($('catalogues').value));
    $('open-files').addEventListener('change', (e) => openOwnFiles(Array.from(e.target.files), false));
    $('open-folder').addEventListener('change', (e) => openOwnFiles(Array.from(e.target.files), true));
    $('import-json').addEventListener('change', (e) => {
      if (e.target.files[0]) importJson(e.target.files[0]);
    });
    enablePanel(false);
    // Leaving the page while the run has spells loaded would lose them, as
    // closing the program's window would: the browser asks first.
    window.addEventListener('beforeunload', (e) => {
      if (ended || lastStatus.closeAllowed) return;
      e.preventDefault();
      e.returnValue = '';
    });
    window.addEventListener('resize', fitScreen);
    fitScreen();
    canvas.focus({preventScroll: true});
  }

  // One tab at a time: a second tab of the page waits for the first to
  // close (or its grimwell to end), so the two never write over each other.
  let releaseTab = null;
  function oneTab() {
    if (!navigator.locks) return Promise.resolve();
    const hold = (resolve) => () => {
      showNotice('');
      resolve();
      return new Promise((release) => {
        releaseTab = release;
      });
    };
    return new Promise((resolve) => {
      navigator.locks.request('grimwell', {ifAvailable: true}, (lock) => {
        if (lock) return hold(resolve)();
        showNotice('grimwell is open in another tab of this browser. This tab waits, and takes ' +
                   'over when that one is closed.');
        navigator.locks.request('grimwell', hold(resolve));
        return undefined;
      });
    });
  }

  async function start() {
    setUp();
    await oneTab();
    const page = guarded({present, takeInput, waitInput, yieldTurn, persist, sound, status,
      takeToolRequest, toolDone, setCodePage, storeWrite: (fd) => storage.storeWrite(fd),
      syncStorage: () => syncStorage(false)});
    module = await createGrimwell({
      grimwellPage: page,
      noInitialRun: true,
      print: (text) => console.log(text),
      printErr: (text) => {
        errorText += text + '\n';
      },
      onExit,
      onAbort: fault,
    });
    const fs = module.FS;
    storage = GrimwellStorage.mount(module, kRoot);
    const err = await syncStorage(true);
    if (err) showNotice('The browser\'s storage cannot be opened: grimwell reads the demo, and ' +
                        'every write fails as on a full disk.');
    if (catalogues(fs).length === 0) {
      copyTree(fs, kSeed, kRoot + '/' + kDemo);
      await syncStorage(false);
    }
    // The catalogue chosen last, else the demo, else (the demo deleted) the
    // first there is.
    const known = catalogues(fs).sort();
    const wanted = localStorage.getItem('grimwell.catalogue');
    if (wanted && known.includes(wanted)) current = wanted;
    else if (!known.includes(kDemo)) current = known[0];
    watchChanges(fs);
    readPrinterSettings(fs);
    watchPrinter(fs);
    word(sessionStorage.getItem('grimwell.word') || '');
    $('tool-messages').textContent = sessionStorage.getItem('grimwell.messages') || '';
    sessionStorage.removeItem('grimwell.word');
    sessionStorage.removeItem('grimwell.messages');
    updatePanel();
    enablePanel(true);
    module.callMain([kRoot + '/' + current]);
  }

  return {start, keyOf, cellAt, status: () => lastStatus};
})();
