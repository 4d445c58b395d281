import type { CDPSession } from 'playwright-core';

/**
 * The page's main thread in Chromium, traced while something runs and cut into display frames:
 * each top-level task that paints or runs animation-frame callbacks begins a frame, and every
 * main-thread task up to the next such one counts towards it (input events, timers and the
 * redraws they cause). A frame's cost is the thread's own CPU time, as in the playback frames
 * bench: on a machine without a GPU the wall time also holds the waits for a core that the
 * compositor and raster threads compete for.
 */

interface TraceEvent {
  name: string;
  ph: string;
  ts: number;
  dur?: number;
  /** Thread (CPU) time of the event, when the trace records it. */
  tdur?: number;
  pid: number;
  tid: number;
  args?: { name?: string };
}

export interface FrameCost {
  /** Main-thread CPU time from one frame's task to the next frame's task, in ms. */
  total: number;
  /** Of which: input and other scripts, style and layout, paint, composited layers. */
  script: number;
  layout: number;
  paint: number;
  layers: number;
}

type Part = keyof Omit<FrameCost, 'total'>;

const PARTS: Record<string, Part> = {
  FunctionCall: 'script',
  FireAnimationFrame: 'script',
  EventDispatch: 'script',
  TimerFire: 'script',
  UpdateLayoutTree: 'layout',
  Layout: 'layout',
  PrePaint: 'paint',
  Paint: 'paint',
  Layerize: 'layers',
  UpdateLayer: 'layers',
  Commit: 'layers',
};

const TASK_NAMES = new Set(['ThreadControllerImpl::RunTask', 'RunTask']);

const cpuMs = (e: TraceEvent): number => (e.tdur ?? e.dur ?? 0) / 1000;

/** Events not enclosed by an earlier event of the same group (nested ones would count twice). */
function outermost(events: TraceEvent[], group: (e: TraceEvent) => string | undefined) {
  const openUntil = new Map<string, number>();
  return events.filter((e) => {
    const key = group(e);
    if (key === undefined) return false;
    if (e.ts < (openUntil.get(key) ?? -Infinity)) return false;
    openUntil.set(key, e.ts + (e.dur ?? 0));
    return true;
  });
}

/** The frames of the renderer main thread that drew the most while `during` ran. */
export async function traceFrames(
  cdp: CDPSession,
  during: () => Promise<void>,
): Promise<FrameCost[]> {
  const events: TraceEvent[] = [];
  const collect = (data: { value: object[] }) => events.push(...(data.value as TraceEvent[]));
  cdp.on('Tracing.dataCollected', collect);
  const complete = new Promise<void>((resolve) =>
    cdp.once('Tracing.tracingComplete', () => resolve()),
  );
  await cdp.send('Tracing.start', {
    categories: 'toplevel,devtools.timeline,disabled-by-default-devtools.timeline',
    transferMode: 'ReportEvents',
  });
  try {
    await during();
  } finally {
    await cdp.send('Tracing.end');
    await complete;
    cdp.off('Tracing.dataCollected', collect);
  }

  const names = new Map<string, string>();
  for (const e of events)
    if (e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args?.name ?? '');
  const byThread = new Map<string, TraceEvent[]>();
  for (const e of events) {
    const key = `${e.pid}:${e.tid}`;
    if (names.get(key) !== 'CrRendererMain' || e.ph !== 'X') continue;
    const list = byThread.get(key) ?? [];
    list.push(e);
    byThread.set(key, list);
  }
  const isFrameWork = (e: TraceEvent) => e.name === 'Paint' || e.name === 'FireAnimationFrame';
  const main =
    [...byThread.values()].sort(
      (a, b) => b.filter(isFrameWork).length - a.filter(isFrameWork).length,
    )[0] ?? [];
  main.sort((a, b) => a.ts - b.ts);
  const tasks = outermost(main, (e) => (TASK_NAMES.has(e.name) ? 'task' : undefined));
  const parts = outermost(main, (e) => PARTS[e.name]);

  const frameStarts: number[] = [];
  let t = 0;
  for (const e of main) {
    if (!isFrameWork(e)) continue;
    while (t < tasks.length && tasks[t]!.ts + (tasks[t]!.dur ?? 0) <= e.ts) t += 1;
    const task = tasks[t];
    if (task && task.ts <= e.ts && frameStarts.at(-1) !== task.ts) frameStarts.push(task.ts);
  }
  const frames: FrameCost[] = frameStarts.map(() => ({
    total: 0,
    script: 0,
    layout: 0,
    paint: 0,
    layers: 0,
  }));
  const frameOf = (ts: number): FrameCost | undefined => {
    let low = 0;
    let high = frameStarts.length - 1;
    let found = -1;
    while (low <= high) {
      const mid = (low + high) >> 1;
      if (frameStarts[mid]! <= ts) {
        found = mid;
        low = mid + 1;
      } else high = mid - 1;
    }
    return found >= 0 ? frames[found] : undefined;
  };
  for (const task of tasks) {
    const frame = frameOf(task.ts);
    if (frame) frame.total += cpuMs(task);
  }
  for (const e of parts) {
    const frame = frameOf(e.ts);
    if (frame) frame[PARTS[e.name]!] += cpuMs(e);
  }
  // The last frame is cut off by the end of the trace.
  return frames.slice(0, -1);
}
