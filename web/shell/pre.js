// Runs before the program starts: the assets' folder, the saved data from IndexedDB, and the
// helpers the program's JavaScript expects.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.QUILLMARCH_ASSETS = '/assets';
  // The canvas keeps its picture between frames, so a frame redraws only what changed on it
  // (SDL asks for its WebGL context through EGL, which has no word for this).
  // Multisampled, the shapes need no feathered edges to look smooth (fewer vertices a frame).
  if (typeof EGL !== 'undefined') {
    EGL.contextAttributes.preserveDrawingBuffer = true;
    EGL.contextAttributes.antialias = true;
  }
  // The profile, settings and analytics live under /data, kept in IndexedDB. The program
  // starts only once the last saved copy is back.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('qm-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('quillmarch: the saved data could not be read', err);
    removeRunDependency('qm-data');
  });
});

// Writes /data to IndexedDB. One write at a time; a request during a write is carried out
// right after it, so the last change always reaches the database.
Module.qmSyncState = { running: false, again: false, done: 0 };
Module.qmSyncData = function () {
  var st = Module.qmSyncState;
  if (st.running) { st.again = true; return; }
  st.running = true;
  FS.syncfs(false, function (err) {
    st.running = false;
    st.done++;
    if (err) console.warn('quillmarch: the data could not be saved', err);
    if (st.again) { st.again = false; Module.qmSyncData(); }
  });
};
// Leaving the page (a reload, closing the tab) is the game's background: it saves the profile,
// and the data is written out while the browser still lets the page finish.
window.addEventListener('pagehide', function () {
  if (!Module.calledRun) return;
  if (Module._qm_page_hidden) Module._qm_page_hidden();
  Module.qmSyncData();
});

// Browsers start Web Audio suspended until the player touches the page; SDL's audio code
// asks for this helper, which this emscripten lacks.
function autoResumeAudioContext(ctx) {
  if (!ctx || ctx.qmResumer) return;
  ctx.qmResumer = true;
  var resume = function () {
    if (ctx.state === 'suspended') ctx.resume();
    if (ctx.state === 'running') {
      ['touchstart', 'touchend', 'pointerdown', 'mousedown', 'keydown'].forEach(function (t) {
        document.removeEventListener(t, resume, true);
      });
    }
  };
  ['touchstart', 'touchend', 'pointerdown', 'mousedown', 'keydown'].forEach(function (t) {
    document.addEventListener(t, resume, true);
  });
}
