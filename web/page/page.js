// page.js — the page around the game. It checks that the game can run here, loads it (the asset package
// with a progress bar, the program), keeps it on the device for offline play (service-worker.js), and
// says in plain words what went wrong when something does, with a button to try again where that helps.
// On a phone it goes full screen and sideways at the first touch, and asks to be turned while it is held
// upright. window.frosty is for scripted runs and tests.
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

  var tag = document.getElementById('frosty-build');
  var build = tag ? JSON.parse(tag.textContent) : {build: 'unknown', files: {}};
  var served = function (name) { return build.files[name] || name; };

  // --- what can go wrong, in plain words ---------------------------------------------------------------
  // retry: the button reloads the page (the files that did arrive are kept by the browser); none where
  // trying again cannot help. keepPlaying: a note over a game that still runs.
  var problems = {
    download: {title: 'The game did not arrive',
               message: 'Part of the game did not finish downloading. Check that this device is online, then try again.',
               retry: 'Try again'},
    stalled: {title: 'The download has stopped',
              message: 'Nothing more of the game has arrived for a while. Check that this device is online, then try again.',
              retry: 'Try again'},
    fromDisk: {title: 'Open the game from its web address',
               message: 'This page was opened from a file, and browsers do not run the game that way. ' +
                        'Serve its folder (for example with web/serve.py) and open the address that prints.'},
    noWasm: {title: 'This browser cannot run the game',
             message: 'It has no WebAssembly, which the game needs. Open the page in an up-to-date browser.'},
    noWebGL: {title: 'This browser cannot draw the game',
              message: 'WebGL, which draws the game, is turned off or missing here. Turn on hardware acceleration ' +
                       "in the browser's settings, or use another browser, then try again.",
              retry: 'Try again'},
    storage: {title: 'The game cannot be kept for offline play',
              message: "This browser's storage for the page is full or turned off, so the game needs the network " +
                       'each time it starts. Free some space, or let this site keep data, to play offline.',
              retry: 'Play on', keepPlaying: true},
    contextLost: {title: "The game's picture was lost",
                  message: 'The device took back the memory the game draws with and did not give it back. ' +
                           'Reload to play again; the treat starts afresh.',
                  retry: 'Reload'},
    stopped: {title: 'The game stopped',
              message: 'Something went wrong inside the game. Reload to play again; the treat starts afresh.',
              retry: 'Reload'},
    options: {title: 'The game cannot start', message: '', retry: null},
  };

  var card = document.getElementById('problem');
  var loading = document.getElementById('loading');
  var fill = loading && loading.querySelector('.loading-fill');
  var note = loading && loading.querySelector('.loading-note');
  var gameStarted = false;
  var firstFrameSeen = false;

  function showProblem(kind, detail) {
    var p = problems[kind] || problems.stopped;
    if (frosty.problem && !problems[frosty.problem.kind].keepPlaying) return;  // the first cause is the one to tell
    frosty.problem = {kind: kind, message: detail || p.message};
    console.warn('[error] page: ' + kind + (detail ? ': ' + detail : ''));
    stopWatching();
    card.querySelector('.host-title').textContent = p.title;
    card.querySelector('.host-message').textContent = detail || p.message;
    var button = card.querySelector('button');
    button.textContent = p.retry || '';
    button.classList.toggle('host-hidden', !p.retry);
    button.onclick = p.keepPlaying ? hideProblem : function () { window.location.reload(); };
    card.setAttribute('data-problem', kind);
    card.classList.toggle('page-card-plain', !firstFrameSeen);  // before the game, on the loading screen's cream
    card.classList.remove('host-hidden');
    if (!p.keepPlaying && Module.frostyCover) Module.frostyCover(true);  // nothing more reaches the game
    if (p.retry) button.focus({preventScroll: true});
  }
  function hideProblem() {
    card.classList.add('host-hidden');
    frosty.problem = null;
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.focus({preventScroll: true});
  }
  var problemShown = function () { return !card.classList.contains('host-hidden'); };
  card.addEventListener('keydown', function (e) {
    if (e.key === 'Tab') e.preventDefault();  // its one button keeps the focus
    if ((e.key === 'Escape' || e.key === 'Esc') && problems[card.getAttribute('data-problem')].keepPlaying) hideProblem();
  });

  // --- the loading bar, and what keeps it from sitting still for ever ------------------------------------
  var lastNews = Date.now();
  var watchdog = null;
  var news = function () { lastNews = Date.now(); };
  function stopWatching() {
    if (watchdog) clearInterval(watchdog);
    watchdog = null;
  }
  function watch() {
    watchdog = setInterval(function () {
      if (firstFrameSeen) return stopWatching();
      // Hidden or held upright the game does not start its frames: that is no stalled download.
      if (document.hidden || !turn.classList.contains('host-hidden')) news();
      if (Date.now() - lastNews > 30000) showProblem('stalled');
    }, 1000);
  }
  var progress = function (fraction) {
    if (!loading) return;
    var percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    if (String(percent) !== loading.getAttribute('aria-valuenow')) news();
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
  };

  var started;
  var frosty = window.frosty = {
    build: build.build,
    ready: new Promise(function (resolve) { started = resolve; }),
    webgl2: null,
    firstFrameMs: null,  // since the page began loading
    downloads: [],       // names of the files offered as downloads
    problem: null,       // {kind, message} once something went wrong
    offline: 'no',       // 'no', 'caching', 'ready' (this build is kept on the device), 'refused'
    newBuild: [],        // what this start did about a newer build waiting: its steps, for tests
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
    // Shows a problem's card as the page would (tests look at every message's layout).
    sayProblem: function (kind) { showProblem(kind); },
  };

  var Module = window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    print: function (line) { console.log(line); },
    printErr: function (line) { console.warn(line); },
    // The build's files under their hashed names.
    locateFile: function (name, prefix) { return (prefix || '') + served(name); },
    // The asset package reports "Downloading data... (loaded/total)".
    setStatus: function (text) {
      news();
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) progress(Number(m[1]) / Number(m[2]));
    },
    monitorRunDependencies: news,
    onRuntimeInitialized: news,
    onAbort: function (what) {
      var text = String(what || '');
      showProblem(!gameStarted && /wasm|fetch|NetworkError/i.test(text) ? 'download' : 'stopped');
    },
    onGameStarted: function (webgl2) {
      gameStarted = true;
      frosty.webgl2 = webgl2;
      progress(1);
      started();
      updateTurn();
    },
    onFirstFrame: function () {
      firstFrameSeen = true;
      stopWatching();
      frosty.firstFrameMs = performance.now();
      console.info('first frame after ' + Math.round(frosty.firstFrameMs) + ' ms');
      if (loading) loading.classList.add('done');
      keepOffline();
    },
    onDownloadOffered: function (name) { frosty.downloads.push(name); },
    onProblem: function (message) {
      if (/no WebGL/.test(message)) showProblem('noWebGL');
      else showProblem('options', 'The treat stand cannot open here: ' + message);
      if (note) note.textContent = 'The treat stand cannot open here: ' + message;
      started();
    },
    onContextGone: function () { showProblem('contextLost'); },
    frostyPageHasKeys: problemShown,
  };

  // A failed download before the game runs: the asset package's loader throws from its request's
  // handlers, a failed .wasm fetch rejects a promise nobody waits on.
  window.addEventListener('error', function (e) {
    if (!gameStarted) showProblem('download', null, e);
  });
  window.addEventListener('unhandledrejection', function () {
    if (!gameStarted) showProblem('download');
  });

  // --- the page under a child's fingers ----------------------------------------------------------------
  // No zoom, menu, selection or dragging anywhere on the page (the canvas's own handlers do the rest).
  ['contextmenu', 'selectstart', 'dragstart', 'dblclick', 'gesturestart'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, {passive: false});
  });
  document.addEventListener('touchmove', function (e) { if (e.touches.length > 1) e.preventDefault(); }, {passive: false});

  // At the first touch, full screen and sideways where the browser allows it (not for a mouse, not for
  // scripted runs, not in an app already full screen).
  var driven = query.has('drive');
  window.addEventListener('pointerdown', function first(e) {
    if (e.pointerType !== 'touch' || driven) return;
    window.removeEventListener('pointerdown', first, true);
    var root = document.documentElement;
    if (document.fullscreenElement || !root.requestFullscreen || matchMedia('(display-mode: fullscreen)').matches) return;
    root.requestFullscreen({navigationUI: 'hide'}).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      return undefined;
    }).catch(function () {});
  }, true);

  // Held upright, a phone-sized screen shows the turn picture; the game waits behind it as when hidden.
  var upright = matchMedia('(orientation: portrait) and (max-width: 600px) and (pointer: coarse)');
  var turn = document.getElementById('turn');
  function updateTurn() {
    var shown = upright.matches && !problemShown();
    turn.classList.toggle('host-hidden', !shown);
    if (Module.frostyCover) Module.frostyCover(shown);
  }
  if (upright.addEventListener) upright.addEventListener('change', updateTurn);
  else upright.addListener(updateTurn);
  updateTurn();

  // --- offline: the worker keeps this build once the game has arrived -----------------------------------
  var worker = 'serviceWorker' in navigator ? navigator.serviceWorker : null;
  var takingOver = false;
  var alone = false;  // the waiting build said this page is the only one: it has been asked to take over
  if (worker) {
    worker.addEventListener('message', function (e) {
      var said = e.data && e.data.frosty;
      if (said === 'pages') {
        frosty.newBuild.push('pages ' + e.data.pages);
        if (e.data.pages <= 1) alone = true;
      }
      if (said === 'storage-refused' || said === 'cache-failed') {
        if (e.data.build !== build.build) return;  // a newer build failed to arrive: this one still plays
        frosty.offline = 'refused';
        if (said === 'storage-refused') showProblem('storage');
      }
    });
    // Only a start that asked a waiting build to take over reloads; the first visit's claim does not.
    worker.addEventListener('controllerchange', function () { if (takingOver) window.location.reload(); });
  }
  function keepOffline() {
    if (!worker) return;
    frosty.offline = 'caching';
    worker.register('service-worker.js', {updateViaCache: 'none'}).then(function () {
      return worker.ready;
    }).then(function (registration) {
      // Is there a newer build? If so it arrives in the background and waits for the next start.
      if (worker.controller) registration.update().catch(function () {});
      return caches.has('frosty-treat-stand-' + build.build);
    }).then(function (kept) {
      if (kept) frosty.offline = 'ready';
    }).catch(function (error) {
      frosty.offline = 'refused';
      if (error && (error.name === 'SecurityError' || error.name === 'QuotaExceededError')) showProblem('storage');
    });
    worker.addEventListener('controllerchange', function () {
      caches.has('frosty-treat-stand-' + build.build).then(function (kept) { if (kept) frosty.offline = 'ready'; });
    });
  }

  // A new build that arrived in the background last time takes over now, before anything runs, if no
  // other page of the game is open (service-worker.js decides).
  function newBuildFirst() {
    if (!worker || !worker.controller) return Promise.resolve();
    return worker.getRegistration().then(function (registration) {
      if (!registration || !registration.waiting) {
        frosty.newBuild.push('none');
        return undefined;
      }
      takingOver = true;
      frosty.newBuild.push('waiting');
      // Asked again every quarter second for two seconds: a page of the game closed just before this
      // start can still count as open for a moment, and should not keep the old build a whole visit.
      var waiting = registration.waiting;
      return new Promise(function (resolve) {
        function startWithTheOldBuild(why) { frosty.newBuild.push(why); takingOver = false; resolve(); }
        var asks = 0;
        (function ask() {
          if (waiting.state === 'redundant') return startWithTheOldBuild('redundant');
          if (waiting.state !== 'installed') {
            // It is taking over: the page reloads when it does (see 'controllerchange').
            frosty.newBuild.push(waiting.state);
            setTimeout(startWithTheOldBuild, 10000, 'no reload');
            return undefined;
          }
          // Alone: the browser switches builds once the old one has finished what it was doing, which
          // on a busy device can take seconds. Waited for up to ten before this start gives up on it.
          if (alone) {
            if (asks++ === 48) return startWithTheOldBuild('no takeover');
            setTimeout(ask, 250);
            return undefined;
          }
          // Another page keeps the old build running: this one starts with it too.
          if (asks++ === 8) return startWithTheOldBuild('kept');
          waiting.postMessage({frosty: 'start'});
          setTimeout(ask, 250);
          return undefined;
        })();
      });
    }).catch(function () {});
  }

  // --- start --------------------------------------------------------------------------------------------
  function load(name) {
    return new Promise(function (resolve) {
      var script = document.createElement('script');
      script.src = served(name);
      script.async = false;  // in order: the asset package's loader, then the program
      script.onload = function () { news(); resolve(); };
      script.onerror = function () { showProblem('download'); resolve(); };
      document.body.appendChild(script);
    });
  }
  function webglAvailable() {
    var probe = document.createElement('canvas');
    var gl = probe.getContext('webgl2') || probe.getContext('webgl');
    if (!gl) return false;
    var lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();  // the game makes its own on the real canvas
    return true;
  }

  if (window.location.protocol === 'file:') return showProblem('fromDisk');
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return showProblem('noWasm');
  if (!webglAvailable()) return showProblem('noWebGL');
  newBuildFirst().then(function () {
    watch();
    load('assets.js');
    load('frosty-treat-stand.js');
  });
})();
