/**
 * Holds the latest gesture result and delivers it at the next animation frame, so a drag
 * reports at most once per frame and a result replaced before delivery loses nothing.
 */
export class FrameSlot<T> {
  private waiting: T | null = null;
  private frame: number | null = null;

  constructor(private readonly deliver: (value: T) => void) {}

  /** Replaces any waiting result and makes sure a frame is requested. */
  put(value: T): void {
    this.waiting = value;
    if (this.frame === null) {
      this.frame = requestAnimationFrame(() => {
        this.frame = null;
        this.flush();
      });
    }
  }

  /** Delivers the waiting result now, if there is one. */
  flush(): void {
    const value = this.waiting;
    this.waiting = null;
    if (value !== null) this.deliver(value);
  }

  /** Forgets the waiting result without delivering it. */
  drop(): void {
    this.waiting = null;
  }

  /** Cancels the requested frame, if any; a waiting result stays. */
  cancelFrame(): void {
    if (this.frame !== null) {
      cancelAnimationFrame(this.frame);
      this.frame = null;
    }
  }
}
