import { describe, expect, it } from 'vitest';
import { MAX_SHIFT_FRAMES, PieceJoiner } from './joinPieces';

/** Deterministic noise, like music in that no stretch of it repeats. */
function noise(frames: number, seed: number): Float32Array {
  const out = new Float32Array(frames);
  let state = seed;
  for (let i = 0; i < frames; i += 1) {
    state = (Math.imul(state, 1_103_515_245) + 12_345) >>> 0;
    out[i] = (state / 2 ** 32 - 0.5) * 0.8;
  }
  return out;
}

/** Pieces of `song` as a decoder gives them: from `starts[i]`, the first `lost[i]` frames missing. */
function cut(song: Float32Array[], starts: number[], ends: number[], lost: number[]) {
  return starts.map((start, i) => ({
    channels: song.map((channel) => channel.slice(start + lost[i]!, ends[i])),
    expected: start,
  }));
}

function join(capacity: number, pieces: ReturnType<typeof cut>) {
  const joiner = new PieceJoiner(capacity);
  for (const piece of pieces) {
    joiner.add(piece.channels, piece.channels[0]!.length, piece.expected);
  }
  return joiner.result();
}

describe('PieceJoiner', () => {
  const song = [noise(60_000, 1), noise(60_000, 2)];

  it.each([
    ['pieces that start where the file says', [0, 0, 0]],
    ['pieces whose decoder yields nothing for their first stretch', [0, 300, 1500]],
    ['pieces a whole shift away', [0, MAX_SHIFT_FRAMES, MAX_SHIFT_FRAMES]],
  ])('joins %s into the song, frame for frame', (_name, lost) => {
    const pieces = cut(song, [0, 14_000, 34_000], [20_000, 40_000, 60_000], lost);
    const joined = join(50_000, pieces);
    expect(joined.frames).toBe(60_000);
    expect(joined.channels).toEqual(song);
  });

  it('keeps the shift it found before for a piece whose overlap is silent', () => {
    const quiet = song.map((channel) => channel.slice());
    for (const channel of quiet) channel.fill(0, 33_000, 41_000);
    // The file puts every piece after the first 700 frames earlier than its sound lies.
    const pieces = cut(quiet, [0, 14_000, 34_000], [20_000, 40_000, 60_000], [0, 0, 0]).map(
      (piece, i) => (i === 0 ? piece : { ...piece, expected: piece.expected - 700 }),
    );
    expect(join(60_000, pieces).channels).toEqual(quiet);
  });

  it('does not drift on a steady tone, which looks alike every period', () => {
    const tone = [
      Float32Array.from({ length: 60_000 }, (_, i) => Math.sin((2 * Math.PI * i) / 50)),
    ];
    const joined = join(
      60_000,
      cut(tone, [0, 14_000, 34_000], [20_000, 40_000, 60_000], [0, 0, 0]),
    );
    expect(joined.channels).toEqual(tone);
  });

  it('grows past its expected length and refuses a piece with other channels', () => {
    const joiner = new PieceJoiner(100);
    joiner.add([noise(5000, 3)], 5000, 0);
    expect(joiner.result().frames).toBe(5000);
    expect(() => joiner.add([noise(5000, 4), noise(5000, 5)], 5000, 4000)).toThrow(
      'The pieces differ in channels.',
    );
  });
});
