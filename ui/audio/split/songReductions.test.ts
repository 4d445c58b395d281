import { describe, expect, it } from 'vitest';
import { scanFinePeaks } from '../../music/finePeaks';
import { PEAK_FLOOR } from '../peaks';
import { CELL_FRAMES, MONO_PIECE_FRAMES, SongReductions } from './songReductions';

function wave(frames: number, seed: number): Float32Array {
  let state = seed;
  return Float32Array.from({ length: frames }, (_, i) => {
    state = (Math.imul(state, 1_103_515_245) + 12_345) >>> 0;
    // Louder towards the end, with a NaN now and then (a damaged float file).
    return i % 997 === 5 ? NaN : ((state / 2 ** 32 - 0.5) * i) / frames;
  });
}

describe('SongReductions', () => {
  // Past a piece of the mono mix.
  const frames = MONO_PIECE_FRAMES + 100_003;
  const channels = [wave(frames, 1), wave(frames, 2)];

  it('makes the fine peaks, the mono mix and the envelope of frames that come in uneven runs', () => {
    // Less room than the song needs: it makes more.
    const reductions = new SongReductions(22_050, 500_000);
    for (const [from, to] of [
      [0, 1],
      [1, 4_000],
      [4_000, 4_031],
      [4_031, frames],
    ] as const) {
      reductions.take(
        channels.map((c) => c.subarray(from, to)),
        0,
        to - from,
      );
    }
    const count = 240;
    const kept = reductions.finish(count);
    expect(kept.frames).toBe(frames);
    expect(kept.fine).toEqual(scanFinePeaks(channels, frames, 22_050));
    expect(kept.monoPieces.map((piece) => piece.length)).toEqual([MONO_PIECE_FRAMES, 100_003]);
    const mono = new Float32Array(frames);
    kept.monoPieces.forEach((piece, i) => mono.set(piece, i * MONO_PIECE_FRAMES));
    expect(mono).toEqual(
      Float32Array.from({ length: frames }, (_, i) => (channels[0]![i]! + channels[1]![i]!) / 2),
    );
    // Each block is the loudest sample of the cells it touches.
    const expected = Array.from({ length: count }, (_, b) => {
      const start = Math.floor(Math.floor((b * frames) / count) / CELL_FRAMES) * CELL_FRAMES;
      const end = Math.ceil(Math.floor(((b + 1) * frames) / count) / CELL_FRAMES) * CELL_FRAMES;
      let m = PEAK_FLOOR;
      for (const channel of channels) {
        for (let i = start; i < Math.min(end, frames); i += 1) {
          if (Math.abs(channel[i]!) > m) m = Math.abs(channel[i]!);
        }
      }
      return m;
    });
    expect(kept.peaks).toEqual(expected);
  });
});
