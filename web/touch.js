// The page on any screen: the canvas as large as the window lets it be, and
// on a touch screen a keypad for thumbs, beside the screen when the device
// lies on its side and below it when it stands. A tapped key goes the way
// a typed one goes (pageParts.typeKey): the program cannot tell them apart.
(function () {
  'use strict';

  var byId = pageParts.byId;
  var WIDTH = 640;
  var HEIGHT = 400;
  var GAP = 8;             // between the screen and the keypad, CSS pixels
  var KEY_GAP = 6;
  var KEY_ROWS = 6;
  var KEY_MIN = 44;        // the smallest target a thumb hits
  var KEY_MAX = 64;
  var STACKED_KEYPAD_MAX_WIDTH = 480;
  var SIDE_KEYPAD_WIDTH = 4 * 58 + 3 * KEY_GAP;
  // A whole number of device pixels per dot keeps every dot a sharp square;
  // where that leaves a dot smaller than this many CSS pixels, the screen
  // is too small to read and fills its room at any scale instead.
  var SMALLEST_DOT = 1.5;

  var main = document.querySelector('main');
  var canvas = byId('screen');
  var keypad = byId('keypad');
  var keypadSwitch = byId('keypad-switch');
  var keys = byId('keys');
  var page = Module.kelvoraPage;

  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var style = getComputedStyle(main);
    var width = document.documentElement.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    var height = window.innerHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    var withKeypad = !keypad.hidden;
    var side = withKeypad && width > height;
    var keypadRows = KEY_ROWS * KEY_MIN + (KEY_ROWS - 1) * KEY_GAP;
    document.body.classList.toggle('side-by-side', side);
    var roomWidth = side ? width - SIDE_KEYPAD_WIDTH - GAP : width;
    // Stacked, the keypad stays on the first screen; without it, the
    // controls do.
    var roomHeight = side ? height
      : withKeypad ? height - GAP - keypadRows
        : height - byId('controls').offsetHeight - 48;
    var whole = Math.floor(Math.min(roomWidth * ratio / WIDTH, roomHeight * ratio / HEIGHT));
    // At one device pixel per CSS pixel a scale between whole numbers would
    // make dots of one pixel and of two: the whole scale stays there.
    var scale = whole >= 1 && (whole / ratio >= SMALLEST_DOT || ratio <= 1) ? whole / ratio
      : Math.max(0.25, Math.min(roomWidth / WIDTH, roomHeight / HEIGHT));
    var shownWidth = WIDTH * scale;
    var shownHeight = HEIGHT * scale;
    canvas.style.width = shownWidth + 'px';
    canvas.style.height = shownHeight + 'px';
    // Fewer device pixels than dots: each pixel takes the mean of its dots
    // rather than drop the rest, so that no stroke goes missing.
    canvas.style.imageRendering = scale * ratio < 1 ? 'auto' : '';
    page.scale = scale * ratio;  // device pixels per dot

    if (!withKeypad) return;
    var keyHeight;
    if (side) {
      keypad.style.width = SIDE_KEYPAD_WIDTH + 'px';
      keyHeight = (Math.min(height, Math.max(shownHeight, keypadRows)) - (KEY_ROWS - 1) * KEY_GAP) / KEY_ROWS;
    } else {
      keypad.style.width = Math.max(4 * KEY_MIN + 3 * KEY_GAP, Math.min(shownWidth, STACKED_KEYPAD_MAX_WIDTH)) + 'px';
      keyHeight = (height - shownHeight - GAP - (KEY_ROWS - 1) * KEY_GAP) / KEY_ROWS;
    }
    keypad.style.setProperty('--key-height', Math.floor(Math.min(KEY_MAX, Math.max(KEY_MIN, keyHeight))) + 'px');
  }
  window.addEventListener('resize', fit);
  // A window moved to a screen of another pixel ratio is fitted again.
  function watchRatio() {
    if (!window.matchMedia) return;
    matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
      .addEventListener('change', function () { fit(); watchRatio(); }, { once: true });
  }

  // ---- The keypad: there from the start where the pointer is a finger,
  // brought by the first touch, put away by a keyboard's key; the switch
  // decides for good.

  var choice = pageParts.settingOf('keypad', '');  // 'on', 'off', or '' for the device's way
  var coarse = !!(window.matchMedia && matchMedia('(pointer: coarse)').matches);

  function showKeypad(shown) {
    if (keypad.hidden === !shown) return;
    keypadSwitch.setAttribute('aria-pressed', shown ? 'true' : 'false');
    keypad.hidden = !shown;
    // The phone's own keyboard would cover the keypad and half the screen.
    keys.inputMode = shown ? 'none' : '';
    fit();
  }

  document.addEventListener('pointerdown', function (e) {
    if (e.pointerType === 'touch' && choice === '' && e.target !== keypadSwitch) showKeypad(true);
  }, true);
  pageParts.physicalKey = function () {
    if (choice === '') showKeypad(false);
  };
  keypadSwitch.addEventListener('click', function () {
    var shown = keypad.hidden;
    choice = shown ? 'on' : 'off';
    pageParts.keepSetting('keypad', choice);
    showKeypad(shown);
    pageParts.focusKeys();
  });

  // The focus stays with the program's keys, so a keyboard's keys still
  // reach it and no on-screen keyboard opens.
  keypad.addEventListener('pointerdown', function (e) { e.preventDefault(); });
  keypad.addEventListener('click', function (e) {
    var button = e.target.closest('button[data-key]');
    if (!button) return;
    var key = button.dataset.key;
    if (key === 'Control+c' && pageParts.running() &&
        !confirm('このレースを終わりますか？ 入力中のレースは記録されません。\n' +
                 'End the run? The race being typed is not recorded.')) {
      pageParts.focusKeys();
      return;
    }
    pageParts.typeKey(key);
    pageParts.focusKeys();
  });

  showKeypad(choice === 'on' || (choice === '' && coarse));
  keypadSwitch.setAttribute('aria-pressed', keypad.hidden ? 'false' : 'true');
  fit();
  watchRatio();
  pageParts.fit = fit;
})();
