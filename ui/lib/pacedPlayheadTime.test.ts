import { describe, expect, it } from 'vitest';
import { PROCESSOR_FRAME_MS, isDueFrame } from './framePace';
import { PacedPlayheadTime } from './pacedPlayheadTime';
import type { PlayheadTime } from './playheadTime';

/** A time source the test changes by hand, and a clock whose timers the test runs. */
function rig() {
  let now = 0;
  let time = 0;
  const sourceListeners = new Set<() => void>();
  const timers = new Map<number, { at: number; callback: () => void }>();
  let nextTimer = 1;
  const source: PlayheadTime = {
    get: () => time,
    subscribe(listener) {
      sourceListeners.add(listener);
      return () => sourceListeners.delete(listener);
    },
  };
  const clock = {
    now: () => now,
    setTimeout(callback: () => void, ms: number) {
      timers.set(nextTimer, { at: now + ms, callback });
      return nextTimer++;
    },
    clearTimeout(timer: unknown) {
      timers.delete(timer as number);
    },
  };
  const paced = new PacedPlayheadTime(source, PROCESSOR_FRAME_MS, clock);
  /** Moves the clock to `at`, running the timers due on the way, then changes the time. */
  const advanceTo = (at: number): void => {
    for (const [id, timer] of [...timers].sort((a, b) => a[1].at - b[1].at)) {
      if (timer.at > at) break;
      now = timer.at;
      timers.delete(id);
      timer.callback();
    }
    now = at;
  };
  const change = (at: number): void => {
    advanceTo(at);
    time = at / 1000;
    for (const listener of [...sourceListeners]) listener();
  };
  return { paced, change, advanceTo, sourceListeners, timers };
}

describe('the paced playhead time', () => {
  it.each([
    // At 60 Hz every second frame is due, whatever a millisecond of jitter.
    [0, 16.7, false],
    [0, 33.3, true],
    [0, 26, true],
    [0, 24, false],
    // A slower display: every frame.
    [0, 40, true],
  ])('last drawn at %s, a change at %s ms is due: %s', (last, now, due) => {
    expect(isDueFrame(last, now, PROCESSOR_FRAME_MS)).toBe(due);
  });

  it('tells every view of every second change of a 60 Hz playback, on the same frames', () => {
    const { paced, change } = rig();
    const seen: [string, number][] = [];
    paced.subscribe(() => seen.push(['line', paced.get()]));
    paced.subscribe(() => seen.push(['clock', paced.get()]));
    for (let frame = 0; frame <= 6; frame += 1) change(1000 + (frame * 1000) / 60);
    const told = seen.filter(([view]) => view === 'line').map(([, t]) => t);
    expect(told.map((t) => Math.round(t * 1000))).toEqual([1000, 1033, 1067, 1100]);
    expect(seen.filter(([view]) => view === 'clock').map(([, t]) => t)).toEqual(told);
  });

  it('a last change that came too soon (a pause, a seek) is told once the pace has waited', () => {
    const { paced, change, advanceTo } = rig();
    const seen: number[] = [];
    paced.subscribe(() => seen.push(paced.get()));
    change(1000);
    change(1010);
    expect(seen).toEqual([1]);
    advanceTo(1059);
    expect(seen).toEqual([1]);
    advanceTo(1060);
    expect(seen).toEqual([1, 1.01]);
  });

  it('listens to its source only while it has listeners, and then waits no more', () => {
    const { paced, change, sourceListeners, timers } = rig();
    const stopA = paced.subscribe(() => undefined);
    const stopB = paced.subscribe(() => undefined);
    expect(sourceListeners.size).toBe(1);
    change(1000);
    change(1010);
    expect(timers.size).toBe(1);
    stopA();
    expect(sourceListeners.size).toBe(1);
    stopB();
    expect(sourceListeners.size).toBe(0);
    expect(timers.size).toBe(0);
  });
});
