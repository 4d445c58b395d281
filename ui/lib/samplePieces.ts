/** A decoded song's samples, as the page holds them. */
export interface PieceSource {
  readonly channels: readonly Float32Array[];
  readonly frames: number;
  readonly sampleRate: number;
}

/** One piece of a song's samples on its way to a worker. */
export interface SamplePiece {
  channels: Float32Array[];
  frames: number;
  sampleRate: number;
  /** The whole song's frames, for the worker's progress. */
  totalFrames: number;
  last: boolean;
}

/** Lets the page's other tasks run before the next piece is copied. */
const nextTask = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0));

/**
 * Sends a copy of the samples to a worker, `pieceFrames` frames a piece, one piece per task and
 * transferred, so the page's own arrays stay whole, nothing is cloned twice and the page's thread
 * is never held for long. Stops once `ended()` says the worker is gone.
 */
export async function postSamplesInPieces(
  worker: Pick<Worker, 'postMessage'>,
  samples: PieceSource,
  pieceFrames: number,
  ended: () => boolean,
): Promise<void> {
  const { frames, sampleRate } = samples;
  for (let start = 0; !ended(); start += pieceFrames) {
    const stop = Math.min(start + pieceFrames, frames);
    const channels = samples.channels.map((channel) => channel.slice(start, stop));
    const piece: SamplePiece = {
      channels,
      frames: stop - start,
      sampleRate,
      totalFrames: frames,
      last: stop >= frames,
    };
    worker.postMessage(
      piece,
      channels.map((channel) => channel.buffer as ArrayBuffer),
    );
    if (piece.last) return;
    await nextTask();
  }
}
