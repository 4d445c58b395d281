/**
 * Work of one kind of which only the newest run may still apply its result. Beginning a run
 * aborts the run before it; `close` aborts the current run and makes every later one start
 * aborted. A run is an `AbortSignal`: code that awaits checks `signal.aborted` before it applies
 * what it got. The controllers use this one mechanism for every late result (a decode finished
 * after a newer load, a preview pass after the loop moved on, a write after a newer change, any
 * result after teardown).
 */
export class LatestRun {
  private current: AbortController | null = null;
  private closed = false;

  begin(): AbortSignal {
    this.current?.abort();
    const run = new AbortController();
    if (this.closed) run.abort();
    this.current = run;
    return run.signal;
  }

  /** Aborts the current run, if any, without beginning another. */
  cancel(): void {
    this.current?.abort();
    this.current = null;
  }

  /** Teardown: the current run and all later ones are aborted. */
  close(): void {
    this.closed = true;
    this.cancel();
  }

  get isClosed(): boolean {
    return this.closed;
  }
}
