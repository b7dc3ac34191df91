// The page around the game: checks for WebGL2, shows the download, mounts the browser's storage
// for the saves, keeps them copied there, and asks for landscape. The game (ondrel.js) calls the
// Ondrel functions below; everything it logs goes to the browser console.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const params = new URLSearchParams(location.search);

  function showMessage(text) {
    $('loading').hidden = true;
    $('message').hidden = false;
    $('message-text').textContent = text;
    document.body.classList.remove('playing');
  }

  // A line over the game, gone after `seconds` or, without them, at the next touch.
  let noticeTimer = 0;
  function notice(text, seconds) {
    const n = $('notice');
    n.textContent = text;
    n.hidden = false;
    clearTimeout(noticeTimer);
    if (seconds) noticeTimer = setTimeout(() => { n.hidden = true; }, seconds * 1000);
    else window.addEventListener('touchend', () => { n.hidden = true; }, { once: true });
  }

  // No WebGL2, no game: say so before downloading anything.
  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  const storage = { mounted: false, syncing: false, again: false, failures: 0 };

  // Copies the saved files to IndexedDB. A copy asked for while one runs is made after it, so the
  // last save always reaches the storage; a failed copy (quota, storage taken away) is reported
  // and tried again with the next save, and the game keeps running on what it holds. IDBFS does
  // not call back when its transaction is aborted (that is how a full storage fails), so the
  // page listens for the abort itself, with a time limit behind that.
  let currentSync = null;
  function syncDone(err) {
    const sync = currentSync;
    if (!sync) return;
    currentSync = null;
    clearTimeout(sync.timer);
    storage.syncing = false;
    if (err) {
      storage.failures++;
      const why = (err && (err.name || err.message)) || String(err);
      console.error(`ondrel: saving to the browser's storage failed (${why}); progress is kept in this page and saved again with the next change`);
      if (storage.failures === 1) notice('Your progress could not be saved on this device (storage is full or not allowed).', 8);
    } else {
      if (storage.failures) console.info('ondrel: progress saved to the browser storage again');
      storage.failures = 0;
      if (!storage.again) dropJournal();
    }
    if (storage.again) {
      storage.again = false;
      persist();
    }
  }
  if (typeof IDBDatabase !== 'undefined') {
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
      const tx = transaction.call(this, names, mode, ...rest);
      if (mode === 'readwrite' && currentSync) {
        const sync = currentSync;
        tx.addEventListener('abort', () => {
          if (currentSync === sync) syncDone(tx.error || new DOMException('the storage refused the write', 'AbortError'));
        });
      }
      return tx;
    };
  }
  function persist() {
    if (!storage.mounted) return;
    if (storage.syncing) {
      storage.again = true;
      return;
    }
    storage.syncing = true;
    const sync = { timer: 0 };
    currentSync = sync;
    sync.timer = setTimeout(() => {
      if (currentSync === sync) syncDone(new Error('the storage did not answer within 20 s'));
    }, 20000);
    FS.syncfs(false, (err) => {
      if (currentSync === sync) syncDone(err);
    });
  }

  // A page being closed or reloaded ends before an IndexedDB copy can: the files are written to
  // localStorage at once as well (it is synchronous), and the next start takes them from there.
  const JOURNAL = 'ondrel-unsaved-files';
  function dataFiles(dir, out) {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const p = `${dir}/${name}`;
      const st = FS.stat(p);
      if (FS.isDir(st.mode)) dataFiles(p, out);
      else out.push(p);
    }
    return out;
  }
  function writeJournal() {
    if (!storage.mounted) return;
    try {
      const files = {};
      for (const p of dataFiles('/data', []).filter((f) => /\/save\.db/.test(f))) {
        const bytes = FS.readFile(p);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        files[p] = btoa(text);
      }
      localStorage.setItem(JOURNAL, JSON.stringify(files));
    } catch (e) {
      console.warn(`ondrel: the last changes could not be kept for the next visit (${e.name || e}); the copy in IndexedDB is used`);
    }
  }
  function readJournal() {
    let files;
    try {
      files = JSON.parse(localStorage.getItem(JOURNAL) || 'null');
    } catch (e) {
      files = null;
    }
    if (!files) return false;
    for (const [p, b64] of Object.entries(files)) {
      const text = atob(b64);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
      const dir = p.substring(0, p.lastIndexOf('/'));
      if (dir && !FS.analyzePath(dir).exists) FS.mkdirTree(dir);
      FS.writeFile(p, bytes);
    }
    return true;
  }
  function dropJournal() {
    try {
      localStorage.removeItem(JOURNAL);
    } catch (e) { /* nothing was kept there */ }
  }

  function startGame(kept) {
    Module._ondrel_start(kept ? 1 : 0);
  }

  window.Ondrel = {
    // Mounts /data on IndexedDB and reads the saves back before the game opens them.
    mountStorage() {
      FS.mkdir('/data');
      let idbUsable = false;
      try {
        idbUsable = typeof indexedDB !== 'undefined' && indexedDB !== null;
      } catch (e) {
        idbUsable = false;  // some private modes throw on the mere access
      }
      if (!idbUsable) {
        console.warn('ondrel: this browser gives the page no storage (IndexedDB); progress lasts until the page is closed');
        notice('Private browsing: progress will not be kept after this visit.');
        startGame(false);
        return;
      }
      try {
        FS.mount(IDBFS, {}, '/data');
      } catch (e) {
        console.warn(`ondrel: the browser storage cannot be mounted (${e}); progress lasts until the page is closed`);
        notice('Progress cannot be kept on this device (storage is not allowed).');
        startGame(false);
        return;
      }
      FS.syncfs(true, (err) => {
        if (err) {
          const why = (err && (err.name || err.message)) || String(err);
          console.warn(`ondrel: the browser storage cannot be read (${why}); progress lasts until the page is closed`);
          notice('Progress cannot be kept on this device (storage is not allowed).');
          startGame(false);
          return;
        }
        storage.mounted = true;
        // Files kept at the last close that IndexedDB may not have received.
        if (readJournal()) persist();
        startGame(true);
      });
    },
    persist,
    fatal(text) { showMessage(text); },
    started() {
      $('loading').hidden = true;
      document.body.classList.add('playing');
    },
    // Canvas pixels per CSS pixel at most (?dpr=N to try others).
    pixelRatioCap() {
      const v = parseFloat(params.get('dpr') || '2');
      return Number.isFinite(v) && v > 0 ? v : 2;
    },
    // Fewer canvas pixels while frames come late; ?dynres=0 keeps the capped ratio throughout.
    dynamicResolution() {
      return params.get('dynres') !== '0';
    },
    // The fewest canvas pixels per CSS pixel it goes down to (?minratio=N to try others): three
    // quarters, which the browser scales up, rather than a level that cannot keep its frames.
    minPixelRatio() {
      const v = parseFloat(params.get('minratio') || '0.75');
      return Number.isFinite(v) && v > 0 ? v : 0.75;
    },
    // The shadow map's size in texels (?shadows=N to try others). Half the desktop's: the map is
    // drawn again in every frame where something moves, whatever the canvas's size, and at the
    // desktop's size it cost a software-rendered level 35 two thirds of its frame rate.
    shadowTexels() {
      const v = parseInt(params.get('shadows') || '512', 10);
      return Number.isFinite(v) && v > 0 ? v : 512;
    },
    // ?stats: frame times once a second, over the game and in the console.
    statsShown() {
      return params.has('stats');
    },
    showStats(text) {
      const el = $('stats');
      el.hidden = false;
      el.textContent = text.replace(/^frame stats: /, '').replace(/; /g, '\n');
    },
    // A CSS pixel stands for about 1/160 inch on a touch screen, 1/96 on a desktop's.
    cssPixelsPerInch() {
      return matchMedia('(pointer: coarse)').matches ? 160 : 96;
    },
    msaaSamples() {
      const v = parseInt(params.get('msaa') || '4', 10);
      return Number.isFinite(v) && v >= 0 ? v : 4;
    },
  };

  // Hidden (another app, the lock screen, a closing tab): the game pauses and saves; the copy to
  // the storage is asked for at once as well, for whatever was saved just before.
  function hidden(isHidden) {
    if (typeof Module === 'undefined' || !Module._ondrel_set_hidden) return;
    Module._ondrel_set_hidden(isHidden ? 1 : 0);
    if (isHidden) {
      writeJournal();
      persist();
    }
  }
  document.addEventListener('visibilitychange', () => hidden(document.visibilityState === 'hidden'));
  window.addEventListener('pagehide', () => hidden(true));
  window.addEventListener('pageshow', (e) => { if (e.persisted) hidden(false); });

  // Landscape, where the browser allows a page to lock it (installed, or full screen).
  function askLandscape() {
    const o = screen.orientation;
    if (o && o.lock) o.lock('landscape').catch(() => {});
  }
  canvas.addEventListener('touchstart', askLandscape, { once: true, passive: true });
  window.addEventListener('orientationchange', askLandscape);

  // The game's code needs WebAssembly with tail calls (a one-function module that uses one).
  function hasWasmTailCalls() {
    try {
      return typeof WebAssembly === 'object' && WebAssembly.validate(new Uint8Array([
        0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 6, 1, 4, 0, 18, 0, 11]));
    } catch (e) {
      return false;
    }
  }

  const browsers = 'Current Chrome, Samsung Internet and Firefox have it, and Safari from iOS 18.2 on.';
  if (!hasWebGL2()) {
    showMessage(`This browser cannot run Ondrel: it needs WebGL 2, which it does not offer here. ${browsers} ` +
      'It may also be turned off in the browser\'s settings or unavailable on this graphics hardware.');
    console.error('ondrel: WebGL 2 is not available');
    return;
  }
  if (!hasWasmTailCalls()) {
    showMessage(`This browser cannot run Ondrel: it needs a newer WebAssembly (with tail calls). ${browsers}`);
    console.error('ondrel: WebAssembly tail calls are not available');
    return;
  }

  window.Module = {
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus(text) {
      // "Downloading data... (loaded/total)" while the content arrives.
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) {
        const loaded = Number(m[1]), total = Number(m[2]);
        $('bar').firstElementChild.style.width = `${Math.round((100 * loaded) / total)}%`;
        $('status').textContent = `Downloading ${(loaded / 1048576).toFixed(1)} of ${(total / 1048576).toFixed(1)} MB`;
      } else if (text) {
        $('status').textContent = text.replace('...', '…');
      }
    },
    onAbort(what) { showMessage(`Ondrel stopped: ${what}. Reload the page to try again.`); },
  };
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    showMessage('The graphics were reset by the browser. Reload the page to go on; your progress is saved.');
  });
  window.addEventListener('error', (e) => console.error('ondrel:', e.message));

  const script = document.createElement('script');
  script.src = 'ondrel.js';
  script.onerror = () => showMessage('The game could not be downloaded. Check the connection and reload the page.');
  document.body.appendChild(script);

  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !params.has('nosw')) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('ondrel: offline play is unavailable:', e.message));
    });
  }
})();
