// page_host.js — the page elements of web/page_host (linked with --js-library): the banner strip, the
// "treat break" card, the exit dialog, the grown-up check and the goodbye note. They are our own
// elements, styled by page.css, laid over the canvas in #host; nothing here loads anything from anywhere.
mergeInto(LibraryManager.library, {
  $FrostyHost: {
    root: null,
    parts: {},

    element: function (tag, className, text, parent) {
      var e = document.createElement(tag);
      if (className) e.className = className;
      if (text) e.textContent = text;
      if (parent) parent.appendChild(e);
      return e;
    },

    // A full-page card: a dimmed backdrop and a panel with a title, a message and a row of buttons.
    card: function (name, title, message) {
      var h = FrostyHost;
      var backdrop = h.element('div', 'host-card host-hidden', '', h.root);
      backdrop.setAttribute('data-host', name);
      var panel = h.element('div', 'host-panel', '', backdrop);
      panel.setAttribute('role', 'dialog');
      panel.setAttribute('aria-modal', 'true');
      h.element('h2', 'host-title', title, panel);
      var text = h.element('p', 'host-message', message, panel);
      var buttons = h.element('div', 'host-buttons', '', panel);
      h.parts[name] = {backdrop: backdrop, message: text, buttons: buttons};
      return h.parts[name];
    },

    button: function (card, label, kind, onPress) {
      var b = FrostyHost.element('button', 'host-button host-' + kind, label, card.buttons);
      b.type = 'button';
      b.addEventListener('click', function (e) { e.preventDefault(); onPress(); });
      return b;
    },

    show: function (card, shown) {
      card.backdrop.classList.toggle('host-hidden', !shown);
      if (shown) {
        var first = card.buttons.querySelector('button');
        if (first) first.focus({preventScroll: true});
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

    var card = h.card('interstitial', 'Treat break!', 'Wash your hands, the next station is coming.');
    h.button(card, 'On we go!', 'mint', function () {
      h.show(card, false);
      Module['_frosty_host_card_closed']();
    });

    var exit = h.card('exit', 'Leave the stand?', 'Your treat will wait for you.');
    h.button(exit, 'Leave', 'berry', function () {
      h.show(exit, false);
      Module['_frosty_host_leave']();
    });
    h.button(exit, 'Stay', 'mint', function () { h.show(exit, false); });

    h.card('grownUp', 'Grown-ups only', '');
    Module['frostyHost'] = h;
  },

  frosty_host_banner__deps: ['$FrostyHost'],
  frosty_host_banner: function (shown) {
    var banner = FrostyHost.parts.banner;
    if (banner) banner.backdrop.classList.toggle('host-hidden', !shown);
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

  frosty_host_grown_up_check__deps: ['$FrostyHost'],
  frosty_host_grown_up_check: function (addressPointer, a, b, first, second, third) {
    var h = FrostyHost, card = h.parts.grownUp;
    if (!card) return;
    var address = UTF8ToString(addressPointer);
    card.message.textContent = 'What is ' + a + ' + ' + b + '?';
    card.buttons.textContent = '';
    [first, second, third].forEach(function (value) {
      h.button(card, String(value), 'sky', function () {
        h.show(card, false);
        // A new tab of its own, with no way back into this page.
        if (value === a + b) window.open(address, '_blank', 'noopener,noreferrer');
      });
    });
    h.button(card, 'Back to the game', 'berry', function () { h.show(card, false); });
    h.show(card, true);
  },

  frosty_host_goodbye__deps: ['$FrostyHost'],
  frosty_host_goodbye: function () {
    var h = FrostyHost;
    Object.keys(h.parts).forEach(function (name) { h.parts[name].backdrop.classList.add('host-hidden'); });
    var canvas = document.getElementById('canvas');
    if (canvas) canvas.classList.add('host-hidden');
    var note = h.element('div', 'host-goodbye', '', h.root || document.body);
    note.setAttribute('data-host', 'goodbye');
    h.element('h1', 'host-title', 'See you soon!', note);
    h.element('p', 'host-message', 'The treat stand is closed. Reload the page to play again.', note);
  },
});
