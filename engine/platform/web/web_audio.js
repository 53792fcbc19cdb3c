// web_audio.js — the page's half of engine/platform/web/web_audio (linked with --js-library): one
// AudioContext, sounds decoded by the browser, music and effects as buffer sources through gain and
// stereo pan. The state is on Module.frostyAudio, so a test can see what is sounding.
//
// A page that is away (hidden, or covered by the page: web_platform.js calls Module.frostyAudioAway)
// suspends its context and resumes it when it is back. Pages of the game tell each other when they start
// sounding (a BroadcastChannel): the others fall silent until they are touched again, so two open tabs
// never play two musics at once.
mergeInto(LibraryManager.library, {
  $FrostyAudio: {
    context: null,
    closed: false,
    away: false,
    yielded: false,  // another page of the game took the sound: silent until touched again
    allowed: false,  // the browser has let this page sound (after a touch, or by its own rule)
    channel: null,
    sounds: {},     // path -> {buffer, failed, waiting: [functions to run once decoded]}
    music: null,    // {path, source}: the music asked for last; source once it sounds
    effects: {},    // id -> {path, loop, source, gainNode, panNode}; waiting ones have no source yet
    unlocked: false,

    running: function () {
      return FrostyAudio.context !== null && FrostyAudio.context.state === 'running';
    },

    // Browsers let a page sound only after a touch or a key: the first of them resumes the context.
    unlock: function () {
      var a = FrostyAudio;
      if (a.closed || !a.context) return;
      a.unlocked = true;
      a.yielded = false;
      a.wake();
    },

    // Sounding again if nothing keeps it silent.
    wake: function () {
      var a = FrostyAudio;
      if (a.closed || !a.context || !(a.unlocked || a.allowed) || a.away || a.yielded) return;
      if (a.context.state !== 'running') a.context.resume().catch(function () {});
    },

    hush: function () {
      var a = FrostyAudio;
      if (a.context && !a.closed && a.context.state === 'running') a.context.suspend().catch(function () {});
    },

    setAway: function (away) {
      var a = FrostyAudio;
      a.away = !!away;
      if (a.away) a.hush();
      else a.wake();
    },

    whenDecoded: function (path, then) {
      var sound = FrostyAudio.sounds[path];
      if (!sound || sound.failed) return;
      if (sound.buffer) then(sound.buffer);
      else sound.waiting.push(then);
    },

    startMusic: function () {
      var a = FrostyAudio, music = a.music;
      if (!music || music.source || !a.running()) return;
      a.whenDecoded(music.path, function (buffer) {
        if (a.music !== music || music.source || !a.running()) return;
        var source = a.context.createBufferSource();
        source.buffer = buffer;
        source.loop = true;
        source.connect(a.context.destination);
        source.start();
        music.source = source;
      });
    },

    startEffect: function (id) {
      var a = FrostyAudio, effect = a.effects[id];
      if (!effect || effect.source || !a.running()) return;
      a.whenDecoded(effect.path, function (buffer) {
        if (a.effects[id] !== effect || effect.source || !a.running()) return;
        // A click decoded long after its tap would be heard at the wrong moment: skip it.
        if (!effect.loop && performance.now() - effect.asked > 500) { delete a.effects[id]; return; }
        var ctx = a.context;
        var source = ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = effect.loop;
        source.playbackRate.value = effect.pitch;
        var gain = ctx.createGain();
        gain.gain.value = effect.gain;
        source.connect(gain);
        var last = gain;
        if (ctx.createStereoPanner) {
          var pan = ctx.createStereoPanner();
          pan.pan.value = effect.pan;
          gain.connect(pan);
          last = pan;
        }
        last.connect(ctx.destination);
        source.onended = function () { if (a.effects[id] === effect) delete a.effects[id]; };
        source.start();
        effect.source = source;
      });
    },

    // The context has started (or stopped) sounding: what waited for it starts now.
    onStateChange: function () {
      var a = FrostyAudio;
      if (!a.running()) return;
      a.allowed = true;
      // Resumed by the browser itself while away or silenced for another page: not now.
      if (a.away || a.yielded) { a.hush(); return; }
      if (a.channel) a.channel.postMessage('sounding');  // the other pages of the game fall silent
      a.startMusic();
      Object.keys(a.effects).forEach(function (id) { a.startEffect(id); });
    },
  },

  frosty_audio_open__deps: ['$FrostyAudio'],
  frosty_audio_open: function () {
    var a = FrostyAudio;
    if (a.context || a.closed) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) { err('[warn] audio: this browser has no Web Audio: the game is silent'); return; }
    a.context = new Context();
    a.context.onstatechange = a.onStateChange;
    if (window.BroadcastChannel) {
      a.channel = new BroadcastChannel('frosty-treat-stand-sound');
      a.channel.onmessage = function () {
        a.yielded = true;
        a.hush();
      };
    }
    Module['frostyAudioAway'] = a.setAway;
    ['pointerdown', 'pointerup', 'touchend', 'keydown', 'keyup'].forEach(function (type) {
      window.addEventListener(type, a.unlock, true);
    });
    Module['frostyAudio'] = a;
  },

  frosty_audio_decode__deps: ['$FrostyAudio'],
  frosty_audio_decode: function (pathPointer, bytes, size) {
    var a = FrostyAudio, path = UTF8ToString(pathPointer);
    if (!a.context || a.sounds[path]) return;
    var sound = a.sounds[path] = {buffer: null, failed: false, waiting: []};
    var data = HEAPU8.slice(bytes, bytes + size).buffer;
    var decoded = function (buffer) {
      sound.buffer = buffer;
      var waiting = sound.waiting;
      sound.waiting = [];
      waiting.forEach(function (then) { then(buffer); });
    };
    var failed = function () {
      sound.failed = true;
      sound.waiting = [];
      var name = allocateUTF8(path);
      Module['_frosty_audio_undecodable'](name);
      _free(name);
    };
    // The promise form where there is one; older browsers only call back.
    var promise = a.context.decodeAudioData(data, decoded, failed);
    if (promise && promise.catch) promise.catch(function () {});
  },

  frosty_audio_music__deps: ['$FrostyAudio'],
  frosty_audio_music: function (pathPointer) {
    var a = FrostyAudio;
    if (!a.context) return;
    if (a.music && a.music.source) { try { a.music.source.stop(); } catch (ignored) {} }
    a.music = {path: UTF8ToString(pathPointer), source: null};
    a.startMusic();
  },

  frosty_audio_effect__deps: ['$FrostyAudio'],
  frosty_audio_effect: function (id, pathPointer, loop, pitch, pan, gain) {
    var a = FrostyAudio;
    if (!a.context) return;
    // Before the first touch a one-shot effect is skipped; a loop waits and starts with the sound.
    if (!a.running() && !loop) return;
    a.effects[id] = {path: UTF8ToString(pathPointer), loop: !!loop, pitch: pitch, pan: pan, gain: gain,
                     source: null, asked: performance.now()};
    a.startEffect(id);
  },

  frosty_audio_stop_effects__deps: ['$FrostyAudio'],
  frosty_audio_stop_effects: function () {
    var a = FrostyAudio;
    Object.keys(a.effects).forEach(function (id) {
      var source = a.effects[id].source;
      if (source) { try { source.stop(); } catch (ignored) {} }
    });
    a.effects = {};
  },

  frosty_audio_close__deps: ['$FrostyAudio'],
  frosty_audio_close: function () {
    var a = FrostyAudio;
    a.closed = true;
    a.effects = {};
    a.music = null;
    if (a.channel) a.channel.close();
    if (a.context) a.context.close().catch(function () {});
  },
});
