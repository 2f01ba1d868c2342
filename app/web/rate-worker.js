// A web worker of the editor's verdict: the page's own module, started without its
// main (no window, sound or saves), plays one bot game per message from the page and
// posts the result back, so the page's frames never wait for the bots.
let ready;
const started = new Promise((resolve) => { ready = resolve; });
self.Module = {
  noInitialRun: true,
  print: () => {},
  printErr: () => {},
  // The bots need neither the typeface nor the levels of the data file (they are handed
  // the level): a blank package of its size in place of the download.
  getPreloadedPackage: (name, size) => new ArrayBuffer(size),
  onRuntimeInitialized: () => ready(),
  onAbort: (what) => postMessage({ error: 'the bots stopped: ' + what }),
};
importScripts('brickfall.js');

onmessage = async (event) => {
  const { index, level, expert, seed } = event.data;
  await started;
  try {
    const text = Module.ccall('brickfall_rate_play', 'string', ['string', 'number', 'number'], [level, expert ? 1 : 0, seed]);
    postMessage({ index, text });
  } catch (e) {
    postMessage({ error: 'a bot game failed: ' + e });
  }
};
