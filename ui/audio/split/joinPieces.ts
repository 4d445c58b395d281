// Joins the decoded pieces of a song into one stream of frames. Each piece after the first was
// decoded from a little before its share of the song, so the two overlap; where exactly a
// piece's sound starts depends on the decoder (one that yields nothing for a stream's first
// packet, a resampler's delay, an encoder's silent start that only the whole file's decode
// leaves out), so its place is found by matching the overlap against what the pieces before it
// gave, and the join is made in the middle of the overlap, where both decodes have settled.
// Frames are handed on once no later piece can replace them; only the last few seconds are kept.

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

/** Takes frames [from, to) of `channels`, the song's next frames, in order. */
export type FrameSink = (channels: readonly Float32Array[], from: number, to: number) => void;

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

/** Takes a song's decoded pieces in order and hands its frames to a sink. */
export class PieceJoiner {
  /** The song's last frames, [tailStart, written), which a later piece may still replace. */
  private tail: Float32Array[] = [];
  private tailStart = 0;
  /** Frames of the song placed so far. */
  private written = 0;
  /** How far the pieces' sound has been found to lie from where the file says (the last match). */
  private shift = 0;

  /** `keep`: how many of the last frames are held back for the next piece's overlap. */
  constructor(
    private readonly sink: FrameSink,
    private readonly keep: number,
  ) {}

  /** The frames placed so far. */
  get frames(): number {
    return this.written;
  }

  /**
   * Adds the next piece: `frames` frames of each channel, which the file puts at frame
   * `expected` of the song. Throws when its channels differ from the first piece's.
   */
  add(piece: readonly Float32Array[], frames: number, expected: number): void {
    if (this.tail.length === 0) {
      this.tail = piece.map(() => new Float32Array(0));
      this.place(piece, 0, frames, 0);
      return;
    }
    if (piece.length !== this.tail.length) throw new Error('The pieces differ in channels.');
    let start = Math.round(expected) + this.shift;
    // Only the frames still held can be matched against or replaced.
    const usable = Math.max(start, this.tailStart);
    const overlap = this.written - usable;
    let join = Math.max(this.written, start);
    const room = Math.floor(overlap / 2) - MATCH_FRAMES / 2;
    if (room > 0) {
      join = usable + Math.floor(overlap / 2);
      const limit = Math.min(MAX_SHIFT_FRAMES, room, Math.max(0, join - MATCH_FRAMES / 2 - start));
      const reference = mono(this.tail, join - MATCH_FRAMES / 2 - this.tailStart, MATCH_FRAMES);
      const from = join - MATCH_FRAMES / 2 - start - limit;
      const candidate = mono(piece, from, MATCH_FRAMES + 2 * limit);
      const found = limit > 0 ? bestShift(reference, candidate, limit) : null;
      if (found !== null) {
        // The piece's frame i is the song's frame start + i; a candidate shifted by `found`
        // matched, so the piece's sound lies `found` frames earlier than assumed.
        start -= found;
        this.shift -= found;
      }
    }
    const first = Math.max(0, join - start);
    if (first >= frames) return;
    this.place(piece, first, frames, start + first);
  }

  /** Hands on every frame still held; the song ends here. */
  finish(): number {
    this.release(this.written);
    return this.written;
  }

  /** Places frames [from, to) of `piece` at song frame `at`, replacing what lay from there on. */
  private place(piece: readonly Float32Array[], from: number, to: number, at: number): void {
    const end = at + (to - from);
    const holdFrom = Math.max(end - this.keep, 0);
    if (at > this.written) {
      // A piece that starts past the song's end so far: the gap is silence.
      this.release(this.written);
      const gap = at - this.written;
      this.sink(
        piece.map(() => new Float32Array(gap)),
        0,
        gap,
      );
      this.tail = this.tail.map(() => new Float32Array(0));
      this.tailStart = at;
      this.written = at;
    }
    // The frames before `at` stand; those before holdFrom are final and handed on.
    this.release(Math.min(at, holdFrom));
    let next = from;
    if (holdFrom > at) {
      next = from + (holdFrom - at);
      this.sink(piece, from, next);
    }
    const kept = Math.max(0, at - this.tailStart);
    this.tail = this.tail.map((old, c) => {
      const joined = new Float32Array(kept + (to - next));
      joined.set(old.subarray(0, kept), 0);
      joined.set(piece[c]!.subarray(next, to), kept);
      return joined;
    });
    if (kept === 0) this.tailStart = Math.max(at, holdFrom);
    this.written = end;
  }

  /** Hands on the held frames before song frame `until`. */
  private release(until: number): void {
    const count = Math.min(until, this.written) - this.tailStart;
    if (count <= 0) return;
    this.sink(this.tail, 0, count);
    this.tail = this.tail.map((channel) => channel.subarray(count));
    this.tailStart += count;
  }
}
