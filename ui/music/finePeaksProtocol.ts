// The messages between the page and the fine-peak worker, and the worker's side of them. The
// page sends a song's samples in pieces, each copied and transferred in a task of its own, so
// no single task on the page's thread copies a whole song; the worker scans each piece as it
// comes and answers once, after the last.
import { FINE_PEAK_FRAMES, finePeakFrames, scanFinePeaks, type FinePeaks } from './finePeaks';

/**
 * Frames per piece: a whole number of pairs at any rate (finePeakFrames is a power of two no
 * larger than this's factor), so the pieces' pairs joined are the whole song's.
 * About 4 MB a channel, a few milliseconds to copy.
 */
export const PIECE_FRAMES = FINE_PEAK_FRAMES * 4096;

/** One piece of a song's samples, in order; every piece but the last holds PIECE_FRAMES. */
export interface FinePeaksPiece {
  channels: Float32Array[];
  frames: number;
  sampleRate: number;
  last: boolean;
}

export type FinePeaksAnswer = { ok: true; fine: FinePeaks } | { ok: false; message: string };

/** The answer to post, and the buffers to transfer with it. */
export interface FinePeaksReply {
  answer: FinePeaksAnswer;
  transfer: ArrayBuffer[];
}

function failed(error: unknown): FinePeaksReply {
  const message = error instanceof Error ? error.message : String(error);
  return { answer: { ok: false, message }, transfer: [] };
}

/** The worker's side: scans the pieces of one song as they come and replies after the last. */
export class FinePeaksAssembler {
  private parts: Int8Array[] = [];
  private length = 0;

  /** Takes the next piece; gives the reply once the song is complete (or a piece failed). */
  add(piece: FinePeaksPiece): FinePeaksReply | null {
    try {
      const { data } = scanFinePeaks(piece.channels, piece.frames, piece.sampleRate);
      this.parts.push(data);
      this.length += data.length;
      if (!piece.last) return null;
      const joined = new Int8Array(this.length);
      let at = 0;
      for (const part of this.parts) {
        joined.set(part, at);
        at += part.length;
      }
      this.parts = [];
      this.length = 0;
      const fine: FinePeaks = {
        framesPerPeak: finePeakFrames(piece.sampleRate),
        sampleRate: piece.sampleRate,
        data: joined,
      };
      return { answer: { ok: true, fine }, transfer: [joined.buffer] };
    } catch (error) {
      return failed(error);
    }
  }
}

/** An answer as it arrived, checked: the fine peaks, or the failure to report. */
export function readFinePeaksAnswer(value: unknown): FinePeaks {
  const answer = value as Partial<{ ok: boolean; fine: Partial<FinePeaks>; message: unknown }>;
  if (answer?.ok === true && answer.fine?.data instanceof Int8Array) {
    const { framesPerPeak, sampleRate, data } = answer.fine;
    if (typeof framesPerPeak === 'number' && typeof sampleRate === 'number') {
      return { framesPerPeak, sampleRate, data };
    }
  }
  const message = typeof answer?.message === 'string' ? answer.message : '';
  throw new Error(message || 'The fine-peak worker gave no answer.');
}
