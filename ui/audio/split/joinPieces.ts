// Joins the decoded pieces of a song into its channels. Each piece after the first was decoded
// from a little before its share of the song, so the two overlap; where exactly a piece's sound
// starts depends on the decoder (one that yields nothing for a stream's first packet, a
// resampler's delay, an encoder's silent start that only the whole file's decode leaves out), so
// its place is found by matching the overlap against what the pieces before it gave, and the
// join is made in the middle of the overlap, where both decodes have settled.

/** Frames compared around the join. */
export const MATCH_FRAMES = 1024;
/** How far, in frames either way, a piece's sound may lie from where its file says it starts. */
export const MAX_SHIFT_FRAMES = 2048;
/** The least likeness (normalised correlation) at which a match is believed. */
const LEAST_LIKENESS = 0.8;
/** Likeness within this of the best counts as as good (a steady tone repeats every period). */
const LIKENESS_TIE = 0.002;
/** Mean energy below which the overlap counts as silence, where no place can be read. */
const SILENCE_ENERGY = 1e-9;

/** The sum of the channels from `start`, `length` frames (0 outside the arrays). */
function mono(channels: readonly Float32Array[], start: number, length: number): Float64Array {
  const out = new Float64Array(length);
  for (const channel of channels) {
    const from = Math.max(0, -start);
    const to = Math.min(length, channel.length - start);
    for (let i = from; i < to; i += 1) out[i]! += channel[start + i]!;
  }
  return out;
}

/**
 * The shift of `candidate` against `reference` at which they are most alike: candidate[i + shift
 * + limit] lines up with reference[i]. Null when the reference is silent or no shift makes them
 * alike; among shifts as good as the best, the one nearest 0.
 */
export function bestShift(
  reference: Float64Array,
  candidate: Float64Array,
  limit: number,
): number | null {
  const n = reference.length;
  let referenceEnergy = 0;
  for (let i = 0; i < n; i += 1) referenceEnergy += reference[i]! * reference[i]!;
  if (referenceEnergy < SILENCE_ENERGY * n) return null;
  const likeness = new Float64Array(2 * limit + 1);
  let candidateEnergy = 0;
  for (let i = 0; i < n; i += 1) candidateEnergy += candidate[i]! * candidate[i]!;
  let best = -Infinity;
  for (let s = 0; s <= 2 * limit; s += 1) {
    if (s > 0) {
      const leaving = candidate[s - 1]!;
      const entering = candidate[s + n - 1]!;
      candidateEnergy += entering * entering - leaving * leaving;
    }
    let dot = 0;
    for (let i = 0; i < n; i += 1) dot += reference[i]! * candidate[s + i]!;
    const value = candidateEnergy > 0 ? dot / Math.sqrt(referenceEnergy * candidateEnergy) : 0;
    likeness[s] = value;
    if (value > best) best = value;
  }
  if (best < LEAST_LIKENESS) return null;
  let chosen = 0;
  let chosenDistance = Infinity;
  for (let s = 0; s <= 2 * limit; s += 1) {
    const distance = Math.abs(s - limit);
    if (likeness[s]! >= best - LIKENESS_TIE && distance < chosenDistance) {
      chosen = s - limit;
      chosenDistance = distance;
    }
  }
  return chosen;
}

/** Takes a song's decoded pieces in order and gives its channels. */
export class PieceJoiner {
  private channels: Float32Array[] = [];
  /** Frames of the song filled so far. */
  private written = 0;
  /** How far the pieces' sound has been found to lie from where the file says (the last match). */
  private shift = 0;

  /** `capacity`: the frames the song is expected to hold, allocated at the first piece. */
  constructor(private readonly capacity: number) {}

  /**
   * Adds the next piece: `frames` frames of each channel, which the file puts at frame
   * `expected` of the song. Throws when its channels differ from the first piece's.
   */
  add(piece: readonly Float32Array[], frames: number, expected: number): void {
    if (this.channels.length === 0) {
      this.channels = piece.map(() => new Float32Array(Math.max(this.capacity, frames)));
      this.copy(piece, 0, frames, 0);
      return;
    }
    if (piece.length !== this.channels.length) throw new Error('The pieces differ in channels.');
    let start = Math.round(expected) + this.shift;
    const overlap = this.written - start;
    let join = Math.max(this.written, start);
    const room = Math.floor(overlap / 2) - MATCH_FRAMES / 2;
    if (room > 0) {
      join = start + Math.floor(overlap / 2);
      const limit = Math.min(MAX_SHIFT_FRAMES, room);
      const reference = mono(this.channels, join - MATCH_FRAMES / 2, MATCH_FRAMES);
      const from = join - MATCH_FRAMES / 2 - start - limit;
      const candidate = mono(piece, from, MATCH_FRAMES + 2 * limit);
      const found = bestShift(reference, candidate, limit);
      if (found !== null) {
        // The piece's frame i is the song's frame start + i; a candidate shifted by `found`
        // matched, so the piece's sound lies `found` frames earlier than assumed.
        start -= found;
        this.shift -= found;
      }
    }
    const first = Math.max(0, join - start);
    if (first >= frames) return;
    this.copy(piece, first, frames, start + first);
  }

  /** The joined channels, each as long as the song. */
  result(): { channels: Float32Array[]; frames: number } {
    return {
      channels: this.channels.map((c) => c.subarray(0, this.written)),
      frames: this.written,
    };
  }

  private copy(piece: readonly Float32Array[], from: number, to: number, at: number): void {
    const need = at + (to - from);
    if (need > this.channels[0]!.length) {
      this.channels = this.channels.map((channel) => {
        const grown = new Float32Array(Math.max(need, Math.ceil(channel.length * 1.25)));
        grown.set(channel.subarray(0, this.written));
        return grown;
      });
    }
    piece.forEach((channel, c) => this.channels[c]!.set(channel.subarray(from, to), at));
    this.written = need;
  }
}
