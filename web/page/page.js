// page.js — the page around the game: the module's settings from the page's address, the asset
// download's progress bar, and window.frosty for scripted runs and tests.
//
// Address options: ?trace=0 (no trace on the console), ?drive (frames only through frosty.runFrames),
// ?mute, ?start=SCREEN, ?set=NAME=VALUE (repeatable), as the desktop program's flags.
(function () {
  'use strict';
  var query = new URLSearchParams(window.location.search);
  var args = [];
  if (query.get('trace') !== '0') args.push('--trace');
  if (query.has('drive')) args.push('--drive');
  if (query.has('mute')) args.push('--mute');
  if (query.has('start')) args.push('--start', query.get('start'));
  query.getAll('set').forEach(function (s) { args.push('--set', s); });

  var loading = document.getElementById('loading');
  var fill = loading && loading.querySelector('.loading-fill');
  var note = loading && loading.querySelector('.loading-note');
  var progress = function (fraction) {
    if (!loading) return;
    var percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
  };

  var started;
  var frosty = window.frosty = {
    ready: new Promise(function (resolve) { started = resolve; }),
    webgl2: null,
    firstFrameMs: null,  // since the page began loading
    downloads: [],       // names of the files offered as downloads
    problem: null,
    runFrames: function (n) { Module._frosty_web_run_frames(n | 0); },
    frame: function () { return Module._frosty_web_frame(); },
    // What the game's screen shows now, as PNG bytes (the frame itself, without the page's elements).
    shot: function () {
      var size = Module._frosty_web_shot();
      var at = Module._frosty_web_shot_bytes();
      return Module.HEAPU8.slice(at, at + size);
    },
    parseScript: function (text) {
      return JSON.parse(Module.ccall('frosty_web_parse_script', 'string', ['string'], [text]));
    },
    setHidden: function (hidden) { Module._frosty_web_script_visibility(hidden ? 1 : 0); },
  };

  window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
    // The asset package reports "Downloading data... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) progress(Number(m[1]) / Number(m[2]));
    },
    onGameStarted: function (webgl2) {
      frosty.webgl2 = webgl2;
      progress(1);
      started();
    },
    onFirstFrame: function () {
      frosty.firstFrameMs = performance.now();
      console.info('first frame after ' + Math.round(frosty.firstFrameMs) + ' ms');
      if (loading) loading.classList.add('done');
    },
    onDownloadOffered: function (name) { frosty.downloads.push(name); },
    onProblem: function (message) {
      frosty.problem = message;
      if (note) note.textContent = 'The treat stand cannot open here: ' + message;
      started();
    },
  };
})();
