// trace-path.mjs: what a page's way to its first frame was, read off a Chromium trace of
// its load (measure-web.mjs `path` takes them): when each file was asked for and came,
// when the wasm compile began and ended, and the tasks of the page's thread up to the
// first contentful paint and the page's own mark once its canvas is drawn, whichever is
// later (the game's page paints its first frame's picture first, then the canvas), each
// with its wall time, its time on the thread (`tdur`, which a busy machine disturbs less)
// and what took most of it.

// The trace categories that hold all of that.
export const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'loading', 'v8',
  'v8.execute', 'v8.wasm', 'disabled-by-default-v8.wasm.detailed', 'disabled-by-default-v8.compile', 'toplevel', 'blink.user_timing'];

const ms = (us) => us / 1000;

// events: the trace's events; drawn: the page's mark, in ms of its clock. Times in ms from
// the navigation's start, which is where the page's clock starts.
export function pathOf(events, drawn) {
  const nav = events.find((e) => e.name === 'navigationStart' && /^http/.test(e.args?.data?.documentLoaderURL || ''));
  if (!nav) throw new Error('the trace holds no navigation of the page');
  const at = (e) => ms(e.ts - nav.ts);
  const threadName = new Map(events.filter((e) => e.name === 'thread_name').map((e) => [`${e.pid}/${e.tid}`, e.args.name]));
  const onMain = (e) => e.pid === nav.pid && threadName.get(`${e.pid}/${e.tid}`) === 'CrRendererMain';
  const paint = events.find((e) => e.name === 'firstContentfulPaint' && e.pid === nav.pid);
  const fcp = paint ? at(paint) : Infinity;
  const end = Math.max(fcp, drawn);

  const files = new Map();
  for (const e of events) {
    const d = e.args?.data;
    if (!d?.requestId) continue;
    if (e.name === 'ResourceSendRequest') files.set(d.requestId, { name: d.url.replace(/^.*\//, '') || '(page)', asked: at(e) });
    const f = files.get(d.requestId);
    if (f && e.name === 'ResourceReceiveResponse') f.answered = at(e);
    if (f && e.name === 'ResourceFinish') f.came = at(e);
  }

  const first = (name) => events.find((e) => e.name === name && e.pid === nav.pid);
  const compile = first('wasm.StartStreamingCompilation');
  const compiled = first('wasm.FinishAsyncCompile');

  // The thread's tasks, each with the kinds of event inside it that took longest in all
  // (by their names, a script's by its file: a lazy compile, say, is many short ones).
  const mainEvents = events.filter((e) => onMain(e) && e.ph === 'X');
  const tasks = mainEvents.filter((e) => e.name === 'RunTask' && e.dur >= 1000 && at(e) >= 0 && at(e) < end);
  const label = (e) => {
    const url = e.args?.data?.url;
    return url ? `${e.name} ${url.replace(/^.*\//, '')}` : e.name;
  };
  const busy = tasks.map((task) => {
    const inside = new Map();
    for (const e of mainEvents) {
      if (e === task || e.ts < task.ts || e.ts + (e.dur || 0) > task.ts + task.dur) continue;
      if (/RunTask|ThreadController|v8\.(run|callFunction)|Receive mojo|BlinkScheduler/.test(e.name)) continue;
      inside.set(label(e), (inside.get(label(e)) || 0) + ms(e.dur || 0));
    }
    const most = [...inside].sort((a, b) => b[1] - a[1]).slice(0, 3);
    return { at: at(task), wall: ms(task.dur), thread: ms(task.tdur || 0), most };
  });
  return {
    fcp,
    drawn,
    files: [...files.values()].filter((f) => f.asked < end),
    compile: compile && compiled ? [at(compile), at(compiled) + ms(compiled.dur || 0)] : null,
    busy,
  };
}

// The path as lines of text.
export function describe(path, fonts) {
  const f = (x) => (x === undefined ? '-' : x.toFixed(1));
  const lines = [`first contentful paint ${f(path.fcp)} ms, canvas drawn ${f(path.drawn)} ms`];
  for (const file of path.files) lines.push(`  ${file.name.padEnd(40)} asked ${f(file.asked).padStart(6)}  answered ${f(file.answered).padStart(6)}  came ${f(file.came).padStart(6)}`);
  if (path.compile) lines.push(`  wasm compiled ${f(path.compile[0])} to ${f(path.compile[1])}`);
  if (fonts.length) lines.push(`  fonts ready ${fonts.map(f).join(', ')}`);
  const onThread = path.busy.reduce((sum, t) => sum + t.thread, 0);
  lines.push(`  the page's thread, tasks over 1 ms (${f(onThread)} ms on the thread in all):`);
  for (const t of path.busy) {
    lines.push(`    at ${f(t.at).padStart(6)}  ${f(t.wall).padStart(5)} ms (${f(t.thread)} on the thread)  ${t.most.map(([n, d]) => `${n} ${f(d)}`).join(', ')}`);
  }
  return lines.join('\n');
}
