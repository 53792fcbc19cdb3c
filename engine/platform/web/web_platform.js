// web_platform.js — the page's half of engine/platform/web (linked with --js-library): listens to the
// canvas, the keys, the page's visibility and the back gesture, and hands each event to the module's
// exported functions (web_platform.cpp). Coordinates are CSS pixels from the canvas's top-left corner.
mergeInto(LibraryManager.library, {
  $FrostyPage: {
    listeners: [],
    pointer: null,  // the pointer id of the one touch in progress
    trapping: false,

    on: function (target, type, handler, options) {
      target.addEventListener(type, handler, options);
      FrostyPage.listeners.push(function () { target.removeEventListener(type, handler, options); });
    },

    send: function (phase, canvas, event) {
      var box = canvas.getBoundingClientRect();
      Module['_frosty_web_touch'](phase, event.clientX - box.left, event.clientY - box.top);
    },
  },

  frosty_page_listen__deps: ['$FrostyPage'],
  frosty_page_listen: function (selectorPointer, trapBackGesture) {
    var canvas = document.querySelector(UTF8ToString(selectorPointer));
    if (!canvas) return;
    var page = FrostyPage;
    // The page must not scroll, zoom or open a menu under a child's finger.
    canvas.style.touchAction = 'none';
    page.on(canvas, 'contextmenu', function (e) { e.preventDefault(); });
    page.on(canvas, 'pointerdown', function (e) {
      if (page.pointer !== null) return;  // one finger at a time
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

    page.on(window, 'keyup', function (e) {
      Module['_frosty_web_key'](e.key === 'Escape' || e.key === 'Esc' ? 6 : (e.keyCode | 0));
    });
    page.on(document, 'visibilitychange', function () {
      Module['_frosty_web_visibility'](document.hidden ? 1 : 0);
    });
    if (trapBackGesture && window.history && history.pushState) {
      // One entry of our own on top of the page: going back lands on it again and is the back key.
      page.trapping = true;
      history.pushState({frostyTreatStand: true}, '');
      page.on(window, 'popstate', function () {
        if (!page.trapping) return;
        history.pushState({frostyTreatStand: true}, '');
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
  },

  frosty_page_hidden: function () {
    return document.hidden ? 1 : 0;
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
