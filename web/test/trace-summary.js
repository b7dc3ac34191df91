// Where a traced stretch of frames spent its time: for each busy thread of each process, the
// share of the wall time its events took and the events that took most of it (self time, what
// an event spent outside the events nested in it). Reads the traces browser-test.js --trace writes.
// Usage: node trace-summary.js TRACE.json [TOP]
'use strict';
const fs = require('fs');

function summarise(events, top) {
  const names = new Map();  // pid -> process name, "pid:tid" -> thread name
  const threads = new Map();
  let t0 = Infinity, t1 = -Infinity;
  for (const e of events) {
    if (e.ph === 'M') {
      if (e.name === 'process_name') names.set(`${e.pid}`, e.args.name);
      if (e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
      continue;
    }
    if (typeof e.ts !== 'number') continue;
    t0 = Math.min(t0, e.ts);
    t1 = Math.max(t1, e.ts + (e.dur || 0));
    if (e.ph !== 'X' && e.ph !== 'B' && e.ph !== 'E') continue;
    const key = `${e.pid}:${e.tid}`;
    if (!threads.has(key)) threads.set(key, []);
    threads.get(key).push(e);
  }
  const wall = t1 - t0;
  const out = [];
  for (const [key, list] of threads) {
    // Begin/end pairs become complete events; then nesting is found by time on one thread.
    const complete = [];
    const open = [];
    for (const e of list.sort((a, b) => a.ts - b.ts)) {
      if (e.ph === 'X') complete.push({ name: e.name, ts: e.ts, end: e.ts + (e.dur || 0) });
      else if (e.ph === 'B') open.push(e);
      else if (e.ph === 'E' && open.length) {
        const b = open.pop();
        complete.push({ name: b.name, ts: b.ts, end: e.ts });
      }
    }
    complete.sort((a, b) => a.ts - b.ts || b.end - a.end);
    const self = new Map();
    let busy = 0;
    const stack = [];
    for (const e of complete) {
      while (stack.length && stack[stack.length - 1].end <= e.ts) stack.pop();
      const d = e.end - e.ts;
      if (stack.length) {
        const parent = stack[stack.length - 1];
        self.set(parent.name, (self.get(parent.name) || 0) - Math.min(d, parent.end - e.ts));
      } else {
        busy += d;
      }
      self.set(e.name, (self.get(e.name) || 0) + d);
      stack.push(e);
    }
    if (busy < wall * 0.02) continue;
    const pid = key.split(':')[0];
    out.push({ thread: `${names.get(pid) || pid} / ${names.get(key) || key}`, busy, self });
  }
  out.sort((a, b) => b.busy - a.busy);
  const lines = [`traced ${(wall / 1000).toFixed(0)} ms`];
  for (const t of out) {
    lines.push(`${t.thread}: busy ${((100 * t.busy) / wall).toFixed(0)}% (${(t.busy / 1000).toFixed(0)} ms)`);
    const best = [...t.self].sort((a, b) => b[1] - a[1]).slice(0, top);
    for (const [name, us] of best) lines.push(`    ${(us / 1000).toFixed(1).padStart(8)} ms  ${name}`);
  }
  return lines.join('\n');
}

if (require.main === module) {
  const file = process.argv[2];
  if (!file) {
    console.error('usage: node trace-summary.js TRACE.json [TOP]');
    process.exit(2);
  }
  const trace = JSON.parse(fs.readFileSync(file, 'utf8'));
  console.log(summarise(trace.traceEvents || trace, Number(process.argv[3] || 8)));
}

module.exports = { summarise };
