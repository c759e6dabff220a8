// Saves in the browser: the per-user folder /data is emscripten's IndexedDB file system. It is
// read back before main() runs (the game reads its saves at start), and copied back after every
// save the game completes (Module.escapePersist, called by the platform). A tab that refuses
// storage (private browsing, storage switched off) still plays: the folder then lives in memory
// only, and the page shows one line saying so.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var refuse = function (why) {
    Module.escapeStorageRefused = true;
    console.warn("Storage: " + why + "; progress is kept only until the page closes");
    if (Module.escapeNotice) Module.escapeNotice("This tab keeps no saves: your progress lasts until the page is closed.");
  };
  FS.mkdir("/data");
  var idb = null;
  try {
    idb = typeof indexedDB !== "undefined" ? indexedDB : null;
  } catch (e) {
    idb = null;
  }
  if (!idb) {
    refuse("this browser gives the page no IndexedDB");
    return;
  }
  try {
    FS.mount(IDBFS, {}, "/data");
  } catch (e) {
    refuse("cannot mount the save folder (" + e + ")");
    return;
  }
  addRunDependency("escape-storage");
  var done = false;
  var finish = function (err) {
    if (done) return;
    done = true;
    if (err) {
      // The mount stays in memory; nothing is copied back.
      refuse("cannot read the saves (" + (err.message || err) + ")");
    }
    removeRunDependency("escape-storage");
  };
  // A browser that neither answers nor fails (a refused open that never calls back) must not
  // keep the game from starting.
  setTimeout(function () { finish("no answer from IndexedDB"); }, 10000);
  try {
    FS.syncfs(true, finish);
  } catch (e) {
    finish(e);
  }
});

(function () {
  var busy = false, again = false;
  // Saves asked to be kept, and how many of them are in IndexedDB: equal once all have landed.
  Module.escapePersistAsked = 0;
  Module.escapePersisted = 0;
  var copy = function () {
    busy = true;
    var upTo = Module.escapePersistAsked;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn("Storage: cannot keep the saves (" + (err.message || err) + ")");
      else Module.escapePersisted = upTo;
      if (again) {
        again = false;
        copy();
      }
    });
  };
  Module.escapePersist = function () {
    if (Module.escapeStorageRefused) return;
    Module.escapePersistAsked++;
    if (busy) again = true;
    else copy();
  };
})();
