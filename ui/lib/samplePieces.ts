/** A decoded song's samples, as the page holds them. */
export interface PieceSource {
  readonly channels: readonly Float32Array[];
  readonly frames: number;
  readonly sampleRate: number;
  /**
   * A mono mix already in pieces (of a song decoded in pieces): each is sent as it is and
   * transferred, so the page lets go of it as it goes, and `channels` is not read.
   */
  readonly monoPieces?: readonly Float32Array[];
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
 * Pieces a worker that answers each one may have unanswered: the next is copied once it has
 * taken the one before, so a worker slower than the copying never has the whole song queued.
 */
export const PIECES_IN_FLIGHT = 2;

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
  taken: (pieces: number) => Promise<void> = () => Promise.resolve(),
): Promise<void> {
  const { frames, sampleRate, monoPieces } = samples;
  if (monoPieces !== undefined) {
    for (let sent = 0; sent < monoPieces.length && !ended(); sent += 1) {
      if (sent >= PIECES_IN_FLIGHT) await taken(sent - PIECES_IN_FLIGHT + 1);
      if (ended()) return;
      const channel = monoPieces[sent]!;
      const piece: SamplePiece = {
        channels: [channel],
        frames: channel.length,
        sampleRate,
        totalFrames: frames,
        last: sent === monoPieces.length - 1,
      };
      worker.postMessage(piece, [channel.buffer as ArrayBuffer]);
      if (!piece.last) await nextTask();
    }
    return;
  }
  for (let start = 0, sent = 0; !ended(); start += pieceFrames, sent += 1) {
    if (sent >= PIECES_IN_FLIGHT) await taken(sent - PIECES_IN_FLIGHT + 1);
    if (ended()) return;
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

/** What a worker's message means: its answer, its failure, or neither yet (a progress report). */
export type WorkerReply<T> = { answer: T } | { failure: Error } | null;

/**
 * Runs one job on a song's samples in a worker started for it (none once `signal` aborted):
 * sends the samples in pieces, reads each message with `read`, and ends the worker with its
 * answer, its failure, an error of the worker's own (`stopped` names it when it gives no
 * message) or as soon as `signal` aborts. With `answersEachPiece`, the worker's messages count
 * as its taking the pieces (one message each), and no more than PIECES_IN_FLIGHT go unanswered.
 */
export function runSampleWorker<T>(
  makeWorker: () => Worker,
  samples: PieceSource,
  pieceFrames: number,
  signal: AbortSignal,
  read: (data: unknown) => WorkerReply<T>,
  stopped: string,
  answersEachPiece = false,
): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    if (signal.aborted) {
      reject(signal.reason);
      return;
    }
    const worker = makeWorker();
    let ended = false;
    let answers = 0;
    let waiting: { pieces: number; resolve: () => void } | null = null;
    const end = () => {
      ended = true;
      worker.terminate();
      // The handlers hold this run's scope, the song's samples with it: a terminated worker
      // object the engine keeps a while longer must not keep the song.
      worker.onmessage = null;
      worker.onerror = null;
      worker.onmessageerror = null;
      signal.removeEventListener('abort', onAbort);
      waiting?.resolve();
      waiting = null;
    };
    const fail = (error: unknown) => {
      end();
      reject(error);
    };
    const onAbort = () => fail(signal.reason);
    signal.addEventListener('abort', onAbort);
    worker.onmessage = (event: MessageEvent<unknown>) => {
      answers += 1;
      if (waiting !== null && answers >= waiting.pieces) {
        waiting.resolve();
        waiting = null;
      }
      let reply: WorkerReply<T>;
      try {
        reply = read(event.data);
      } catch (error) {
        fail(error);
        return;
      }
      if (reply === null) return;
      if ('failure' in reply) {
        fail(reply.failure);
        return;
      }
      end();
      resolve(reply.answer);
    };
    worker.onerror = (event: ErrorEvent) => {
      event.preventDefault();
      fail(new Error(event.message || stopped));
    };
    worker.onmessageerror = () => fail(new Error(stopped));
    const taken = answersEachPiece
      ? (pieces: number) =>
          answers >= pieces || ended
            ? Promise.resolve()
            : new Promise<void>((resolve) => {
                waiting = { pieces, resolve };
              })
      : undefined;
    postSamplesInPieces(worker, samples, pieceFrames, () => ended, taken).catch(
      (error: unknown) => {
        if (!ended) fail(error);
      },
    );
  });
}
