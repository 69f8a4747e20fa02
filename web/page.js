// The page around Kelvora's canvas: it shows the frames the program draws,
// takes the keys, sounds the tones through Web Audio, keeps KELVORA4.DAT in
// the browser's storage (IndexedDB) and offers it for download, and runs the
// races, the results screen and the report with its charts. The program calls the functions
// of Module.kelvoraPage (src/web/page.cpp); everything else here answers the
// page's own controls.
(function () {
  'use strict';

  var LOG_FOLDER = '/kelvora';
  var LOG_NAME = 'KELVORA4.DAT';
  var LOG_PATH = LOG_FOLDER + '/' + LOG_NAME;
  var TICK_SECONDS = 1 / 18.2;
  var AUDIO_LEAD = 0.05;  // seconds
  var WIDTH = 640;
  var HEIGHT = 400;

  var params = new URLSearchParams(location.search);
  var page = {};
  Module.kelvoraPage = page;
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };

  function byId(id) { return document.getElementById(id); }
  var canvas = byId('screen');
  var keys = byId('keys');
  var statusLine = byId('status');

  function setStatus(text, kind) {
    statusLine.textContent = text;
    statusLine.className = kind || '';
  }

  function settingOf(name, fallback) {
    try { return localStorage.getItem('kelvora.' + name) || fallback; } catch (e) { return fallback; }
  }
  function keepSetting(name, value) {
    try { localStorage.setItem('kelvora.' + name, value); } catch (e) { /* settings are a convenience */ }
  }

  // ---- The screen: 640x400 colour codes, coloured by the program's palette.

  var context = canvas.getContext('2d', { alpha: false });
  var image = context.createImageData(WIDTH, HEIGHT);
  var pixels = new Uint32Array(image.data.buffer);
  var lastDots = new Uint8Array(WIDTH * HEIGHT);
  var palette = new Uint32Array(16);

  function choosePalette(sixteen) {
    var rgb = Module._kelvora_palette(sixteen ? 1 : 0);
    for (var code = 0; code < 16; ++code) {
      var r = HEAPU8[rgb + code * 3], g = HEAPU8[rgb + code * 3 + 1], b = HEAPU8[rgb + code * 3 + 2];
      palette[code] = (0xFF000000 | b << 16 | g << 8 | r) >>> 0;  // RGBA in memory order
    }
  }

  function paint() {
    for (var i = 0; i < pixels.length; ++i) pixels[i] = palette[lastDots[i] & 15];
    context.putImageData(image, 0, 0);
  }

  page.showFrame = function (dots) {
    lastDots.set(dots);
    paint();
    // From the start of the page's load to its first screen, for measuring.
    if (page.firstFrameMs === undefined) page.firstFrameMs = performance.now();
  };

  // The largest whole number of device pixels per dot that fits the window,
  // so that every dot is a sharp square also on a high-DPI screen.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var room = document.documentElement.clientWidth - 16;
    var height = window.innerHeight - byId('controls').offsetHeight - 64;
    var scale = Math.max(1, Math.floor(Math.min(room * ratio / WIDTH, height * ratio / HEIGHT)));
    canvas.style.width = (WIDTH * scale / ratio) + 'px';
    canvas.style.height = (HEIGHT * scale / ratio) + 'px';
    page.scale = scale;
  }
  window.addEventListener('resize', fit);
  // A window moved to a screen of another pixel ratio is fitted again.
  function watchRatio() {
    if (!window.matchMedia) return;
    matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
      .addEventListener('change', function () { fit(); watchRatio(); }, { once: true });
  }
  fit();
  watchRatio();

  // ---- Keys: editing keys from key events, characters from text input, so
  // that an input method's full-width digits come in once each.

  var KEY_CODES = {
    Enter: 1, Backspace: 2, Delete: 3, ArrowLeft: 4, ArrowRight: 5, ArrowUp: 6, ArrowDown: 7, Escape: 8,
    // The keypad without Num Lock.
    Left: 4, Right: 5, Up: 6, Down: 7, Del: 3, Esc: 8
  };
  var queue = [];
  var interruptPending = false;
  var wake = null;

  function wakeProgram() {
    if (wake) { var w = wake; wake = null; w(); }
  }
  function pushKey(code, ch) {
    queue.push(code * 0x200000 + (ch || 0));
    wakeProgram();
  }
  function takeText() {
    var text = keys.value;
    keys.value = '';
    for (var ch of text) {
      var cp = ch.codePointAt(0);
      if (cp === 10 || cp === 13) pushKey(KEY_CODES.Enter, 0);
      else if (cp >= 32) pushKey(0, cp);
    }
  }

  function takeKeyDown(e) {
    startAudio();
    if (e.isComposing || e.keyCode === 229) return;
    if (e.ctrlKey && !e.altKey && !e.metaKey && (e.key === 'c' || e.key === 'C')) {
      e.preventDefault();
      interrupt(null);
      return;
    }
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    var code = KEY_CODES[e.key];
    if (code === undefined && e.code === 'NumpadEnter') code = KEY_CODES.Enter;
    if (code === undefined) return;
    e.preventDefault();
    pushKey(code, 0);
  }
  keys.addEventListener('keydown', takeKeyDown);
  keys.addEventListener('input', function (e) {
    if (!e.isComposing) takeText();
  });
  keys.addEventListener('compositionend', takeText);
  // Where a key comes without a usable key event (an on-screen keyboard's
  // Backspace or Return), the edit it asks for still tells which.
  var EDITS = { deleteContentBackward: 'Backspace', deleteContentForward: 'Delete', insertLineBreak: 'Enter',
                insertParagraph: 'Enter' };
  keys.addEventListener('beforeinput', function (e) {
    var key = EDITS[e.inputType];
    if (!key || e.isComposing) return;
    e.preventDefault();
    pushKey(KEY_CODES[key], 0);
  });
  canvas.addEventListener('pointerdown', function (e) { e.preventDefault(); keys.focus(); });
  // Keys typed with the focus on the page itself or on a button (after a
  // click on one) are the program's too: the focus goes back to it first.
  document.addEventListener('keydown', function (e) {
    if (e.target === document.body || (e.target.tagName === 'BUTTON' && e.key !== 'Enter' && e.key !== ' ')) {
      keys.focus();
      takeKeyDown(e);
    }
  }, true);
  keys.focus();

  page.nextInput = function () { return queue.length > 0 ? queue.shift() : -1; };
  page.keyWaiting = function () { return queue.length > 0; };
  page.takeInterrupt = function () {
    var was = interruptPending;
    interruptPending = false;
    return was;
  };
  // page.waiting: the program waits for a key with none left to take (the
  // tests type on when it does).
  page.waiting = false;
  page.waitForInput = function (ms) {
    return new Promise(function (resolve) {
      if (queue.length > 0 || interruptPending) { resolve(); return; }
      page.waiting = true;
      var done = function () { page.waiting = false; resolve(); };
      var timer = ms >= 0 ? setTimeout(function () { wake = null; done(); }, ms) : null;
      wake = function () { if (timer !== null) clearTimeout(timer); done(); };
    });
  };

  // ---- Tones: square waves on the audio clock. A tone that the program
  // starts where the one before ends is scheduled right at that end, so runs
  // of tones have no gaps. The audio starts with the first key, the gesture
  // browsers ask for; tones before it are listed but silent.

  var audio = { context: null, gain: null, lastEnd: -1, lastAudioEnd: 0 };
  var mute = byId('mute');
  mute.checked = params.has('mute') || settingOf('mute', '0') === '1';
  page.tones = [];  // every tone started: {hertz, ticks, start, audioStart}

  function volume() { return mute.checked ? 0 : 0.08; }
  function startAudio() {
    if (!audio.context) {
      var AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      audio.context = new AudioContext();
      audio.gain = audio.context.createGain();
      audio.gain.gain.value = volume();
      audio.gain.connect(audio.context.destination);
    }
    if (audio.context.state === 'suspended') audio.context.resume();
  }
  mute.addEventListener('change', function () {
    keepSetting('mute', mute.checked ? '1' : '0');
    if (audio.gain) audio.gain.gain.value = volume();
    keys.focus();
  });

  page.startTone = function (hertz, ticks, start) {
    var length = ticks * TICK_SECONDS;
    var audioStart = null;
    var ctx = audio.context;
    if (ctx && ctx.state === 'running') {
      var now = ctx.currentTime;
      if (Math.abs(start - audio.lastEnd) < 1e-6 && audio.lastAudioEnd >= now) {
        audioStart = audio.lastAudioEnd;
      } else {
        // A little later than asked, so that the audio clock's jitter (a
        // context just started may report a time that lags) never makes the
        // next tone of a run late.
        audioStart = now + AUDIO_LEAD + Math.max(0, start - performance.now() / 1000);
      }
      var wave = ctx.createOscillator();
      wave.type = 'square';
      wave.frequency.value = hertz;
      wave.connect(audio.gain);
      wave.start(audioStart);
      wave.stop(audioStart + length);
      audio.lastAudioEnd = audioStart + length;
    }
    audio.lastEnd = start + length;
    page.tones.push({ hertz: hertz, ticks: ticks, start: start, audioStart: audioStart });
  };

  // ---- The log in the browser's storage: one IndexedDB record holding the
  // file's bytes, written whole whenever the file changed.

  // keptAs, savedAs, downloadedAs: the log file's signature when the page
  // last looked at it, stored it and downloaded it; base: the bytes stored.
  var storage = { db: null, problem: '', keptAs: null, savedAs: null, downloadedAs: null, base: null };

  function openStorage() {
    return new Promise(function (resolve, reject) {
      var request;
      try {
        request = indexedDB.open('kelvora', 1);
      } catch (e) {
        reject(e);
        return;
      }
      request.onupgradeneeded = function () { request.result.createObjectStore('files'); };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
      request.onblocked = function () { reject(new Error('the storage is held by another page')); };
    });
  }
  function storedLog(db) {
    return new Promise(function (resolve, reject) {
      var request = db.transaction('files', 'readonly').objectStore('files').get(LOG_NAME);
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }
  function sameBytes(a, b) {
    a = a ? new Uint8Array(a) : new Uint8Array(0);
    b = b ? new Uint8Array(b) : new Uint8Array(0);
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }
  // Writes the bytes in place of the stored log, but only while the stored
  // log is still the one this page read or wrote last: a second page of
  // Kelvora in this browser keeps its own copy, and one page's log must not
  // wipe out the records the other kept. Resolves to false for such a page.
  function storeLog(bytes) {
    return new Promise(function (resolve, reject) {
      var transaction = storage.db.transaction('files', 'readwrite');
      var files = transaction.objectStore('files');
      var written = false;
      var stored = files.get(LOG_NAME);
      stored.onsuccess = function () {
        if (!sameBytes(stored.result, storage.base)) return;
        files.put(bytes, LOG_NAME);
        written = true;
      };
      transaction.oncomplete = function () {
        if (written) storage.base = bytes;
        resolve(written);
      };
      transaction.onabort = function () { reject(transaction.error || new Error('the write was given up')); };
      transaction.onerror = function () { reject(transaction.error); };
    });
  }

  // What the file at the path is now: which file, how long, when written.
  function logSignature() {
    var found = FS.analyzePath(LOG_PATH);
    if (!found.exists) return 'none';
    var st = FS.stat(LOG_PATH);
    return st.ino + ':' + st.size + ':' + st.mtime.getTime();
  }
  function logBytes() {
    return FS.analyzePath(LOG_PATH).exists ? FS.readFile(LOG_PATH) : new Uint8Array(0);
  }
  function recordCount(bytes) {
    if (bytes.length === 0) return 0;
    var at = Module._malloc(bytes.length);
    HEAPU8.set(bytes, at);
    var counts = Module._kelvora_log_counts(at, bytes.length) >> 2;
    Module._free(at);
    return { records: HEAP32[counts], strays: HEAP32[counts + 1] };
  }
  function recordsText(n) { return n === 1 ? '1 record' : n + ' records'; }
  function time() { return new Date().toLocaleTimeString(); }

  function showUnsaved() {
    setStatus('Not kept in this browser: ' + storage.problem +
              '. The log lives only in this page until you download it (Download log).', 'warning');
    byId('download-log').classList.add('attention');
  }

  page.logChanged = function () { return logSignature() !== storage.keptAs; };
  page.keepLog = function () {
    var signature = logSignature();
    var bytes = logBytes();
    storage.keptAs = signature;
    if (!storage.db) {
      showUnsaved();
      return Promise.resolve();
    }
    return storeLog(bytes).then(function (written) {
      if (!written) {
        storage.problem = 'another Kelvora page changed the log kept in this browser meanwhile, and its ' +
                          'records are kept as they were';
        showUnsaved();
        return;
      }
      storage.savedAs = signature;
      var found = recordCount(bytes);
      setStatus('Log kept in this browser at ' + time() + ' (' +
                (found ? recordsText(found.records) + ', ' + bytes.length + ' bytes' : 'empty') + ').');
    }, function (error) {
      storage.problem = 'the browser refused to store it (' + (error && error.message || error) + ')';
      showUnsaved();
    });
  };
  page.logBytes = logBytes;  // for the tests

  function fixedDateSetting() {
    var text = params.get('date');
    if (!text) return 0;
    var m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
    var day = m && new Date(Date.UTC(+m[1], +m[2] - 1, +m[3]));
    if (!m || day.getUTCMonth() !== +m[2] - 1 || day.getUTCDate() !== +m[3]) {
      setStatus('The date ' + text + ' is not a day of the calendar (YYYY-MM-DD); today is used.', 'warning');
      return 0;
    }
    return +m[1] * 10000 + +m[2] * 100 + +m[3];
  }
  var fixedDate = fixedDateSetting();
  page.fixedDate = function () { return fixedDate; };

  // Before the program starts: the stored log into the program's folder.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(LOG_FOLDER);
    addRunDependency('kelvora-log');
    openStorage().then(function (db) {
      storage.db = db;
      return storedLog(db);
    }).then(function (bytes) {
      storage.base = bytes || null;
      if (bytes) FS.writeFile(LOG_PATH, new Uint8Array(bytes));
    }).catch(function (error) {
      storage.db = null;
      storage.problem = 'this browser gives the page no storage (' + (error && error.message || error) + ')';
      setStatus('Not kept in this browser: ' + storage.problem +
                '. Download the log after each race to keep it.', 'warning');
    }).then(function () {
      storage.keptAs = logSignature();
      storage.savedAs = storage.db ? storage.keptAs : null;
      removeRunDependency('kelvora-log');
    });
  });

  // A file of the user's put in place of the log as a new file, as the
  // results screen replaces it: a running program writes its next record
  // into whatever file is at the path then.
  function replaceLog(bytes) {
    var fresh = LOG_FOLDER + '/.' + LOG_NAME + '.new';
    FS.writeFile(fresh, bytes);
    FS.rename(fresh, LOG_PATH);
    return page.keepLog();
  }

  window.addEventListener('beforeunload', function (e) {
    var now = logSignature();
    if (now !== 'none' && now !== storage.savedAs && now !== storage.downloadedAs) {
      e.preventDefault();
      e.returnValue = '';
    }
  });

  // ---- Controls.

  function download(bytes, name, type) {
    var url = URL.createObjectURL(new Blob([bytes], { type: type }));
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  }

  byId('download-log').addEventListener('click', function () {
    storage.downloadedAs = logSignature();
    download(logBytes(), LOG_NAME, 'application/octet-stream');
    byId('download-log').classList.remove('attention');
    keys.focus();
  });

  byId('load-log').addEventListener('click', function () { byId('load-file').click(); });
  byId('load-file').addEventListener('change', function () {
    var file = this.files[0];
    this.value = '';
    if (!file) return;
    file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var found = recordCount(bytes);
      if (!found || found.records === 0) {
        setStatus(file.name + ' is not a Kelvora log: it holds no race record. The log kept here is unchanged.',
                  'error');
        return;
      }
      var current = recordCount(logBytes());
      if (current && current.records > 0 &&
          !confirm('Replace the log kept here (' + recordsText(current.records) + ') with ' + file.name +
                   ' (' + recordsText(found.records) + ')?')) {
        return;
      }
      return replaceLog(bytes).then(function () {
        var note = found.strays > 0 ? ' ' + found.strays + ' lines outside the records are kept as they are.' : '';
        if (storage.db && storage.savedAs === storage.keptAs) {
          setStatus('Loaded ' + file.name + ': ' + recordsText(found.records) + '.' + note);
        }
      });
    }).catch(function (error) {
      setStatus('Cannot read ' + file.name + ': ' + (error && error.message || error), 'error');
    }).then(function () { keys.focus(); });
  });

  byId('clear-log').addEventListener('click', function () {
    var current = recordCount(logBytes());
    var records = current ? current.records : 0;
    if (!confirm('Clear the log kept here? Its ' + recordsText(records) +
                 ' will be gone; download it first to keep them.')) {
      keys.focus();
      return;
    }
    replaceLog(new Uint8Array(0)).then(function () {
      if (storage.db && storage.savedAs === storage.keptAs) setStatus('The log was cleared.');
      keys.focus();
    });
  });

  var colours = byId('colours');
  colours.value = params.get('colours') === '16' || (!params.has('colours') && settingOf('colours', '8') === '16')
    ? '16' : '8';
  colours.addEventListener('change', function () {
    keepSetting('colours', colours.value);
    choosePalette(colours.value === '16');
    paint();
    keys.focus();
  });

  // ---- Runs: the races first, then whatever the page is asked for.

  var running = false;
  var nextRunWanted = null;
  var runChosen = null;

  function interrupt(next) {
    if (!running) return;
    nextRunWanted = next;
    interruptPending = true;
    wakeProgram();
  }
  // Only while the program waits for the page's choice: a second click
  // starts nothing more.
  function chooseRun(which) {
    if (!runChosen) return;
    var r = runChosen;
    runChosen = null;
    r(which);
  }

  page.nextRun = function () {
    var first = page.runs === undefined;
    page.runs = (page.runs || 0) + 1;
    return new Promise(function (resolve) {
      if (first) resolve(params.get('run') === 'results' ? 1 : 0);
      else if (nextRunWanted !== null) { var which = nextRunWanted; nextRunWanted = null; resolve(which); }
      else runChosen = resolve;
    }).then(function (which) {
      running = true;
      byId('ended').hidden = true;
      keys.focus();
      return which;
    });
  };
  page.runEnded = function (status) {
    running = false;
    page.lastStatus = status;
    var text = status === 0 ? 'The run has ended.' : status === 130 ? 'The run was ended with Ctrl-C.'
      : 'The run ended with status ' + status + '.';
    byId('ended-text').textContent = text;
    byId('ended').hidden = nextRunWanted !== null;
    if (storage.db === null && logSignature() !== 'none' && logSignature() !== storage.downloadedAs) showUnsaved();
  };

  byId('start-races').addEventListener('click', function () { chooseRun(0); });
  byId('start-results').addEventListener('click', function () {
    if (running) {
      if (!confirm('End this run and enter results? A race being typed is not recorded.')) {
        keys.focus();
        return;
      }
      interrupt(1);
      return;
    }
    chooseRun(1);
  });

  // ---- The report: the same text as `kelvora report`, its tables as tables.

  function textOf(pointer) {
    if (!pointer) return null;
    var text = UTF8ToString(pointer);
    Module._free(pointer);
    return text;
  }
  // Columns of the report's text tables are parted by at least two blanks
  // on every line: the columns are what lies between such runs.
  function columnWidth(ch) {
    var cp = ch.codePointAt(0);
    return cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F) ? 1 : 2;
  }
  function splitTable(lines) {
    var grid = lines.map(function (line) {
      var cells = [];
      for (var ch of line) { cells.push(ch); if (columnWidth(ch) === 2) cells.push(''); }
      return cells;
    });
    var width = Math.max.apply(null, grid.map(function (g) { return g.length; }));
    var blank = [];
    for (var x = 0; x < width; ++x) {
      blank.push(grid.every(function (g) { return x >= g.length || g[x] === ' '; }));
    }
    var spans = [];
    var start = 0;
    for (var at = 0; at < width;) {
      if (!blank[at]) { ++at; continue; }
      var end = at;
      while (end < width && blank[end]) ++end;
      if (end - at >= 2 || end === width) {
        if (at > start) spans.push([start, at]);
        start = end;
      }
      at = end;
    }
    if (start < width) spans.push([start, width]);
    return grid.map(function (g) {
      return spans.map(function (s) { return g.slice(s[0], s[1]).join('').trim(); });
    });
  }
  // The records take two lines each, the pairs (or what stands in their
  // place) on the indented second: in the table they are one row, the pairs
  // after the rate.
  var kPairsColumn = 5;
  function recordRows(lines) {
    var main = [];
    var below = [];
    lines.forEach(function (line) {
      if (/^ {6}\S/.test(line) && main.length > below.length) {
        below.push(line.trim());
      } else {
        if (main.length > below.length) below.push('');
        main.push(line);
      }
    });
    if (main.length > below.length) below.push('');
    return splitTable(main).map(function (cells, r) {
      var row = cells.slice();
      row.splice(kPairsColumn, 0, below[r]);
      return row;
    });
  }
  function tableOf(rows, headed) {
    var table = document.createElement('table');
    rows.forEach(function (row, r) {
      var tr = table.insertRow();
      row.forEach(function (cell) {
        var td = document.createElement(headed && r === 0 ? 'th' : 'td');
        td.textContent = cell;
        if (!(headed && r === 0) && /^-?[\d,.]+(%|円)?\*?$/.test(cell)) td.className = 'number';
        tr.appendChild(td);
      });
    });
    return table;
  }
  function showReport() {
    var text = textOf(Module._kelvora_report_text());
    var body = byId('report-body');
    body.textContent = '';
    if (text === null) {
      setStatus('The report cannot be made: the log cannot be read.', 'error');
      return;
    }
    page.reportText = text;
    text.replace(/\n+$/, '').split('\n\n').forEach(function (block, k) {
      var lines = block.split('\n');
      var titled = k > 0 && lines.length > 1 && !/ {2}/.test(lines[0]) && / {2}/.test(lines[1]);
      var title = titled ? lines.shift() : '';
      if (titled) {
        var heading = document.createElement('h3');
        heading.textContent = title;
        body.appendChild(heading);
      }
      if (k === 0) {
        body.appendChild(tableOf(recordRows(lines), true));
      } else if (titled) {
        // The totals are label and figure; every other table has a heading row.
        body.appendChild(tableOf(splitTable(lines), title !== '合計'));
      } else {
        var notes = document.createElement('ul');
        lines.forEach(function (line) {
          var item = document.createElement('li');
          item.textContent = line;
          notes.appendChild(item);
        });
        body.appendChild(notes);
      }
    });
    byId('report').hidden = false;
  }
  // The report's charts in the canvas, above its tables; a run going on is
  // ended first, as for the results screen.
  byId('show-report').addEventListener('click', function () {
    showReport();
    if (!running) {
      chooseRun(2);
    } else if (confirm('End this run and show the charts? A race being typed is not recorded.')) {
      interrupt(2);
    }
    keys.focus();
  });
  byId('report-close').addEventListener('click', function () { byId('report').hidden = true; keys.focus(); });
  byId('report-csv').addEventListener('click', function () {
    var csv = textOf(Module._kelvora_report_csv());
    if (csv !== null) download(new TextEncoder().encode(csv), 'kelvora-report.csv', 'text/csv');
  });

  Module.onRuntimeInitialized = function () {
    choosePalette(colours.value === '16');
    paint();
  };
})();
