import { decodeSong } from '../audio/decodeSong';
import { afterFrameDrawn } from '../lib/afterFrameDrawn';
import { LatestRun } from '../lib/latestRun';
import type { FinePeaks } from '../music/finePeaks';
import FinePeaksWorker from '../music/finePeaks.worker?worker&inline';
import { PIECE_FRAMES, readFinePeaksAnswer } from '../music/finePeaksProtocol';
import { withFinePeaks } from './operations/finePeaks';
import type { SubscribableStore } from './store';
import { runSampleWorker } from '../lib/samplePieces';

/** A decoded song's samples, as the fine-peak scan reads them. */
export interface SongSamples {
  readonly channels: readonly Float32Array[];
  readonly frames: number;
  readonly sampleRate: number;
  /**
   * The fine peaks, where the decode made them. A song decoded in pieces has no channels: it
   * keeps its mono mix in pieces, which the beat finder alone reads, handing them to its worker.
   */
  readonly fine?: FinePeaks;
  readonly monoPieces?: readonly Float32Array[];
}

/**
 * How long a song that arrives without fine peaks and without its samples (the song of a draft
 * stored before fine peaks were kept) waits before it is decoded again for them: past the start,
 * the player's first song and the first save after a restore.
 */
export const REDECODE_WAIT_MS = 3000;

/** The effects the job goes through; tests replace them. */
export interface FinePeaksDeps {
  /** Computes the fine peaks away from the page's thread; an aborted run may stop the work. */
  compute(samples: SongSamples, signal: AbortSignal): Promise<FinePeaks>;
  /** Decodes a song file again, for a song whose samples are not at hand. */
  decode(song: Blob): Promise<SongSamples>;
  /** Runs `callback` once a frame drawn from now is on the screen; gives a function that cancels. */
  afterFrame(callback: () => void): () => void;
  /** Runs `callback` after `ms`; gives a function that cancels. */
  wait(callback: () => void, ms: number): () => void;
}

const WORKER_FAILED = 'The fine-peak worker stopped.';

/**
 * Scans the samples in a dedicated worker started for this song. The worker gets a copy of the
 * channels, transferred, so the page's own arrays stay whole and nothing is cloned twice; the
 * copy is made and sent a piece at a time, one piece per task, so the page's thread is never
 * held for long. The worker ends with its answer, or as soon as the run is aborted.
 */
export function computeInWorker(samples: SongSamples, signal: AbortSignal): Promise<FinePeaks> {
  return runSampleWorker(
    () => new FinePeaksWorker({ name: 'shotmark-fine-peaks' }),
    samples,
    PIECE_FRAMES,
    signal,
    (data) => ({ answer: readFinePeaksAnswer(data) }),
    WORKER_FAILED,
  );
}

export const browserFinePeaksDeps: FinePeaksDeps = {
  compute: computeInWorker,
  decode: (song) => decodeSong(song),
  afterFrame: afterFrameDrawn,
  wait: (callback, ms) => {
    const timer = setTimeout(callback, ms);
    return () => clearTimeout(timer);
  },
};

/** Resolves once `schedule` runs its callback, or at once when `signal` aborts (cancelling it). */
export function scheduled(
  signal: AbortSignal,
  schedule: (callback: () => void) => () => void,
): Promise<void> {
  return new Promise<void>((resolve) => {
    let cancel = () => {};
    const onAbort = () => {
      cancel();
      resolve();
    };
    signal.addEventListener('abort', onAbort, { once: true });
    cancel = schedule(() => {
      signal.removeEventListener('abort', onAbort);
      resolve();
    });
  });
}

/**
 * Gives every loaded song its fine peaks, once, without holding up the load: follows the store,
 * and for a song that arrives without them computes them in a worker once the frame showing the
 * song is drawn, from the samples its load offered, or else (a draft stored without them) from a
 * fresh decode a few seconds later. Work for a song that is no longer loaded is stopped and its
 * answer dropped; a failure leaves the song without fine peaks, drawn from its envelope.
 */
export class FinePeaksJob {
  private readonly runs = new LatestRun();
  /** The song file whose fine peaks the current run looks after. */
  private song: Blob | null = null;
  /** Samples a load offered for the song it is about to install. */
  private offered: { song: Blob; samples: SongSamples } | null = null;
  private readonly unsubscribe: () => void;

  constructor(
    private readonly store: SubscribableStore,
    private readonly deps: FinePeaksDeps = browserFinePeaksDeps,
  ) {
    this.unsubscribe = store.subscribe((state) => this.follow(state.loadedAudio));
    this.follow(store.getState().loadedAudio);
  }

  /** The decoded samples of `song`, which the caller installs next; they are read once. */
  offer(song: Blob, samples: SongSamples): void {
    if (this.runs.isClosed) return;
    this.offered = { song, samples };
  }

  dispose(): void {
    this.runs.close();
    this.unsubscribe();
    this.offered = null;
  }

  private follow(audio: { sourceBlob: Blob; finePeaks?: FinePeaks | null } | null): void {
    const song = audio?.sourceBlob ?? null;
    if (song === this.song) return;
    this.song = song;
    // Another song (or none): whatever is under way for the previous one is dropped.
    const run = this.runs.begin();
    const offered = this.offered?.song === song ? this.offered.samples : null;
    this.offered = null;
    if (audio === null || song === null || audio.finePeaks) return;
    void this.produce(run, song, offered);
  }

  private async produce(run: AbortSignal, song: Blob, offered: SongSamples | null): Promise<void> {
    try {
      let samples = offered;
      if (samples === null) {
        await scheduled(run, (callback) => this.deps.wait(callback, REDECODE_WAIT_MS));
        if (run.aborted) return;
        samples = await this.deps.decode(song);
      } else {
        await scheduled(run, (callback) => this.deps.afterFrame(callback));
      }
      if (run.aborted) return;
      const fine = samples.fine ?? (await this.deps.compute(samples, run));
      if (run.aborted) return;
      this.store.update((s) => withFinePeaks(s, song, fine));
    } catch {
      // No fine peaks for this song: it is drawn from its envelope, as before they existed.
    }
  }
}
