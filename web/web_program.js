// web_program.js — what main.cpp tells the page (linked with --js-library); page.js listens.
mergeInto(LibraryManager.library, {
  frosty_web_started: function (webgl2) {
    if (Module['onGameStarted']) Module['onGameStarted'](!!webgl2);
  },
  frosty_web_first_frame: function () {
    if (Module['onFirstFrame']) Module['onFirstFrame']();
  },
  frosty_web_problem: function (messagePointer) {
    var message = UTF8ToString(messagePointer);
    err('[error] web: ' + message);
    if (Module['onProblem']) Module['onProblem'](message);
  },
});
