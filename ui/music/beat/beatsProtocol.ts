// The messages between the page and the beat worker, and the worker's side of them. The page
// sends a song's samples in pieces, each copied and transferred in a task of its own, so no task
// on the page's thread copies a whole song; the worker mixes each piece down as it comes, and
// after the last finds the beats, reporting its progress on the way.
import type { BeatGrid } from './beatGrid';
import { readBeatGrid } from './beatGrid';
import { Downmixer } from './downmix';
import { findBeats } from './findBeats';

/** Frames per piece: about 4 MB a channel, a few milliseconds to copy. */
export const BEAT_PIECE_FRAMES = 1 << 20;

/** Share of the progress that receiving and mixing down the pieces stands for. */
const RECEIVING_SHARE = 0.1;

/** One piece of a song's samples, in order; every piece but the last holds BEAT_PIECE_FRAMES. */
export interface BeatsPiece {
  channels: Float32Array[];
  frames: number;
  sampleRate: number;
  /** The whole song's frames, for the progress. */
  totalFrames: number;
  last: boolean;
}

export type BeatsMessage =
  | { kind: 'progress'; share: number }
  | { kind: 'grid'; grid: BeatGrid }
  | { kind: 'failed'; message: string };

/** The worker's side: mixes the pieces of one song down as they come and analyses after the last. */
export class BeatsAssembler {
  private mixer: Downmixer | null = null;
  private received = 0;

  constructor(private readonly post: (message: BeatsMessage) => void) {}

  add(piece: BeatsPiece): void {
    try {
      const { sampleRate, frames, channels } = piece;
      if (
        !(sampleRate >= 1_000 && sampleRate <= 768_000) ||
        !Number.isInteger(frames) ||
        frames < 0
      ) {
        throw new Error(`A piece of ${frames} frames at ${sampleRate} Hz cannot be analysed.`);
      }
      if (channels.length === 0 || channels.some((channel) => channel.length < frames)) {
        throw new Error('A piece holds fewer samples than it says.');
      }
      if (this.mixer === null || this.mixer.sampleRate !== piece.sampleRate) {
        this.mixer = new Downmixer(piece.sampleRate, piece.totalFrames);
        this.received = 0;
      }
      this.mixer.push(piece.channels, piece.frames);
      this.received += piece.frames;
      const share = RECEIVING_SHARE * Math.min(1, this.received / Math.max(1, piece.totalFrames));
      this.post({ kind: 'progress', share });
      if (!piece.last) return;
      const mixer = this.mixer;
      this.mixer = null;
      const mono = mixer.finish();
      const high = mixer.highEnergy();
      let reported = share;
      const report = (done: number) => {
        const next = RECEIVING_SHARE + (1 - RECEIVING_SHARE) * done;
        // A report for every 2 % is plenty for a progress bar.
        if (next - reported >= 0.02 || done === 1) {
          reported = next;
          this.post({ kind: 'progress', share: next });
        }
      };
      const { grid } = findBeats(mono, mixer.rate, report, high);
      this.post({ kind: 'grid', grid });
    } catch (error) {
      this.mixer = null;
      this.post({
        kind: 'failed',
        message: error instanceof Error ? error.message : String(error),
      });
    }
  }
}

/** A message as it arrived from the worker, checked; null for one that is not a message of it. */
export function readBeatsMessage(value: unknown): BeatsMessage | null {
  const message = value as Partial<{
    kind: unknown;
    share: unknown;
    grid: unknown;
    message: unknown;
  }> | null;
  if (typeof message !== 'object' || message === null) return null;
  if (
    message.kind === 'progress' &&
    typeof message.share === 'number' &&
    Number.isFinite(message.share)
  ) {
    return { kind: 'progress', share: Math.max(0, Math.min(1, message.share)) };
  }
  if (message.kind === 'grid') {
    const grid = readBeatGrid(message.grid);
    return grid ? { kind: 'grid', grid } : null;
  }
  if (message.kind === 'failed') {
    return { kind: 'failed', message: typeof message.message === 'string' ? message.message : '' };
  }
  return null;
}
