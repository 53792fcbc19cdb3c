// web_platform.js — the page's half of engine/platform/web (linked with --js-library): listens to the
// canvas, the keys, the page's visibility and the back gesture, and hands each event to the module's
// exported functions (web_platform.cpp). Coordinates are CSS pixels from the canvas's top-left corner.
//
// The game is away (in the background) while the page is hidden or the page covers it (Module.frostyCover,
// the "turn me sideways" picture); its sound is suspended then too (Module.frostyAudioAway, web_audio.js).
// While the page's own dialogs have the keys (Module.frostyPageHasKeys), no key reaches the game, nor the
// release of a key pressed while they had them.
mergeInto(LibraryManager.library, {
  $FrostyPage: {
    listeners: [],
    pointer: null,  // the pointer id of the one touch in progress
    trapping: false,
    covered: false,
    held: {},       // keys pressed while the page had the keys: their releases are the page's too

    away: function () { return document.hidden || FrostyPage.covered; },

    tellAway: function () {
      var away = FrostyPage.away();
      if (Module['frostyAudioAway']) Module['frostyAudioAway'](away);
      Module['_frosty_web_visibility'](away ? 1 : 0);
    },

    // The browser took the WebGL context away: asking for it back (preventDefault) and waiting; given
    // back, everything is made again; not back within 10 s of the page being shown, the page says so.
    lostFor: -1,     // ms of shown time the context has been gone; -1: it is here
    lostTimer: null,

    contextLost: function (e) {
      var page = FrostyPage;
      e.preventDefault();
      if (page.lostFor !== -1) return;  // already waiting, or given up
      page.lostFor = 0;
      Module['_frosty_web_context_lost']();
      page.lostTimer = setInterval(function () {
        if (!document.hidden) page.lostFor += 500;
        if (page.lostFor >= 10000) page.contextGone();
      }, 500);
    },

    contextRestored: function (canvas) {
      var page = FrostyPage;
      if (page.lostFor < 0) return;
      clearInterval(page.lostTimer);
      page.lostFor = -1;
      // The extensions the context had are off again on the restored one.
      var handle = Object.keys(GL.contexts).filter(function (h) {
        return GL.contexts[h] && GL.contexts[h].GLctx && GL.contexts[h].GLctx.canvas === canvas;
      })[0];
      if (handle !== undefined) {
        GL.contexts[handle].initExtensionsDone = false;
        GL.initExtensions(GL.contexts[handle]);
      }
      if (!Module['_frosty_web_context_restored']()) page.contextGone();
    },

    contextGone: function () {
      var page = FrostyPage;
      clearInterval(page.lostTimer);
      page.lostFor = -2;  // for good: a late restore is not waited for
      if (Module['onContextGone']) Module['onContextGone']();
    },

    pageHasKeys: function () { return !!Module['frostyPageHasKeys'] && Module['frostyPageHasKeys'](); },

    on: function (target, type, handler, options) {
      target.addEventListener(type, handler, options);
      FrostyPage.listeners.push(function () { target.removeEventListener(type, handler, options); });
    },

    send: function (phase, canvas, event) {
      var box = canvas.getBoundingClientRect();
      Module['_frosty_web_touch'](phase, event.clientX - box.left, event.clientY - box.top);
    },
  },

  frosty_page_listen__deps: ['$FrostyPage', '$GL'],
  frosty_page_listen: function (selectorPointer, trapBackGesture) {
    var canvas = document.querySelector(UTF8ToString(selectorPointer));
    if (!canvas) return;
    var page = FrostyPage;
    // The page must not scroll, zoom or open a menu under a child's finger.
    canvas.style.touchAction = 'none';
    page.on(canvas, 'contextmenu', function (e) { e.preventDefault(); });
    page.on(canvas, 'webglcontextlost', page.contextLost);
    page.on(canvas, 'webglcontextrestored', function () { page.contextRestored(canvas); });
    page.on(canvas, 'pointerdown', function (e) {
      if (page.pointer !== null || page.away()) return;  // one finger at a time, none while away
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      page.pointer = e.pointerId;
      try { canvas.setPointerCapture(e.pointerId); } catch (ignored) {}
      e.preventDefault();
      page.send(0, canvas, e);
    });
    page.on(canvas, 'pointermove', function (e) {
      if (e.pointerId !== page.pointer) return;
      e.preventDefault();
      page.send(1, canvas, e);
    });
    var finish = function (phase) {
      return function (e) {
        if (e.pointerId !== page.pointer) return;
        page.pointer = null;
        page.send(phase, canvas, e);
      };
    };
    page.on(canvas, 'pointerup', finish(2));
    page.on(canvas, 'pointercancel', finish(3));
    page.on(canvas, 'lostpointercapture', finish(3));  // after an up this finds no touch in progress

    // Seen before any of the page's own handlers (capture), so a key that closes a dialog still counts
    // as pressed in it.
    page.on(window, 'keydown', function (e) {
      if (page.pageHasKeys()) page.held[e.code || e.key] = true;
    }, true);
    page.on(window, 'keyup', function (e) {
      var name = e.code || e.key;
      if (page.held[name]) { delete page.held[name]; return; }
      if (page.pageHasKeys()) return;
      Module['_frosty_web_key'](e.key === 'Escape' || e.key === 'Esc' ? 6 : (e.keyCode | 0));
    });
    page.on(document, 'visibilitychange', page.tellAway);
    if (page.away() && Module['frostyAudioAway']) Module['frostyAudioAway'](true);
    Module['frostyCover'] = function (covered) {
      if (page.covered === !!covered) return;
      page.covered = !!covered;
      page.tellAway();
    };
    if (trapBackGesture && window.history && history.pushState) {
      // One entry of our own on top of the page: going back lands on it again and is the back key.
      page.trapping = true;
      history.pushState({frostyTreatStand: true}, '');
      page.on(window, 'popstate', function () {
        if (!page.trapping) return;
        history.pushState({frostyTreatStand: true}, '');
        if (page.pageHasKeys()) {
          if (Module['frostyPageBack']) Module['frostyPageBack']();  // the open dialog's way back
          return;
        }
        Module['_frosty_web_key'](6);
      });
    }
  },

  frosty_page_forget__deps: ['$FrostyPage'],
  frosty_page_forget: function () {
    FrostyPage.listeners.forEach(function (remove) { remove(); });
    FrostyPage.listeners = [];
    FrostyPage.pointer = null;
    FrostyPage.trapping = false;
    FrostyPage.held = {};
    if (FrostyPage.lostTimer) clearInterval(FrostyPage.lostTimer);
    delete Module['frostyCover'];
  },

  frosty_page_hidden__deps: ['$FrostyPage'],
  frosty_page_hidden: function () {
    return FrostyPage.away() ? 1 : 0;
  },

  frosty_page_offer_download: function (namePointer, bytes, size, typePointer) {
    var name = UTF8ToString(namePointer);
    var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: UTF8ToString(typePointer)});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The browser has the file once the click is handled; the address can go a little later.
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    if (Module['onDownloadOffered']) Module['onDownloadOffered'](name, size);
  },
});
