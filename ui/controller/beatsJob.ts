import { decodeSong } from '../audio/decodeSong';
import { afterFrameDrawn } from '../lib/afterFrameDrawn';
import { LatestRun } from '../lib/latestRun';
import { releaseBuffers } from '../lib/releaseBuffers';
import type { BeatGrid } from '../music/beat/beatGrid';
import { findBeatsInWorker } from '../music/beat/findBeatsInWorker';
import { REDECODE_WAIT_MS, scheduled, type SongSamples } from './finePeaksJob';
import type { AppState } from './state';
import type { SubscribableStore } from './store';

/** The effects the job goes through; tests replace them. */
export interface BeatsDeps {
  /** Finds the grid away from the page's thread, telling the share done; an abort stops it. */
  find(
    samples: SongSamples,
    signal: AbortSignal,
    onProgress: (share: number) => void,
  ): Promise<BeatGrid>;
  /** Decodes a song file again, for a song whose samples are not at hand. */
  decode(song: Blob): Promise<SongSamples>;
  afterFrame(callback: () => void): () => void;
  wait(callback: () => void, ms: number): () => void;
  /** Lets the memory of buffers nobody reads any more go at once. */
  release(buffers: ArrayBufferLike[]): void;
}

export const browserBeatsDeps: BeatsDeps = {
  find: findBeatsInWorker,
  decode: (song) => decodeSong(song),
  release: releaseBuffers,
  afterFrame: afterFrameDrawn,
  wait: (callback, ms) => {
    const timer = setTimeout(callback, ms);
    return () => clearTimeout(timer);
  },
};

/** Progress is shown in whole percents: finer steps would redraw the top bar for nothing. */
const shownShare = (share: number) => Math.floor(Math.min(1, Math.max(0, share)) * 100) / 100;

/** The found grid given to the board of `song`, when it is still the one loaded. */
export function withBeatGrid(state: AppState, song: Blob, grid: BeatGrid): AppState {
  if (state.loadedAudio?.sourceBlob !== song) return state;
  return { ...state, beatGrid: grid, beatSearch: null };
}

/**
 * Finds the beat of every loaded song whose board has no grid yet, once, in a worker: from the
 * samples its load offered, or else (a board stored before grids were kept) from a fresh decode
 * a few seconds later. While it runs, `beatSearch` holds the share done, which the top bar shows
 * as "Finding the beat…". Planting, playing and typing go on meanwhile. Work for a song no longer
 * loaded is stopped and its answer dropped; a failure leaves the board without a grid.
 */
export class BeatsJob {
  private readonly runs = new LatestRun();
  private song: Blob | null = null;
  private offered: { song: Blob; samples: SongSamples } | null = null;
  private readonly unsubscribe: () => void;

  constructor(
    private readonly store: SubscribableStore,
    private readonly deps: BeatsDeps = browserBeatsDeps,
  ) {
    this.unsubscribe = store.subscribe((state) => this.follow(state));
    this.follow(store.getState());
  }

  /** The decoded samples of `song`, which the caller installs next. */
  offer(song: Blob, samples: SongSamples): void {
    if (this.runs.isClosed) return;
    this.offered = { song, samples };
  }

  dispose(): void {
    this.runs.close();
    this.unsubscribe();
    this.offered = null;
  }

  private follow(state: AppState): void {
    const song = state.loadedAudio?.sourceBlob ?? null;
    if (song === this.song) return;
    this.song = song;
    const run = this.runs.begin();
    const offered = this.offered?.song === song ? this.offered.samples : null;
    this.offered = null;
    if (song === null || state.beatGrid !== null) return;
    void this.produce(run, song, offered);
  }

  private async produce(run: AbortSignal, song: Blob, offered: SongSamples | null): Promise<void> {
    const update = (fn: (s: AppState) => AppState) => {
      if (!run.aborted) this.store.update(fn);
    };
    try {
      let samples = offered;
      if (samples === null) {
        await scheduled(run, (callback) => this.deps.wait(callback, REDECODE_WAIT_MS + 500));
        if (run.aborted) return;
        samples = await this.deps.decode(song);
      } else {
        await scheduled(run, (callback) => this.deps.afterFrame(callback));
      }
      if (run.aborted) return;
      update((s) => ({ ...s, beatSearch: 0 }));
      let shown = 0;
      const found = samples;
      const grid = await this.deps
        .find(found, run, (share) => {
          const next = shownShare(share);
          if (next === shown) return;
          shown = next;
          update((s) => (s.beatSearch === null ? s : { ...s, beatSearch: next }));
        })
        .finally(() => {
          // The pieces of a mono mix went to the worker; any a search that ended early left
          // (hundreds of megabytes for a long song) go now, not at the next collection.
          if (found.monoPieces) this.deps.release(found.monoPieces.map((piece) => piece.buffer));
        });
      update((s) => withBeatGrid(s, song, grid));
    } catch {
      // No grid for this song: the board works as before grids existed.
      update((s) => (s.beatSearch === null ? s : { ...s, beatSearch: null }));
    }
  }
}
