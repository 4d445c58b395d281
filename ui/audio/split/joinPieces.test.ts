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

/** The frames a joiner hands on, gathered per channel, and the count it ends with. */
function join(keep: number, pieces: { channels: Float32Array[]; expected: number }[]) {
  const gathered: number[][] = [];
  const joiner = new PieceJoiner((channels, from, to) => {
    channels.forEach((channel, c) => {
      gathered[c] ??= [];
      for (let i = from; i < to; i += 1) gathered[c]!.push(channel[i]!);
    });
  }, keep);
  for (const piece of pieces) {
    joiner.add(piece.channels, piece.channels[0]!.length, piece.expected);
  }
  const frames = joiner.finish();
  return { frames, channels: gathered.map((values) => Float32Array.from(values)) };
}

describe('PieceJoiner', () => {
  const song = [noise(60_000, 1), noise(60_000, 2)];

  it.each([
    ['pieces that start where the file says', [0, 0, 0]],
    ['pieces whose decoder yields nothing for their first stretch', [0, 300, 1500]],
    ['pieces a whole shift away', [0, MAX_SHIFT_FRAMES, MAX_SHIFT_FRAMES]],
  ])('joins %s into the song, frame for frame', (_name, lost) => {
    const pieces = cut(song, [0, 14_000, 34_000], [20_000, 40_000, 60_000], lost);
    for (const keep of [8_000, 30_000]) {
      const joined = join(keep, pieces);
      expect(joined.frames).toBe(60_000);
      expect(joined.channels).toEqual(song);
    }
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

  it('fills a gap before a piece that starts past the end with silence', () => {
    const [a, b] = [noise(5000, 3), noise(5000, 4)];
    const joined = join(8_000, [
      { channels: [a], expected: 0 },
      { channels: [b], expected: 7000 },
    ]);
    expect(joined.frames).toBe(12_000);
    expect(joined.channels[0]).toEqual(Float32Array.from([...a, ...new Float32Array(2000), ...b]));
  });

  it('refuses a piece with other channels', () => {
    const joiner = new PieceJoiner(() => {}, 8000);
    joiner.add([noise(5000, 3)], 5000, 0);
    expect(() => joiner.add([noise(5000, 4), noise(5000, 5)], 5000, 4000)).toThrow(
      'The pieces differ in channels.',
    );
  });
});
