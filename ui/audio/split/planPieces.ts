// Which runs of a song's units are decoded as pieces: a few pieces for a song of a few minutes,
// so that they decode side by side, and pieces of a few minutes for a long song, so that the
// decoder never holds more than that. Each piece after the first starts a little before its
// share of the song, so that its decoder has settled (an Ogg decoder yields nothing for its first
// packet, an MP3 frame may lean on the one before) by the time its share begins.
import type { SongLayout } from './songLayout';

/** The shortest piece; a song shorter than two of them is decoded whole. */
export const SHORTEST_PIECE_SECONDS = 30;
/**
 * The longest piece: about 10 MB of decoded stereo at the analysis rate, which the decoder holds
 * two or three times over while it works.
 */
export const LONGEST_PIECE_SECONDS = 60;
/** How many pieces a song is cut into at least, once it is long enough to cut. */
const FEWEST_PIECES = 4;
/** How far before its share each piece after the first starts. */
export const LEAD_SECONDS = 0.5;

export interface PlannedPiece {
  /** The units the piece holds, [from, to). */
  from: number;
  to: number;
  /** The frame of the song's timeline at which unit `from` begins. */
  begins: number;
}

/** The first unit that begins at or after `frame`. */
function unitAtOrAfter(layout: SongLayout, frame: number): number {
  let low = 0;
  let high = layout.unitCount;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (layout.frameAt(middle) < frame) low = middle + 1;
    else high = middle;
  }
  return low;
}

/** The last unit that begins at or before `frame` (0 when none does). */
function unitAtOrBefore(layout: SongLayout, frame: number): number {
  const after = unitAtOrAfter(layout, frame);
  if (after < layout.unitCount && layout.frameAt(after) === frame) return after;
  return Math.max(0, after - 1);
}

/** The pieces of the song, in order; a single piece means the song is decoded whole. */
export function planPieces(layout: SongLayout): PlannedPiece[] {
  const whole = [{ from: 0, to: layout.unitCount, begins: 0 }];
  const seconds = layout.totalFrames / layout.rate;
  if (!(seconds >= 2 * SHORTEST_PIECE_SECONDS)) return whole;
  const pieceSeconds = Math.min(
    LONGEST_PIECE_SECONDS,
    Math.max(SHORTEST_PIECE_SECONDS, seconds / FEWEST_PIECES),
  );
  const count = Math.max(1, Math.round(seconds / pieceSeconds));
  const shares = [0];
  for (let i = 1; i < count; i += 1) {
    const unit = unitAtOrAfter(layout, (layout.totalFrames * i) / count);
    if (unit > shares[shares.length - 1]! && unit < layout.unitCount) shares.push(unit);
  }
  if (shares.length < 2) return whole;
  const lead = LEAD_SECONDS * layout.rate;
  return shares.map((share, i) => {
    const from = i === 0 ? 0 : unitAtOrBefore(layout, layout.frameAt(share) - lead);
    const to = shares[i + 1] ?? layout.unitCount;
    return { from, to, begins: layout.frameAt(from) };
  });
}
