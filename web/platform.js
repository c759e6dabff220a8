// The browser side of the platform's web seams (src/platform/**/*_web.cpp), linked into the game
// with --js-library.
mergeInto(LibraryManager.library, {
  // Frames so far: the page and its tests can tell the game runs.
  escape_frame_tick: function () {
    Module.escapeFrames = (Module.escapeFrames || 0) + 1;
  },

  // A new tab, cut off from the game's page (no opener, no referrer).
  escape_open_url: function (url) {
    try {
      window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // After a completed save: the folder is copied to IndexedDB (web/storage.js).
  escape_persist: function () {
    if (Module.escapePersist) Module.escapePersist();
  },

  escape_storage_persistent: function () {
    return Module.escapeStorageRefused ? 0 : 1;
  },

  // An audio context stays suspended until a gesture of the player; resuming it inside the first
  // gesture's own handler is what browsers accept. SDL's audio asks for this by this name when
  // it opens its context (the emscripten of Debian has no such function of its own).
  $autoResumeAudioContext: function (ctx) {
    if (!ctx || ctx.escapeUnlockWaiting) return;
    ctx.escapeUnlockWaiting = true;
    var events = ["pointerdown", "touchstart", "touchend", "mousedown", "keydown"];
    var unlock = function () {
      var done = function () {
        events.forEach(function (e) { document.removeEventListener(e, unlock, true); });
        Module.escapeAudioState = ctx.state;
      };
      if (ctx.state === "suspended") ctx.resume().then(done, function () {});
      else done();
    };
    events.forEach(function (e) { document.addEventListener(e, unlock, true); });
  },

  // SDL's audio also calls back into the game through dynCall, which nothing else pulls in.
  escape_unlock_audio_at_first_tap__deps: ["$autoResumeAudioContext", "$dynCall"],
  escape_unlock_audio_at_first_tap: function () {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx) {
      Module.escapeAudioState = ctx.state;
      autoResumeAudioContext(ctx);
    }
  },
});
