import type { Player } from '../controller/player';

interface PendingPlay {
  resolve(): void;
  reject(error: unknown): void;
}

/**
 * An audio player that behaves like a media element where it matters here: play() flips
 * `paused` at once and answers later; pause() interrupts pending play requests with an
 * AbortError; play and pause fire their notifications.
 */
export class FakePlayer extends EventTarget implements Player {
  paused = true;
  private position = 0;
  /** Where each play() started, in order. */
  readonly playedFrom: number[] = [];
  /** When set, play requests wait for an answer; otherwise they succeed at once. */
  manual = false;
  /** When cleared, pause() leaves waiting play requests to be answered later. */
  abortOnPause = true;
  private pending: PendingPlay[] = [];

  get currentTime(): number {
    return this.position;
  }

  set currentTime(value: number) {
    this.position = value;
  }

  play(): Promise<void> {
    this.playedFrom.push(this.position);
    const wasPaused = this.paused;
    this.paused = false;
    if (wasPaused) this.dispatchEvent(new Event('play'));
    return new Promise<void>((resolve, reject) => {
      const request = { resolve, reject };
      if (this.manual) this.pending.push(request);
      else resolve();
    });
  }

  pause(): void {
    if (!this.abortOnPause) {
      this.stop();
      return;
    }
    this.failPending(
      new DOMException('The play() request was interrupted by a call to pause().', 'AbortError'),
    );
    this.stop();
  }

  private stop(): void {
    if (this.paused) return;
    this.paused = true;
    this.dispatchEvent(new Event('pause'));
  }

  get pendingPlays(): number {
    return this.pending.length;
  }

  /** Answers every waiting play request: success, or the given failure. */
  answerPlays(error?: unknown): void {
    const pending = this.pending;
    this.pending = [];
    for (const request of pending) {
      if (error === undefined) request.resolve();
      else {
        this.paused = true;
        request.reject(error);
      }
    }
  }

  /** Answers the oldest waiting play request. */
  answerOldest(error?: unknown): void {
    const request = this.pending.shift();
    if (!request) return;
    if (error === undefined) request.resolve();
    else request.reject(error);
  }

  private failPending(error: unknown): void {
    const pending = this.pending;
    this.pending = [];
    for (const request of pending) request.reject(error);
  }
}
