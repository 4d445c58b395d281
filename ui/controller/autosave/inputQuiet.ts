/**
 * Input that can change the board: keys, text entry and presses. The desktop host's web engine
 * hands key and pointer events to the page one at a time, each after the page has finished the
 * one before, while the window's own shortcuts (Ctrl+Q, Ctrl+W) and signals act at once. So when
 * the host asks for a flush, keys the user typed before closing may still be on their way.
 */
const INPUT_EVENTS = ['keydown', 'input', 'compositionend', 'pointerdown', 'pointerup'] as const;

/**
 * Tracks when the page last received input, and waits for it to go quiet: keys still queued in
 * the engine arrive one after another with only the page's own work in between, so a short
 * quiet spell means the queue is empty.
 */
export class InputQuiet {
  private lastInputAt = Number.NEGATIVE_INFINITY;
  private readonly note = (): void => {
    this.lastInputAt = Date.now();
  };

  /** Starts listening on `target` (the window); the returned function stops it. */
  listen(target: EventTarget): () => void {
    for (const type of INPUT_EVENTS) target.addEventListener(type, this.note, true);
    return () => {
      for (const type of INPUT_EVENTS) target.removeEventListener(type, this.note, true);
    };
  }

  /**
   * Resolves once no input has arrived for `quietMs`, at once when it has been quiet that long
   * already, and after `boundMs` at the latest (a key held down never goes quiet).
   */
  settled(quietMs: number, boundMs: number): Promise<void> {
    const giveUpAt = Date.now() + boundMs;
    return new Promise((resolve) => {
      const check = (): void => {
        const now = Date.now();
        const quietAt = this.lastInputAt + quietMs;
        if (now >= quietAt || now >= giveUpAt) {
          resolve();
          return;
        }
        setTimeout(check, Math.min(quietAt, giveUpAt) - now);
      };
      check();
    });
  }
}
