// The page around Kelvora's canvas: it shows the frames the program draws,
// takes the keys, sounds the tones through Web Audio, keeps KELVORA4.DAT in
// the browser's storage (IndexedDB) and offers it for download, and runs the
// races, the results screen and the report's charts. The program calls the
// functions of Module.kelvoraPage (src/web/page.cpp); everything else here
// answers the page's own controls. The scripts after this one (touch.js,
// report.js, offline.js) share its pieces through pageParts.
var pageParts = {};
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
  // An error's message as the end of a sentence of ours.
  function reasonOf(error) {
    return String(error && error.message || error).replace(/[.\s]+$/, '');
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

  // The text of the screen, row by row, for screen readers: a polite live
  // region speaks the rows that changed. The rows go in at most every
  // SPOKEN_MS, not at each key: a reader speaks a screen, not its keys.
  var SPOKEN_MS = 100;
  var screenText = byId('screen-text');
  for (var row = 0; row < 25; ++row) screenText.appendChild(document.createElement('div'));
  var rowsToSpeak = {};
  var speaking = null;
  function speakRows() {
    clearTimeout(speaking);
    speaking = null;
    for (var at in rowsToSpeak) {
      var line = screenText.children[at - 1];
      if (line.textContent !== rowsToSpeak[at]) line.textContent = rowsToSpeak[at];
    }
    rowsToSpeak = {};
  }
  page.showRow = function (row, text) {
    rowsToSpeak[row] = text + '\n';
    if (speaking === null) speaking = setTimeout(speakRows, SPOKEN_MS);
  };
  // The text as it stands, for the tests.
  page.screenText = function () {
    speakRows();
    return screenText.textContent;
  };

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
  // The one way in for a key, typed or tapped: key is what KeyboardEvent.key
  // names ('7', 'Enter', 'ArrowLeft'), or 'Control+c', which ends the run.
  // False for a key the program does not read.
  function typeKey(key) {
    startAudio();
    if (key === 'Control+c') {
      interrupt(null);
      return true;
    }
    var code = KEY_CODES[key];
    if (code !== undefined) {
      pushKey(code, 0);
      return true;
    }
    var cp = key.codePointAt(0);
    if (cp < 32 || String.fromCodePoint(cp) !== key) return false;
    pushKey(0, cp);
    return true;
  }
  function takeText() {
    var text = keys.value;
    keys.value = '';
    for (var ch of text) typeKey(ch === '\n' || ch === '\r' ? 'Enter' : ch);
  }

  function takeKeyDown(e) {
    startAudio();
    if (e.isComposing || e.keyCode === 229) return;
    if (pageParts.physicalKey) pageParts.physicalKey();
    if (e.ctrlKey && !e.altKey && !e.metaKey && (e.key === 'c' || e.key === 'C')) {
      e.preventDefault();
      typeKey('Control+c');
      return;
    }
    if (e.ctrlKey || e.altKey || e.metaKey) return;
    // Characters come as text input; these keys have none.
    var key = e.code === 'NumpadEnter' ? 'Enter' : e.key;
    if (KEY_CODES[key] === undefined) return;
    e.preventDefault();
    typeKey(key);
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
    typeKey(key);
  });
  function focusKeys() { keys.focus({ preventScroll: true }); }
  canvas.addEventListener('pointerdown', function (e) { e.preventDefault(); focusKeys(); });
  // Keys typed with the focus on the page itself or on a button (after a
  // click on one) are the program's too: the focus goes back to it first.
  document.addEventListener('keydown', function (e) {
    if (e.target === document.body || (e.target.tagName === 'BUTTON' && e.key !== 'Enter' && e.key !== ' ')) {
      focusKeys();
      takeKeyDown(e);
    }
  }, true);
  focusKeys();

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
    focusKeys();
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
  // The records of a log's bytes, the unreadable ones among them, and the
  // lines outside every record.
  function recordCount(bytes) {
    if (bytes.length === 0) return { records: 0, unreadable: 0, strays: 0 };
    var at = Module._malloc(bytes.length);
    HEAPU8.set(bytes, at);
    var counts = Module._kelvora_log_counts(at, bytes.length) >> 2;
    Module._free(at);
    return { records: HEAP32[counts], unreadable: HEAP32[counts + 1], strays: HEAP32[counts + 2] };
  }
  function recordsText(n) { return n === 1 ? '1 record' : n + ' records'; }
  function time() { return new Date().toLocaleTimeString(); }

  function askForDownload() { byId('download-log').classList.add('attention'); }
  function showUnsaved() {
    setStatus('Not kept in this browser: ' + storage.problem +
              '. The log lives only in this page until you download it (Download log).', 'warning');
    askForDownload();
  }

  // Whether the browser may drop what it keeps (a private window does when
  // it closes; others when space runs short): asked once there is a record
  // to lose, and said once. Never waited for: a browser may ask the user.
  var persistence = { asked: false };
  function checkPersistence() {
    var storageManager = navigator.storage;
    if (persistence.asked || !storageManager || !storageManager.persist) return;
    persistence.asked = true;
    storageManager.persist().then(function () { return storageManager.persisted(); }).then(function (kept) {
      if (kept) return;
      setStatus(statusLine.textContent + ' This browser may clear what it keeps for pages (a private window ' +
                'does when it closes): download the log (Download log) to keep it for good.', 'warning');
      askForDownload();
    }, function () { /* no answer: nothing to say */ });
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
      var records = bytes.length === 0 ? 0 : Module._kelvora_kept_records();
      setStatus('Log kept in this browser at ' + time() + ' (' + (bytes.length === 0 ? 'empty'
        : records >= 0 ? recordsText(records) + ', ' + bytes.length + ' bytes' : bytes.length + ' bytes') + ').');
      if (records > 0) checkPersistence();
    }, function (error) {
      storage.problem = 'the browser refused to store it (' + reasonOf(error) + ')';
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
      storage.problem = 'this browser gives the page no storage (' + reasonOf(error) + ')';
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

  // Bytes, or a Blob of them, saved as a file of the user's.
  function download(bytes, name, type) {
    var blob = bytes instanceof Blob ? bytes : new Blob([bytes], { type: type });
    var url = URL.createObjectURL(blob);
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
    focusKeys();
  });

  byId('load-log').addEventListener('click', function () { byId('load-file').click(); });
  byId('load-file').addEventListener('change', function () {
    var file = this.files[0];
    this.value = '';
    if (!file) return;
    file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var found = recordCount(bytes);
      // A copy in another encoding (UTF-8) reads as records that cannot be
      // read: said before anything is replaced.
      var unreadable = found.unreadable === 0 ? ''
        : (found.unreadable === 1 ? '1 record cannot' : found.unreadable + ' records cannot') +
          ' be read; is it a Kelvora log in Shift_JIS?';
      if (found.records === found.unreadable) {
        setStatus(file.name + (found.records === 0 ? ' is not a Kelvora log: it holds no race record.'
          : ': ' + unreadable) + ' The log kept here is unchanged.', 'error');
        return;
      }
      var current = recordCount(logBytes());
      if ((current.records > 0 || unreadable) &&
          !confirm((unreadable ? file.name + ': ' + unreadable + ' ' : '') +
                   'Replace the log kept here (' + recordsText(current.records) + ') with ' + file.name +
                   ' (' + recordsText(found.records) + ')?')) {
        setStatus('The log kept here is unchanged.');
        return;
      }
      return replaceLog(bytes).then(function () {
        var note = found.strays === 0 ? '' : found.strays === 1 ? ' 1 line outside the records is kept as it is.'
          : ' ' + found.strays + ' lines outside the records are kept as they are.';
        if (storage.db && storage.savedAs === storage.keptAs) {
          setStatus('Loaded ' + file.name + ': ' + recordsText(found.records) + '.' + note);
        }
      });
    }).catch(function (error) {
      setStatus('Cannot read ' + file.name + ': ' + reasonOf(error) + '.', 'error');
    }).then(focusKeys);
  });

  byId('clear-log').addEventListener('click', function () {
    var records = recordCount(logBytes()).records;
    if (!confirm('Clear the log kept here? Its ' + recordsText(records) +
                 ' will be gone; download it first to keep them.')) {
      focusKeys();
      return;
    }
    replaceLog(new Uint8Array(0)).then(function () {
      if (storage.db && storage.savedAs === storage.keptAs) setStatus('The log was cleared.');
      focusKeys();
    });
  });

  var colours = byId('colours');
  colours.value = params.get('colours') === '16' || (!params.has('colours') && settingOf('colours', '8') === '16')
    ? '16' : '8';
  colours.addEventListener('change', function () {
    keepSetting('colours', colours.value);
    choosePalette(colours.value === '16');
    paint();
    focusKeys();
  });

  // How to use the page, from the controls.
  var help = byId('help');
  var helpButton = byId('show-help');
  function showHelp(shown) {
    help.hidden = !shown;
    helpButton.setAttribute('aria-expanded', shown ? 'true' : 'false');
    if (shown) help.scrollIntoView({ block: 'start' });
    else focusKeys();
  }
  helpButton.addEventListener('click', function () { showHelp(help.hidden); });
  byId('help-close').addEventListener('click', function () { showHelp(false); });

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
      // Keys typed while no run was there to take them are nobody's.
      queue.length = 0;
      running = true;
      byId('ended').hidden = true;
      focusKeys();
      return which;
    });
  };
  page.runEnded = function (status) {
    running = false;
    queue.length = 0;
    page.lastStatus = status;
    var text = status === 0 ? 'The run has ended.' : status === 130 ? 'The run was ended with Ctrl-C.'
      : 'The run ended with status ' + status + '.';
    byId('ended-text').textContent = text;
    byId('ended').hidden = nextRunWanted !== null;
    if (storage.db === null && logSignature() !== 'none' && logSignature() !== storage.downloadedAs) showUnsaved();
  };

  // The kinds of run beside the races: the number the program reads
  // (src/web/page.cpp), and what the page asks before it ends a run going
  // on for one.
  var RUNS = {
    results: { code: 1, question: 'End this run and enter results? A race being typed is not recorded.' },
    chart: { code: 2, question: 'End this run and show the charts? A race being typed is not recorded.' },
  };
  function startRun(kind) {
    var run = RUNS[kind];
    if (!running) chooseRun(run.code);
    else if (confirm(run.question)) interrupt(run.code);
    focusKeys();
  }

  byId('start-races').addEventListener('click', function () { chooseRun(0); });
  byId('start-results').addEventListener('click', function () { startRun('results'); });

  // ---- For the scripts after this one.

  pageParts.byId = byId;
  pageParts.setStatus = setStatus;
  pageParts.reasonOf = reasonOf;
  pageParts.typeKey = typeKey;
  pageParts.focusKeys = focusKeys;
  pageParts.download = download;
  pageParts.logExists = function () { return logSignature() !== 'none'; };
  pageParts.running = function () { return running; };
  pageParts.settingOf = settingOf;
  pageParts.keepSetting = keepSetting;
  pageParts.startRun = startRun;

  Module.onRuntimeInitialized = function () {
    choosePalette(colours.value === '16');
    paint();
  };
})();
