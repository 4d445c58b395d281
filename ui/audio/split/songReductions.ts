// What the page keeps of a song decoded in pieces, made as its frames arrive, so the song's
// channels are never held whole: its envelope (from the loudest sample of every CELL_FRAMES
// frames), its fine peaks (each pair's lowest and highest sample of any channel) and its mono
// mix, which the beat finder reads, kept in pieces of MONO_PIECE_FRAMES that can be handed to
// its worker one by one without a copy.
import { BEAT_PIECE_FRAMES } from '../../music/beat/beatsProtocol';
import { fineLevel, finePeakFrames, type FinePeaks } from '../../music/finePeaks';
import { PEAK_COUNT, PEAK_FLOOR } from '../peaks';

/** Frames whose loudest sample is kept for the envelope: 1.45 ms at 22.05 kHz. */
export const CELL_FRAMES = 32;
/** Frames of each piece of the mono mix: a piece the beat finder's worker takes at once. */
export const MONO_PIECE_FRAMES = BEAT_PIECE_FRAMES;

/** `array` with room for `need` values, grown by a quarter at least. */
function withRoom<T extends Float32Array | Int8Array>(
  array: T,
  need: number,
  make: (n: number) => T,
): T {
  if (need <= array.length) return array;
  const grown = make(Math.max(need, Math.ceil(array.length * 1.25)));
  grown.set(array);
  return grown;
}

export interface SongReduction {
  frames: number;
  peaks: number[];
  fine: FinePeaks;
  /** The mono mix in order, every piece but the last MONO_PIECE_FRAMES long. */
  monoPieces: Float32Array[];
}

export class SongReductions {
  private readonly framesPerPeak: number;
  private frames = 0;
  private cells: Float32Array;
  private readonly mono: Float32Array[] = [];
  private pairs: Int8Array;
  private pairCount = 0;
  private pairLow = Infinity;
  private pairHigh = -Infinity;

  /** `capacity`: the frames the song is expected to hold (more are made room for). */
  constructor(
    readonly sampleRate: number,
    capacity: number,
  ) {
    this.framesPerPeak = finePeakFrames(sampleRate);
    this.cells = new Float32Array(Math.ceil(capacity / CELL_FRAMES));
    this.pairs = new Int8Array(2 * Math.ceil(capacity / this.framesPerPeak));
  }

  /** Takes frames [from, to) of `channels`, the song's next frames. */
  readonly take = (channels: readonly Float32Array[], from: number, to: number): void => {
    const count = to - from;
    this.cells = withRoom(
      this.cells,
      Math.ceil((this.frames + count) / CELL_FRAMES),
      (n) => new Float32Array(n),
    );
    this.pairs = withRoom(
      this.pairs,
      2 * Math.ceil((this.frames + count) / this.framesPerPeak),
      (n) => new Int8Array(n),
    );
    const scale = 1 / channels.length;
    for (let i = from; i < to;) {
      const frame = this.frames;
      // Cells and pairs never cross a piece of the mono mix: its length is a multiple of both.
      const offset = frame % MONO_PIECE_FRAMES;
      if (offset === 0) this.mono.push(new Float32Array(MONO_PIECE_FRAMES));
      const mono = this.mono[this.mono.length - 1]!;
      const end = Math.min(
        to,
        i + CELL_FRAMES - (frame % CELL_FRAMES),
        i + this.framesPerPeak - (frame % this.framesPerPeak),
      );
      let low = Infinity;
      let high = -Infinity;
      const first = channels[0]!;
      const second = channels[1];
      if (second !== undefined && channels.length === 2) {
        // Stereo, the common case, in one pass.
        for (let k = i; k < end; k += 1) {
          const a = first[k]!;
          const b = second[k]!;
          mono[offset + k - i] = (a + b) * scale;
          if (a < low) low = a;
          if (a > high) high = a;
          if (b < low) low = b;
          if (b > high) high = b;
        }
      } else {
        for (let k = i; k < end; k += 1) {
          let sum = 0;
          for (let c = 0; c < channels.length; c += 1) {
            const v = channels[c]![k]!;
            sum += v;
            if (v < low) low = v;
            if (v > high) high = v;
          }
          mono[offset + k - i] = sum * scale;
        }
      }
      if (low <= high) {
        const cell = Math.floor(frame / CELL_FRAMES);
        const loudest = Math.max(high, -low);
        if (loudest > this.cells[cell]!) this.cells[cell] = loudest;
        if (low < this.pairLow) this.pairLow = low;
        if (high > this.pairHigh) this.pairHigh = high;
      }
      this.frames += end - i;
      i = end;
      if (this.frames % this.framesPerPeak === 0) this.endPair();
    }
  };

  /** Everything kept, for a song of the frames taken; `count` envelope blocks. */
  finish(count: number = PEAK_COUNT): SongReduction {
    if (this.frames % this.framesPerPeak !== 0) this.endPair();
    const { frames, cells } = this;
    const peaks: number[] = [];
    for (let b = 0; b < count; b += 1) {
      const start = Math.floor((b * frames) / count);
      const end = Math.floor(((b + 1) * frames) / count);
      let m = 0;
      const last = Math.ceil(end / CELL_FRAMES);
      for (let c = Math.floor(start / CELL_FRAMES); c < last; c += 1) {
        if (cells[c]! > m) m = cells[c]!;
      }
      peaks.push(end > start && m > PEAK_FLOOR ? m : PEAK_FLOOR);
    }
    return {
      frames,
      peaks,
      fine: {
        framesPerPeak: this.framesPerPeak,
        sampleRate: this.sampleRate,
        data: this.pairs.slice(0, 2 * this.pairCount),
      },
      monoPieces: this.mono.map((piece, i) =>
        i === this.mono.length - 1 ? piece.subarray(0, frames - i * MONO_PIECE_FRAMES) : piece,
      ),
    };
  }

  private endPair(): void {
    const at = 2 * this.pairCount;
    if (this.pairLow <= this.pairHigh) {
      this.pairs[at] = fineLevel(this.pairLow);
      this.pairs[at + 1] = fineLevel(this.pairHigh);
    } else {
      this.pairs[at] = 0;
      this.pairs[at + 1] = 0;
    }
    this.pairCount += 1;
    this.pairLow = Infinity;
    this.pairHigh = -Infinity;
  }
}
