/**
 * Input that can change the board: keys, text entry and presses. The desktop host's web engine
 * hands key and pointer events to the page one at a time, each after the page has finished the
 * one before, while the window's own shortcuts (Ctrl+Q, Ctrl+W) and signals act at once. So when
 * the host asks for a flush, keys the user typed before closing may still be on their way.
 */
const INPUT_EVENTS = ['keydown', 'input', 'compositionend', 'pointerdown', 'pointerup'] as const;

/** The time and the timer a wait uses; tests give one they drive by hand. */
export interface QuietClock {
  now(): number;
  after(ms: number, callback: () => void): void;
}

const systemClock: QuietClock = {
  now: () => Date.now(),
  after: (ms, callback) => {
    setTimeout(callback, ms);
  },
};

/** How often a wait looks again, and how late a look may come before the page counts as busy. */
const LOOK_EVERY_MS = 50;
const LATE_MS = 50;

/**
 * Tracks when the page last received input, and waits for it to go quiet: keys still queued in
 * the engine arrive one after another with only the page's own work in between, so a short
 * quiet spell means the queue is empty. Only a spell in which the page was free counts: while
 * its thread was busy (a media pipeline starting, a long render) input queues up unseen, so a
 * look that comes late starts the spell again.
 */
export class InputQuiet {
  private lastInputAt = Number.NEGATIVE_INFINITY;
  private readonly note = (): void => {
    this.lastInputAt = this.clock.now();
  };

  constructor(private readonly clock: QuietClock = systemClock) {}

  /** Starts listening on `target` (the window); the returned function stops it. */
  listen(target: EventTarget): () => void {
    for (const type of INPUT_EVENTS) target.addEventListener(type, this.note, true);
    return () => {
      for (const type of INPUT_EVENTS) target.removeEventListener(type, this.note, true);
    };
  }

  /**
   * Resolves once no input has arrived for `quietMs` of time the page was free, at once when it
   * has been quiet that long already, and after `boundMs` at the latest (a key held down never
   * goes quiet).
   */
  settled(quietMs: number, boundMs: number): Promise<void> {
    const giveUpAt = this.clock.now() + boundMs;
    let busyUntil = Number.NEGATIVE_INFINITY;
    return new Promise((resolve) => {
      const look = (dueAt: number): void => {
        const now = this.clock.now();
        if (now - dueAt > LATE_MS) busyUntil = now;
        const quietAt = Math.max(this.lastInputAt, busyUntil) + quietMs;
        if (now >= quietAt || now >= giveUpAt) {
          resolve();
          return;
        }
        const next = Math.min(now + LOOK_EVERY_MS, quietAt, giveUpAt);
        this.clock.after(next - now, () => look(next));
      };
      look(this.clock.now());
    });
  }
}
