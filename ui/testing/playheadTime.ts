import type { PlayheadTime } from '../lib/playheadTime';

/** A playhead time that a test moves with `set`, telling its listeners as the store would. */
export function settablePlayheadTime(initial = 0): PlayheadTime & { set(time: number): void } {
  let time = initial;
  const listeners = new Set<() => void>();
  return {
    get: () => time,
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    set(next) {
      if (next === time) return;
      time = next;
      for (const listener of [...listeners]) listener();
    },
  };
}
