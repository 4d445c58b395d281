import { AUTOSAVE_DELAY_MS } from './autosave/autosaveRules';
import type { Player } from './player';

/** Runs a callback once a frame drawn from now is on the screen; gives a function that cancels it. */
export type AfterFrame = (callback: () => void) => () => void;

/**
 * How long a first song waits, from when it arrives: long enough for the frame showing a restored
 * board to reach the screen first (about 0.4 s after the board is in the page in the desktop app
 * here), and ending before the first auto-save after a restore (AUTOSAVE_DELAY_MS) starts its
 * work. (Opening the song late is safe: the song of a restored draft is never a stored copy that
 * a save removes; see storedDraftRead.)
 */
export const FIRST_SONG_WAIT_MS = AUTOSAVE_DELAY_MS - 200;

/**
 * The browser's form: a fixed wait. A wait counted in animation frames (a task queued from the
 * second frame after the song) ended before the board was on the screen in WebKit, whose frame
 * callbacks do not wait for the frame before to be shown; the fixed wait is simpler and came out
 * at least as quick.
 */
export const afterFirstFrameShown: AfterFrame = (callback) => {
  const timer = setTimeout(callback, FIRST_SONG_WAIT_MS);
  return () => clearTimeout(timer);
};

/**
 * The audio element as the transport's player, its first song attached only once the frame
 * showing that song's board has been drawn. Starting the media engine takes a good part of a
 * second of the page's process on a small machine (GStreamer's pipeline in the desktop app), and
 * a restored board waiting behind it comes up that much later. Whatever the transport does with
 * the player (play, seek) attaches a waiting song first, so a key pressed before then plays it.
 * A later song replaces the one playing at once, which stops it.
 */
export class SourcedPlayer implements Player {
  private waiting: string | null = null;
  private cancelWait: (() => void) | null = null;
  private attachedOnce = false;

  constructor(
    private readonly element: HTMLMediaElement,
    private readonly afterFrame: AfterFrame,
  ) {}

  /** Gives the element the song at `url`: the first one once its frame is shown, later ones now. */
  setSource(url: string): void {
    if (this.attachedOnce) {
      this.attach(url);
      return;
    }
    this.cancelWait?.();
    this.waiting = url;
    this.cancelWait = this.afterFrame(() => this.attachWaiting());
  }

  /** Drops a song still waiting (the player is going away). */
  dispose(): void {
    this.cancelWait?.();
    this.cancelWait = null;
    this.waiting = null;
  }

  get paused(): boolean {
    return this.element.paused;
  }

  get currentTime(): number {
    return this.element.currentTime;
  }

  set currentTime(time: number) {
    this.attachWaiting();
    this.element.currentTime = time;
  }

  play(): Promise<void> {
    this.attachWaiting();
    return this.element.play();
  }

  pause(): void {
    this.element.pause();
  }

  private attachWaiting(): void {
    const url = this.waiting;
    if (url !== null) this.attach(url);
  }

  private attach(url: string): void {
    this.cancelWait?.();
    this.cancelWait = null;
    this.waiting = null;
    this.attachedOnce = true;
    this.element.src = url;
  }
}
