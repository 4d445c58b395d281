import type { CDPSession } from 'playwright-core';

/**
 * The page's main thread in Chromium, traced while something runs and cut into display frames:
 * each top-level task that paints or runs animation-frame callbacks begins a frame, and every
 * main-thread task up to the next such one counts towards it (input events, timers, media events
 * and the redraws they cause). A frame's cost is the thread's own CPU time: on a machine without
 * a GPU the wall time also holds the waits for a core that the compositor and raster threads
 * compete for, which grow with everything else the machine does.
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
  /** Of which: input and other scripts, style and layout, hover hit tests, paint, composited layers. */
  script: number;
  layout: number;
  hitTest: number;
  paint: number;
  layers: number;
  /** For the longest frame only: what it was busy with (CPU time per kind of event). */
  held?: string;
}

export interface MainThreadTrace {
  /** The whole frames of the trace (the last one, cut off by the trace's end, is left out). */
  frames: FrameCost[];
  /**
   * The longest main-thread task in the trace, frame or not (a garbage collection, say), ms on
   * the clock, and the CPU time it took of them (a frame's task may wait for the compositor to
   * take the frame, which without a GPU rasterizes in software).
   */
  longestTask: number;
  longestTaskCpu: number;
  /** The longest events inside that task, with their CPU times. */
  longestTaskHeld: string;
}

type Part = keyof Omit<FrameCost, 'total' | 'held'>;

const PARTS: Record<string, Part> = {
  FunctionCall: 'script',
  FireAnimationFrame: 'script',
  EventDispatch: 'script',
  TimerFire: 'script',
  UpdateLayoutTree: 'layout',
  Layout: 'layout',
  HitTest: 'hitTest',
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

/**
 * Traces the renderer main thread that drew the most while `during` runs (a function, or a wait
 * of so many ms) and cuts it into frames.
 */
export async function traceFrames(
  cdp: CDPSession,
  during: number | (() => Promise<void>),
): Promise<MainThreadTrace> {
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
    if (typeof during === 'number') await new Promise((resolve) => setTimeout(resolve, during));
    else await during();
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
  // The page's renderer is the main thread that drew the most frames (a frame that only moves
  // composited layers runs animation-frame callbacks without painting).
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
    hitTest: 0,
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
  // What the thread was busy with from `from` to `to`: the CPU time of each kind of event (one
  // inside another of its kind counts once), the largest first.
  const heldBetween = (from: number, to: number) => {
    const within = main.filter(
      (e) => !TASK_NAMES.has(e.name) && e.ts >= from && e.ts + (e.dur ?? 0) <= to,
    );
    const busiest = new Map<string, number>();
    for (const e of outermost(within, (e) => e.name)) {
      busiest.set(e.name, (busiest.get(e.name) ?? 0) + cpuMs(e));
    }
    return [...busiest]
      .sort((a, b) => b[1] - a[1])
      .slice(0, 4)
      .map(([name, time]) => `${name} ${time.toFixed(1)} ms`)
      .join(', ');
  };
  // The last frame is cut off by the end of the trace.
  const whole = frames.slice(0, -1);
  const slowest = whole.reduce(
    (most, f, i) => (f.total > (whole[most]?.total ?? -1) ? i : most),
    -1,
  );
  if (slowest >= 0) {
    const at = (frameStarts[slowest]! - (main[0]?.ts ?? 0)) / 1000;
    whole[slowest]!.held =
      `${heldBetween(frameStarts[slowest]!, frameStarts[slowest + 1]!)} ` +
      `(frame ${slowest + 1} of ${whole.length}, ${at.toFixed(0)} ms into the trace)`;
  }
  const longest = tasks.reduce<TraceEvent | undefined>(
    (most, task) => (most === undefined || (task.dur ?? 0) > (most.dur ?? 0) ? task : most),
    undefined,
  );
  return {
    frames: whole,
    longestTask: (longest?.dur ?? 0) / 1000,
    longestTaskCpu: longest === undefined ? 0 : cpuMs(longest),
    longestTaskHeld:
      longest === undefined ? '' : heldBetween(longest.ts, longest.ts + (longest.dur ?? 0)),
  };
}
