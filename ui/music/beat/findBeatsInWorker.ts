// Finds a song's beat grid in a dedicated worker started for it, off the page's thread.
import type { BeatGrid } from './beatGrid';
import BeatsWorker from './beats.worker?worker&inline';
import { BEAT_PIECE_FRAMES, readBeatsMessage } from './beatsProtocol';
import { runSampleWorker } from '../../lib/samplePieces';

/** A decoded song's samples, as the page holds them. */
export interface SongSamples {
  readonly channels: readonly Float32Array[];
  readonly frames: number;
  readonly sampleRate: number;
  /** The mono mix in pieces, which go to the worker as they are (see PieceSource). */
  readonly monoPieces?: readonly Float32Array[];
}

const WORKER_FAILED = 'The beat worker stopped.';

/**
 * The beat grid of `samples`, found in a worker. The worker gets a copy of the channels, a piece
 * per task, transferred, so the page's own arrays stay whole and the page's thread is never held
 * for long. `onProgress` hears the share done (0..1). The worker ends with its answer, or as soon
 * as `signal` aborts.
 */
export function findBeatsInWorker(
  samples: SongSamples,
  signal: AbortSignal,
  onProgress: (share: number) => void = () => {},
): Promise<BeatGrid> {
  return runSampleWorker<BeatGrid>(
    () => new BeatsWorker({ name: 'shotmark-beats' }),
    samples,
    BEAT_PIECE_FRAMES,
    signal,
    (data) => {
      const message = readBeatsMessage(data);
      if (message?.kind === 'progress') {
        onProgress(message.share);
        return null;
      }
      if (message?.kind === 'grid') return { answer: message.grid };
      return {
        failure: new Error((message?.kind === 'failed' && message.message) || WORKER_FAILED),
      };
    },
    WORKER_FAILED,
    // The worker reports its progress once for every piece it has mixed down.
    true,
  );
}
