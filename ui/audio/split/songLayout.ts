// How a song file divides into pieces that a decoder reads one at a time: its units (Ogg pages,
// MPEG audio frames, runs of PCM frames), where in the song's own timeline each unit begins, and
// how to make a file of a run of units that decodes on its own. Decoding a long song in pieces
// keeps the decoder's working memory to a piece's worth instead of the whole song's.
import { oggLayout } from './oggLayout';
import { mpegLayout } from './mpegLayout';
import { wavLayout } from './wavLayout';

export interface SongLayout {
  /** Frames per second of the timeline the units are counted in (the file's own rate). */
  readonly rate: number;
  /** The song's length in those frames, as the file states or implies it. */
  readonly totalFrames: number;
  /**
   * Whether totalFrames is the song's length to the frame (a WAV's data, an Ogg stream's last
   * granule position), not an estimate (an MP3's frames, with the encoder's delay and padding).
   */
  readonly exact: boolean;
  /** How many units the song's sound is made of; at least 1. */
  readonly unitCount: number;
  /** The frame at which unit `u` begins, for 0 ≤ u ≤ unitCount (unitCount: the song's end). */
  frameAt(u: number): number;
  /** A file holding units [from, to) (with whatever header they need) that decodes alone. */
  piece(from: number, to: number): Uint8Array;
}

/** The layout of a file in a form that divides into pieces, or null (decode it whole). */
export function songLayout(bytes: Uint8Array): SongLayout | null {
  try {
    return oggLayout(bytes) ?? wavLayout(bytes) ?? mpegLayout(bytes);
  } catch {
    // A file whose structure does not hold together is left to the decoder as a whole.
    return null;
  }
}
