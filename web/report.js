// The report over the log kept here, as tables: the totals first, then the
// records a page at a time with their notes. The program's module makes it
// in pieces (src/app/web/report_pages.h) from the log as it was at the
// click, each piece one short task, so that the page answers all the while
// on a log of any length; the figures and the CSV are `kelvora report`'s.
(function () {
  'use strict';

  var byId = pageParts.byId;
  var page = Module.kelvoraPage;
  // What one piece of work aims to take, in milliseconds: the browser gets
  // its turn between pieces.
  var PIECE_MS = 25;
  var PAGE_RECORDS = 500;  // as the module's pages
  // The records table's columns that hold figures, as the text report sets
  // them right.
  var FIGURE_COLUMNS = [true, false, true, false, true, false, false, false, true, true];

  var panel = byId('report');
  var progress = byId('report-progress');
  var totalsBox = byId('report-totals');
  var rowsBox = byId('report-rows');
  var notesList = byId('report-notes');
  var pageText = byId('report-page-text');
  var csvButton = byId('report-csv');
  var jump = byId('report-jump');

  // The report shown: how far its pass has read, and the page shown. A new
  // report or a close makes the one before's pieces stop.
  var shown = null;

  // ---- The module's answers: eight 32-bit words (src/app/web/main.cpp).

  function answer(pointer) {
    var at = pointer >> 2;
    var reply = { failed: HEAP32[at], done: HEAP32[at + 1] === 1, records: HEAP32[at + 2], pages: HEAP32[at + 3],
                  notes: HEAP32[at + 4], strays: HEAP32[at + 5], text: HEAPU32[at + 6], size: HEAP32[at + 7] };
    if (reply.failed) throw new Error(textOf(reply));
    return reply;
  }
  function textOf(reply) {
    return new TextDecoder().decode(HEAPU8.subarray(reply.text, reply.text + reply.size));
  }
  // The cell text's lines as [letter, cell, cell, ...].
  function linesOf(reply) {
    var lines = textOf(reply).split('\x1E');
    lines.shift();
    return lines.map(function (line) {
      var cells = line.split('\x1F');
      cells[0] = cells[0].charAt(0);
      return cells;
    });
  }

  // ---- Tables from cells.

  // A row of cells: headings, or data whose figures are set right; a label
  // first is the row's heading.
  function addRow(table, cells, kind, figures) {
    var row = table.insertRow();
    for (var c = 0; c < cells.length; ++c) {
      var label = kind === 'label' && c === 0;
      var cell = document.createElement(kind === 'heading' || label ? 'th' : 'td');
      if (label) cell.scope = 'row';
      cell.textContent = cells[c];
      if (kind !== 'heading' && figures(c)) cell.className = 'number';
      row.appendChild(cell);
    }
    return row;
  }
  function boxed(table) {
    var box = document.createElement('div');
    box.className = 'table-box';
    box.appendChild(table);
    return box;
  }

  // The tables of the totals: each a title, then a heading row and rows of
  // figures; the first (合計) has no heading row: its rows are a label and
  // a figure.
  function showTotals(lines) {
    var fragment = document.createDocumentFragment();
    var table = null;
    var headed = false;
    var figures = function (c) { return c > 0; };
    lines.forEach(function (line) {
      var kind = line[0];
      if (kind === 'T') {
        var part = document.createElement('section');
        var title = document.createElement('h3');
        title.textContent = line[1];
        table = document.createElement('table');
        headed = false;
        part.appendChild(title);
        part.appendChild(boxed(table));
        fragment.appendChild(part);
      } else if (kind === 'H') {
        headed = true;
        addRow(table.createTHead(), line.slice(1), 'heading');
      } else {
        addRow(table.tBodies[0] || table.createTBody(), line.slice(1), headed ? 'data' : 'label', figures);
      }
    });
    totalsBox.textContent = '';
    totalsBox.appendChild(fragment);
  }

  // A page of records: a row each (an unreadable one's reason across the
  // figures' columns), then the notes on them and the lines outside them.
  function showRows(lines) {
    var table = document.createElement('table');
    var notes = document.createDocumentFragment();
    var columns = 0;
    lines.forEach(function (line) {
      var kind = line[0];
      var cells = line.slice(1);
      if (kind === 'H') {
        columns = cells.length;
        addRow(table.createTHead(), cells, 'heading');
      } else if (kind === 'R') {
        var row = addRow(table.tBodies[0] || table.createTBody(), cells, 'data',
                         function (c) { return FIGURE_COLUMNS[c]; });
        if (cells.length < columns) row.lastChild.colSpan = columns - cells.length + 1;
      } else {
        var item = document.createElement('li');
        item.className = kind === 'S' ? 'stray' : 'note';
        item.textContent = cells[0];
        notes.appendChild(item);
      }
    });
    rowsBox.textContent = '';
    rowsBox.appendChild(table);
    notesList.textContent = '';
    notesList.appendChild(notes);
  }

  // ---- The pager.

  function pageCount() { return shown.done ? shown.pages : Math.max(1, shown.pages); }
  function showPage(k) {
    k = Math.max(0, Math.min(k, pageCount() - 1));
    showRows(linesOf(answer(Module._kelvora_report_page(k))));
    shown.page = k;
    describePage();
  }
  function describePage() {
    var first = shown.page * PAGE_RECORDS + 1;
    var last = Math.min((shown.page + 1) * PAGE_RECORDS, shown.records);
    pageText.textContent = shown.records === 0 ? '記録なし'
      : '記録 ' + first + '–' + Math.max(first, last) + ' / ' + shown.records + (shown.done ? '' : '…');
    var at = shown.page;
    var known = pageCount();
    byId('report-pager').querySelectorAll('button[data-page]').forEach(function (button) {
      var to = button.dataset.page;
      button.disabled = to === 'first' || to === 'previous' ? at === 0 : at >= known - 1;
    });
  }
  function turnTo(k) {
    if (!shown) return;
    try {
      showPage(k);
    } catch (error) {
      fail(error);
    }
  }
  byId('report-pager').addEventListener('click', function (e) {
    var button = e.target.closest('button[data-page]');
    if (!button || !shown) return;
    var to = button.dataset.page;
    turnTo(to === 'first' ? 0 : to === 'previous' ? shown.page - 1 : to === 'next' ? shown.page + 1 : pageCount() - 1);
  });
  function jumpToRecord() {
    var number = parseInt(jump.value, 10);
    if (number >= 1) turnTo(Math.floor((number - 1) / PAGE_RECORDS));
  }
  byId('report-go').addEventListener('click', jumpToRecord);
  jump.addEventListener('keydown', function (e) {
    if (e.key === 'Enter') jumpToRecord();
  });

  // ---- A report from the click to its totals, piece by piece.

  function fail(error) {
    var text = 'The report cannot be made: ' + pageParts.reasonOf(error) + '.';
    progress.textContent = text;
    pageParts.setStatus(text, 'error');
    stop();
  }
  function stop() {
    if (shown) Module._kelvora_report_close();
    shown = null;
  }

  // Pieces of `work(count)` that each take about PIECE_MS: the count grows
  // or shrinks by what the last one took. work returns true when done.
  function inPieces(report, count, work, finished) {
    var step = function () {
      if (shown !== report) return;
      try {
        var started = performance.now();
        if (work(count)) {
          finished();
          return;
        }
        var took = performance.now() - started;
        count = Math.max(1, Math.round(count * Math.min(4, Math.max(0.25, PIECE_MS / Math.max(took, 1)))));
      } catch (error) {
        fail(error);
        return;
      }
      setTimeout(step, 0);
    };
    setTimeout(step, 0);
  }

  function summary(reply) {
    var text = reply.records === 1 ? '1 record' : reply.records + ' records';
    if (reply.notes > 0) text += ', ' + reply.notes + ' with a note below their page';
    if (reply.strays > 0) {
      text += reply.strays === 1 ? ', 1 line outside any record' : ', ' + reply.strays + ' lines outside any record';
    }
    return text + '.';
  }

  function showReport() {
    stop();
    var clicked = performance.now();
    page.reportTimes = { clicked: clicked };
    totalsBox.textContent = '';
    rowsBox.textContent = '';
    notesList.textContent = '';
    pageText.textContent = '';
    csvButton.disabled = true;
    panel.hidden = false;
    if (!pageParts.logExists()) {
      progress.textContent = 'No record is kept here yet: the report comes with the first race.';
      byId('report-records').hidden = true;
      return;
    }
    byId('report-records').hidden = false;
    var report;
    try {
      var opened = answer(Module._kelvora_report_open());
      report = shown = { records: opened.records, pages: opened.pages, page: 0, done: false };
      progress.textContent = 'Reading the log…';
      showPage(0);
      page.reportTimes.firstRows = performance.now() - clicked;
    } catch (error) {
      fail(error);
      return;
    }
    inPieces(report, 2000, function (count) {
      var reply = answer(Module._kelvora_report_pass(count));
      report.records = reply.records;
      report.pages = reply.pages;
      if (!reply.done) {
        progress.textContent = 'Reading the log… ' + reply.records + ' records so far.';
        describePage();
        return false;
      }
      report.done = true;
      showTotals(linesOf(answer(Module._kelvora_report_totals())));
      progress.textContent = summary(reply);
      describePage();
      csvButton.disabled = false;
      return true;
    }, function () {
      page.reportTimes.totals = performance.now() - clicked;
    });
  }

  // The report's charts in the canvas, above its tables; a run going on is
  // ended first, as for the results screen.
  byId('show-report').addEventListener('click', function () {
    showReport();
    pageParts.startRun('chart');
  });
  byId('report-close').addEventListener('click', function () {
    stop();
    panel.hidden = true;
    pageParts.focusKeys();
  });

  // The CSV of the report shown, made page by page and saved as one file.
  csvButton.addEventListener('click', function () {
    var report = shown;
    if (!report || !report.done) return;
    var chunks = [];
    var from = 0;
    var started = performance.now();
    csvButton.disabled = true;
    inPieces(report, 20, function (count) {
      var to = Math.min(report.pages, from + count);
      var reply = answer(Module._kelvora_report_csv(from, to));
      chunks.push(HEAPU8.slice(reply.text, reply.text + reply.size));
      from = to;
      return from >= report.pages;
    }, function () {
      csvButton.disabled = false;
      pageParts.download(new Blob(chunks, { type: 'text/csv' }), 'kelvora-report.csv');
      page.reportTimes.csv = performance.now() - started;
    });
  });
})();
