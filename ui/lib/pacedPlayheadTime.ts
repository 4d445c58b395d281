import { LAST_CHANGE_WAIT_MS, isDueFrame } from './framePace';
import type { PlayheadTime } from './playheadTime';

interface Clock {
  now(): number;
  setTimeout(callback: () => void, ms: number): unknown;
  clearTimeout(timer: unknown): void;
}

const realClock: Clock = {
  now: () => performance.now(),
  setTimeout: (callback, ms) => setTimeout(callback, ms),
  clearTimeout: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
};

/**
 * The playhead's time, telling its listeners of a change at most once every `intervalMs`
 * (framePace.ts). A change that comes too soon is told with the next one that is due, or, when
 * none follows (a pause, a seek), once the pace has waited for one. Every listener is told at
 * once, so all the moving views take their pictures on the same frames. It listens to the
 * source while it has listeners of its own.
 */
export class PacedPlayheadTime implements PlayheadTime {
  private readonly listeners = new Set<() => void>();
  private stopListening: (() => void) | null = null;
  private lastTold = -Infinity;
  private waiting: unknown = null;

  constructor(
    private readonly source: PlayheadTime,
    private readonly intervalMs: number,
    private readonly clock: Clock = realClock,
  ) {}

  get(): number {
    return this.source.get();
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    this.stopListening ??= this.source.subscribe(this.onChange);
    return () => {
      this.listeners.delete(listener);
      if (this.listeners.size > 0 || this.stopListening === null) return;
      this.stopListening();
      this.stopListening = null;
      this.stopWaiting();
    };
  }

  private readonly onChange = (): void => {
    this.stopWaiting();
    if (isDueFrame(this.lastTold, this.clock.now(), this.intervalMs)) this.tell();
    else this.waiting = this.clock.setTimeout(this.onWaited, LAST_CHANGE_WAIT_MS);
  };

  private readonly onWaited = (): void => {
    this.waiting = null;
    this.tell();
  };

  private tell(): void {
    this.lastTold = this.clock.now();
    for (const listener of [...this.listeners]) listener();
  }

  private stopWaiting(): void {
    if (this.waiting === null) return;
    this.clock.clearTimeout(this.waiting);
    this.waiting = null;
  }
}
