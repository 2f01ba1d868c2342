// The page's side of the editor's verdict: a few web workers each play one bot game at
// a time and are handed the next when they answer; the game collects the answers each
// frame. One core is left to the page, and at most MAX_WORKERS run: each holds its own
// copy of the game (about 14 MB), and a phone's further cores are its slow ones. A new
// rating or leaving the editor ends the workers of the one under way.
mergeInto(LibraryManager.library, {
  $brickfallVerdict: { run: 0, workers: [], inbox: [], error: '' },

  brickfall_verdict_stop__deps: ['$brickfallVerdict'],
  brickfall_verdict_stop: function() {
    const v = brickfallVerdict;
    for (const w of v.workers) w.terminate();
    v.workers = [];
    v.inbox = [];
    v.error = '';
    ++v.run;
  },

  // levelJson: the level file's text; plays: JSON [[expert 0/1, seed], ...].
  // Returns the number of workers started (0: the browser has none).
  brickfall_verdict_start__deps: ['$brickfallVerdict', 'brickfall_verdict_stop'],
  brickfall_verdict_start: function(levelJson, playsJson) {
    _brickfall_verdict_stop();
    const v = brickfallVerdict;
    if (typeof Worker === 'undefined') return 0;
    const level = UTF8ToString(levelJson);
    const plays = JSON.parse(UTF8ToString(playsJson));
    const run = v.run;
    let next = 0;
    const feed = (w) => {
      if (next >= plays.length) return;
      const index = next++;
      w.postMessage({ index, level, expert: plays[index][0], seed: plays[index][1] });
    };
    const MAX_WORKERS = 4;
    const n = Math.max(1, Math.min(plays.length, MAX_WORKERS, (navigator.hardwareConcurrency || 2) - 1));
    for (let k = 0; k < n; ++k) {
      let w;
      try {
        w = new Worker('rate-worker.js');
      } catch (e) {
        break;
      }
      w.onmessage = (e) => {
        if (run !== v.run) return;
        if (e.data.error) {
          v.error = e.data.error;
          return;
        }
        v.inbox.push([e.data.index, e.data.text]);
        feed(w);
      };
      w.onerror = (e) => {
        e.preventDefault();
        if (run === v.run) v.error = 'a bot worker failed: ' + (e.message || 'no reason given');
      };
      v.workers.push(w);
      feed(w);
    }
    return v.workers.length;
  },

  // What came in since the last call, as JSON {"results": [[index, result text], ...],
  // "error": "..."} in memory the caller frees; 0 when nothing came.
  brickfall_verdict_take__deps: ['$brickfallVerdict', 'malloc'],
  brickfall_verdict_take: function() {
    const v = brickfallVerdict;
    if (!v.inbox.length && !v.error) return 0;
    const text = JSON.stringify({ results: v.inbox, error: v.error });
    v.inbox = [];
    v.error = '';
    const size = lengthBytesUTF8(text) + 1;
    const p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
  },
});
