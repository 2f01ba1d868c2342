// Where the page's frames go, from a browser trace of play (measure-frame.mjs with TRACE=FILE):
// the page's main thread (the game's animation-frame callback, garbage collection, the
// page's own layout and paint, other tasks) and the GPU process's main thread (where
// software WebGL and the page's compositing run), per frame and in the long frames.
// Usage: node tools/web/frame-trace.mjs TRACE.json [LONG_MS=33.4]
//        node tools/web/frame-trace.mjs PROFILE.cpuprofile [TOP=25]   (measure-frame.mjs with PROFILE=FILE)
import { readFileSync } from 'node:fs';

const [file, longArg = '33.4'] = process.argv.slice(2);
if (!file) {
  console.error('usage: frame-trace.mjs TRACE.json [LONG_MS]');
  process.exit(2);
}
const raw = JSON.parse(readFileSync(file, 'utf8'));
if (raw.nodes && raw.samples) {
  summariseProfile(raw, Number(process.argv[3] || 25));
  process.exit(0);
}
const longMs = Number(longArg);
const events = raw.traceEvents || raw;

const threadName = new Map(), processName = new Map();
for (const e of events) {
  if (e.ph !== 'M') continue;
  if (e.name === 'thread_name') threadName.set(`${e.pid}:${e.tid}`, e.args.name);
  if (e.name === 'process_name') processName.set(e.pid, e.args.name);
}
// The page's renderer is the one whose main thread ran animation frames.
const frameCallbacks = events.filter((e) => e.ph === 'X' && e.name === 'FireAnimationFrame');
if (!frameCallbacks.length) {
  console.error(`${file}: no animation frames in the trace`);
  process.exit(1);
}
const mainKey = `${frameCallbacks[0].pid}:${frameCallbacks[0].tid}`;
const gpuKey = [...threadName].find(([, n]) => n === 'CrGpuMain')?.[0];
const on = (key) => events.filter((e) => e.ph === 'X' && e.dur && `${e.pid}:${e.tid}` === key)
  .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
const main = on(mainKey), gpu = gpuKey ? on(gpuKey) : [];

// Top-level tasks: events not inside an earlier one on the same thread.
const topLevel = (list) => {
  const out = [];
  let end = -Infinity;
  for (const e of list) {
    if (e.ts >= end) {
      out.push(e);
      end = e.ts + e.dur;
    }
  }
  return out;
};
const mainTasks = topLevel(main), gpuTasks = topLevel(gpu);

// What a stretch of the main thread was spent on (milliseconds, overlaps not counted twice).
const KINDS = [
  ['game frame', (n) => n === 'FireAnimationFrame'],
  ['gc', (n) => /GC|Scavenge|MarkCompact|MinorMS/i.test(n) && !/GCTracer/.test(n)],
  ['layout+paint', (n) => /^(Layout|UpdateLayoutTree|Paint|PrePaint|Layerize|UpdateLayer|Commit|CompositeLayers)$/.test(n)],
  ['input', (n) => /^(EventDispatch|HandleInputEvent|InputHandlerProxy)/.test(n)],
];
const kindOf = (name) => KINDS.find(([, test]) => test(name))?.[0];
const clipped = (e, from, to) => Math.max(0, Math.min(e.ts + e.dur, to) - Math.max(e.ts, from)) / 1000;
const breakdown = (list, from, to) => {
  const spent = {};
  let claimed = 0;
  for (const [kind, test] of KINDS) {
    spent[kind] = topLevel(list.filter((e) => test(e.name))).reduce((s, e) => s + clipped(e, from, to), 0);
    claimed += spent[kind];
  }
  spent.other = Math.max(0, sum(topLevel(list), from, to) - claimed);
  return spent;
};
function sum(tasks, from, to) { return tasks.reduce((s, e) => s + clipped(e, from, to), 0); }

// Frames: the starts of the page's main-frame updates.
const frameStarts = main.filter((e) => e.name === 'ProxyMain::BeginMainFrame').map((e) => e.ts);
const from = frameStarts[0], to = frameStarts[frameStarts.length - 1];
const seconds = (to - from) / 1e6;
const fmt = (o) => Object.entries(o).filter(([, v]) => v >= 0.05).map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', ');
const frames = frameStarts.length - 1;
console.log(`${frames} frames in ${seconds.toFixed(1)} s (${processName.get(frameCallbacks[0].pid)})`);
const whole = breakdown(main, from, to);
console.log(`main thread busy ${(100 * sum(mainTasks, from, to) / 1000 / seconds).toFixed(1)} %; ms per frame: ` +
  fmt(Object.fromEntries(Object.entries(whole).map(([k, v]) => [k, v / frames]))));
const callbacks = frameCallbacks.filter((e) => e.ts >= from && e.ts < to).map((e) => e.dur / 1000).sort((a, b) => a - b);
const pct = (p) => callbacks[Math.min(callbacks.length - 1, Math.floor(p * callbacks.length))] ?? 0;
console.log(`animation-frame callbacks: median ${pct(0.5).toFixed(2)} ms, p95 ${pct(0.95).toFixed(2)}, ` +
  `p99 ${pct(0.99).toFixed(2)}, longest ${(callbacks[callbacks.length - 1] ?? 0).toFixed(2)}`);
if (gpuKey) {
  const byName = new Map();
  for (const e of topLevel(gpu.filter((x) => x.name !== 'RunTask' && x.name !== 'ThreadControllerImpl::RunTask' &&
    x.name !== 'Scheduler::RunTask' && x.name !== 'Graphics.Pipeline' && x.ts >= from && x.ts < to)))
    byName.set(e.name, (byName.get(e.name) || 0) + e.dur / 1000);
  const top = [...byName].sort((a, b) => b[1] - a[1]).slice(0, 4).map(([n, d]) => `${n} ${(d / frames).toFixed(2)}`);
  console.log(`GPU main thread busy ${(100 * sum(gpuTasks, from, to) / 1000 / seconds).toFixed(1)} %; ms per frame: ` +
    top.join(', '));
}

// The long frames: what each thread did between the two frame starts.
const long = [];
for (let i = 1; i < frameStarts.length; ++i) {
  const a = frameStarts[i - 1], b = frameStarts[i];
  if ((b - a) / 1000 > longMs) long.push([a, b]);
}
console.log(`${long.length} frames over ${longMs} ms`);
for (const [a, b] of long.slice(0, 20)) {
  const steps = frameCallbacks.filter((e) => e.ts >= a && e.ts < b).map((e) => (e.dur / 1000).toFixed(1));
  console.log(`  ${((b - a) / 1000).toFixed(1)} ms at ${((a - from) / 1e6).toFixed(2)} s: main ${sum(mainTasks, a, b).toFixed(1)} ms ` +
    `(${fmt(breakdown(main, a, b))}; callbacks ${steps.join(' ') || 'none'}), GPU ${sum(gpuTasks, a, b).toFixed(1)} ms`);
}

// A sampled profile: time by function, by itself and with what it calls, and by part of
// the page (the wasm's functions are told apart by name).
function summariseProfile(profile, top) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const self = new Map(), total = new Map(), parts = new Map();
  let all = 0;
  const PARTS = [
    ['physics (b2)', /^b2|^_?b2/],
    ['SDL renderer', /^(GLES2_|SDL_Render|SDL_Queue|SDL_RunCommandQueue|RunCommandQueue|QueueCmd|FlushRenderCommands|SDL_GL)/],
    ['WebGL glue (JS)', /^_(gl|emscripten_gl)|^gl[A-Z]/],
    ['text', /^(TTF_|FT_|tt_|ps_|af_|Render_Line)/],
    ['allocation', /^(dlmalloc|dlfree|malloc|free|operator new|operator delete|sbrk|emscripten_builtin_)/],
  ];
  const skip = new Set(['(root)', '(program)', '(idle)', '(garbage collector)']);
  for (let i = 0; i < profile.samples.length; ++i) {
    const dt = (profile.timeDeltas[i] || 0) / 1000;
    let node = byId.get(profile.samples[i]);
    const name = node.callFrame.functionName || '(anonymous)';
    if (name === '(idle)') continue;
    all += dt;
    self.set(name, (self.get(name) || 0) + dt);
    const seen = new Set();
    let part = name === '(garbage collector)' ? 'gc' : name === '(program)' ? 'browser (program)' : null;
    for (let id = node.id; id !== undefined; id = parent.get(id)) {
      const n = byId.get(id).callFrame.functionName || '(anonymous)';
      if (skip.has(n) || seen.has(n)) continue;
      seen.add(n);
      total.set(n, (total.get(n) || 0) + dt);
    }
    if (!part) part = PARTS.find(([, re]) => re.test(name))?.[0];
    if (!part) part = node.callFrame.url && !/\.wasm/.test(node.callFrame.url) && !/wasm-function/.test(name)
      ? 'other JS' : 'game and engine (wasm)';
    parts.set(part, (parts.get(part) || 0) + dt);
  }
  console.log(`${(all / 1000).toFixed(2)} s sampled, not idle`);
  for (const [p, d] of [...parts].sort((a, b) => b[1] - a[1])) console.log(`  ${(100 * d / all).toFixed(1).padStart(5)} %  ${p}`);
  console.log('by itself:');
  for (const [n, d] of [...self].sort((a, b) => b[1] - a[1]).slice(0, top))
    console.log(`  ${(100 * d / all).toFixed(1).padStart(5)} %  ${n}`);
  console.log('with what it calls:');
  for (const [n, d] of [...total].sort((a, b) => b[1] - a[1]).slice(0, top))
    console.log(`  ${(100 * d / all).toFixed(1).padStart(5)} %  ${n}`);
}
