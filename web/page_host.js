// page_host.js — the page elements of web/page_host (linked with --js-library): the banner strip, the
// "treat break" card, the exit dialog, the grown-up check and the goodbye note. They are our own
// elements, styled by page.css, laid over the canvas in #host; nothing here loads anything from anywhere.
//
// While a card is open it has the keys: Tab moves among its buttons only, Escape is its way back to the
// game, and no key pressed in it reaches the game (web_platform.js asks Module.frostyPageHasKeys).
mergeInto(LibraryManager.library, {
  $FrostyHost: {
    root: null,
    parts: {},
    open: [],  // the cards shown, the last on top

    element: function (tag, className, text, parent) {
      var e = document.createElement(tag);
      if (className) e.className = className;
      if (text) e.textContent = text;
      if (parent) parent.appendChild(e);
      return e;
    },

    // A full-page card: a dimmed backdrop and a panel with a title, a message and a row of buttons.
    // `back` is what Escape does (closing the card and going back to the game).
    card: function (name, title, message, back) {
      var h = FrostyHost;
      var backdrop = h.element('div', 'host-card host-hidden', '', h.root);
      backdrop.setAttribute('data-host', name);
      var panel = h.element('div', 'host-panel', '', backdrop);
      panel.setAttribute('role', 'dialog');
      panel.setAttribute('aria-modal', 'true');
      var heading = h.element('h2', 'host-title', title, panel);
      heading.id = 'host-' + name + '-title';
      panel.setAttribute('aria-labelledby', heading.id);
      var text = h.element('p', 'host-message', message, panel);
      var buttons = h.element('div', 'host-buttons', '', panel);
      h.parts[name] = {name: name, backdrop: backdrop, panel: panel, message: text, buttons: buttons,
                       back: back || function () { h.show(h.parts[name], false); }};
      return h.parts[name];
    },

    button: function (card, label, kind, onPress, parent) {
      var b = FrostyHost.element('button', 'host-button host-' + kind, label, parent || card.buttons);
      b.type = 'button';
      b.addEventListener('click', function (e) { e.preventDefault(); onPress(); });
      return b;
    },

    // Shown, a card takes the focus (its button marked data-default, else its first); hidden, the focus
    // goes back to the game's canvas so keys are the game's again.
    show: function (card, shown) {
      var h = FrostyHost;
      card.backdrop.classList.toggle('host-hidden', !shown);
      h.open = h.open.filter(function (c) { return c !== card; });
      if (shown) {
        h.open.push(card);
        var first = card.panel.querySelector('button[data-default]') || card.panel.querySelector('button');
        if (first) first.focus({preventScroll: true});
        h.fitBanner();
      } else if (!h.open.length) {
        var canvas = document.getElementById('canvas');
        if (canvas) canvas.focus({preventScroll: true});
      }
    },

    top: function () {
      var open = FrostyHost.open;
      return open.length ? open[open.length - 1] : null;
    },

    // Keys while a card is open: Tab cycles its buttons, Escape goes back, the card's own keys (the
    // grown-up check's digits); nothing else happens on the page.
    onKeyDown: function (e) {
      var h = FrostyHost, card = h.top();
      if (!card) return;
      if (e.key === 'Escape' || e.key === 'Esc') {
        e.preventDefault();
        card.back();
        return;
      }
      if (e.key === 'Tab') {
        e.preventDefault();
        var buttons = Array.prototype.slice.call(card.panel.querySelectorAll('button'));
        if (!buttons.length) return;
        var at = buttons.indexOf(document.activeElement);
        var next = at < 0 ? 0 : (at + (e.shiftKey ? buttons.length - 1 : 1)) % buttons.length;
        buttons[next].focus({preventScroll: true});
        return;
      }
      if (card.onKey && card.onKey(e)) e.preventDefault();
    },

    // The banner's words at the largest size that fits its strip (a phone's strip is narrow).
    fitBanner: function () {
      var banner = FrostyHost.parts.banner && FrostyHost.parts.banner.backdrop;
      if (!banner || banner.classList.contains('host-hidden')) return;
      banner.style.fontSize = '';
      var size = parseFloat(getComputedStyle(banner).fontSize);
      while (size > 6 && banner.scrollWidth > banner.clientWidth) {
        size -= 1;
        banner.style.fontSize = size + 'px';
      }
    },
  },

  frosty_host_attach__deps: ['$FrostyHost'],
  frosty_host_attach: function () {
    var h = FrostyHost;
    h.root = document.getElementById('host');
    if (!h.root) {
      h.root = h.element('div', '', '', document.body);
      h.root.id = 'host';
    }
    var banner = h.element('div', 'host-banner host-hidden', 'FrostyTreatStand  -  treats made with love', h.root);
    banner.setAttribute('data-host', 'banner');
    h.parts.banner = {backdrop: banner};
    window.addEventListener('resize', h.fitBanner);

    var card = h.card('interstitial', 'Treat break!', 'Wash your hands, the next station is coming.', function () {
      h.show(card, false);
      Module['_frosty_host_card_closed']();
    });
    h.button(card, 'On we go!', 'mint', card.back);

    // Stay first and focused: Escape, Enter or a stray tap all keep the child playing.
    var exit = h.card('exit', 'Leave the stand?', 'If you leave now, this treat ends and the stand closes.');
    h.button(exit, 'Stay', 'mint', exit.back).setAttribute('data-default', '');
    h.button(exit, 'Leave', 'berry', function () {
      h.show(exit, false);
      Module['_frosty_host_leave']();
    });

    h.card('grownUp', 'Grown-ups only', '');
    document.addEventListener('keydown', h.onKeyDown);
    // web_platform.js keeps every key from the game while this is true.
    var previous = Module['frostyPageHasKeys'];
    Module['frostyPageHasKeys'] = function () { return h.open.length > 0 || (!!previous && previous()); };
    Module['frostyPageBack'] = function () { if (h.top()) h.top().back(); };
    Module['frostyHost'] = h;
  },

  frosty_host_banner__deps: ['$FrostyHost'],
  frosty_host_banner: function (shown) {
    var banner = FrostyHost.parts.banner;
    if (!banner) return;
    banner.backdrop.classList.toggle('host-hidden', !shown);
    FrostyHost.fitBanner();
  },

  frosty_host_card__deps: ['$FrostyHost'],
  frosty_host_card: function () {
    if (FrostyHost.parts.interstitial) FrostyHost.show(FrostyHost.parts.interstitial, true);
  },

  // Its loading screen is gone (the countdown ran out with the card still up): the card goes too.
  frosty_host_card_gone__deps: ['$FrostyHost'],
  frosty_host_card_gone: function () {
    if (FrostyHost.parts.interstitial) FrostyHost.show(FrostyHost.parts.interstitial, false);
  },

  frosty_host_exit_dialog__deps: ['$FrostyHost'],
  frosty_host_exit_dialog: function () {
    if (FrostyHost.parts.exit) FrostyHost.show(FrostyHost.parts.exit, true);
  },

  // The sum's answer is typed, on the card's own keypad or the keyboard: a guess passes about one time
  // in thirty at best, a grown-up adds it in a moment.
  frosty_host_grown_up_check__deps: ['$FrostyHost'],
  frosty_host_grown_up_check: function (addressPointer, a, b) {
    var h = FrostyHost, card = h.parts.grownUp;
    if (!card) return;
    var address = UTF8ToString(addressPointer);
    card.message.textContent = 'To open the store, type the answer: what is ' + a + ' + ' + b + '?';
    card.buttons.textContent = '';
    var old = card.panel.querySelector('.host-answer-row');
    if (old) old.remove();
    var row = h.element('div', 'host-answer-row', '', null);
    card.panel.insertBefore(row, card.buttons);
    var answer = h.element('output', 'host-answer', '', row);
    answer.setAttribute('aria-label', 'your answer');
    var keypad = h.element('div', 'host-keypad', '', row);
    var typed = '';
    var shown = function () { answer.textContent = typed; };
    var type = function (digit) { if (typed.length < 3) typed += digit; shown(); };
    var rubOut = function () { typed = typed.slice(0, -1); shown(); };
    var done = function () {
      var right = typed !== '' && Number(typed) === a + b;
      h.show(card, false);
      // A new tab of its own, with no way back into this page; a wrong answer opens nothing.
      if (right) window.open(address, '_blank', 'noopener,noreferrer');
    };
    ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0'].forEach(function (digit) {
      h.button(card, digit, 'sky', function () { type(digit); }, keypad);
    });
    h.button(card, '\u232b', 'plum', rubOut, keypad).setAttribute('aria-label', 'rub out');
    h.button(card, 'OK', 'mint', done, keypad);
    h.button(card, 'Back to the game', 'berry', card.back).setAttribute('data-default', '');
    card.onKey = function (e) {
      if (/^[0-9]$/.test(e.key)) { type(e.key); return true; }
      if (e.key === 'Backspace') { rubOut(); return true; }
      if (e.key === 'Enter' && typed !== '') { done(); return true; }
      return false;
    };
    h.show(card, true);
  },

  frosty_host_goodbye__deps: ['$FrostyHost'],
  frosty_host_goodbye: function () {
    var h = FrostyHost;
    Object.keys(h.parts).forEach(function (name) { h.parts[name].backdrop.classList.add('host-hidden'); });
    h.open = [];
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.classList.add('host-hidden');
    var note = h.element('div', 'host-goodbye', '', h.root || document.body);
    note.setAttribute('data-host', 'goodbye');
    h.element('h1', 'host-title', 'See you soon!', note);
    h.element('p', 'host-message', 'The treat stand is closed. Reload the page to play again.', note);
  },
});
