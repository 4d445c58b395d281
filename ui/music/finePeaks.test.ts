import { describe, expect, test } from 'vitest';
import { PEAK_FLOOR } from '../audio/peaks';
import {
  FINE_PEAK_FRAMES,
  finePeakBars,
  finePeakFrames,
  scanFinePeaks,
  type FinePeaks,
} from './finePeaks';

/** A channel of `frames` samples, each `at(i)`. */
function channel(frames: number, at: (i: number) => number): Float32Array {
  return Float32Array.from({ length: frames }, (_, i) => at(i));
}

/** The scan's pairs as [min, max] tuples. */
function pairsOf(fine: FinePeaks): number[][] {
  const pairs: number[][] = [];
  for (let i = 0; i < fine.data.length; i += 2) pairs.push([fine.data[i]!, fine.data[i + 1]!]);
  return pairs;
}

describe('scanFinePeaks', () => {
  const F = FINE_PEAK_FRAMES;

  test.each<[string, Float32Array[], number, number[][]]>([
    [
      'silence',
      [channel(2 * F, () => 0)],
      2 * F,
      [
        [0, 0],
        [0, 0],
      ],
    ],
    ['full scale', [channel(F, (i) => (i % 2 ? 1 : -1))], F, [[-127, 127]]],
    [
      'beyond full scale and infinities',
      [channel(4, (i) => [2, -Infinity, Infinity, -3][i]!)],
      4,
      [[-127, 127]],
    ],
    [
      'not-a-number samples are ignored; a pair of nothing else is silence',
      [channel(2 * F, (i) => (i < F ? NaN : i === F ? 0.5 : NaN))],
      2 * F,
      [
        [0, 0],
        [64, 64],
      ],
    ],
    [
      'channels fold: the min over channels and the max over channels',
      [channel(F, (i) => (i === 3 ? 0.5 : 0)), channel(F, (i) => (i === 9 ? -0.25 : 0.1))],
      F,
      [[-32, 64]],
    ],
    [
      // ±0.5 is ±63.5 levels: halves round away from zero on both sides.
      'rounding is the same on both sides of zero',
      [channel(2, (i) => (i ? 0.5 : -0.5)), channel(2, (i) => (i ? 0.25 : -0.25))],
      2,
      [[-64, 64]],
    ],
    [
      'an odd frame count: the last pair holds the frames that remain',
      [channel(2 * F + 1, (i) => (i === 2 * F ? -0.75 : 0.25))],
      2 * F + 1,
      [
        [32, 32],
        [32, 32],
        [-95, -95],
      ],
    ],
    ['a single frame', [channel(1, () => 0.2)], 1, [[25, 25]]],
    ['no frames', [channel(0, () => 0)], 0, []],
    [
      'frames past a channel’s end are read from the others only',
      [channel(3, () => 0.5), channel(1, () => -1)],
      3,
      [[-127, 64]],
    ],
  ])('%s', (_name, channels, frames, expected) => {
    const fine = scanFinePeaks(channels, frames, 44_100);
    expect(fine.framesPerPeak).toBe(F);
    expect(fine.sampleRate).toBe(44_100);
    expect(pairsOf(fine)).toEqual(expected);
  });

  test("a 10-minute song's fine peaks are about 207 KB at 44.1 kHz", () => {
    const frames = 10 * 60 * 44_100;
    const fine = scanFinePeaks([new Float32Array(frames)], frames, 44_100);
    expect(fine.data.byteLength).toBe(2 * Math.ceil(frames / F));
    expect(fine.data.byteLength).toBeLessThan(210_000);
  });
});

describe('finePeakBars', () => {
  // One pair per second, so song time and pair index are the same numbers.
  const levels = [0, 127, 64, -127, 32, 5, 100];
  const fine: FinePeaks = {
    framesPerPeak: 256,
    sampleRate: 256,
    // Pair i has min -levels[i]/2 and max levels[i] (or the other way round for negatives).
    data: Int8Array.from(levels.flatMap((l) => (l < 0 ? [l, -l / 2] : [-l / 2, l]))),
  };
  const amp = (l: number) => Math.max(Math.abs(l) / 127, PEAK_FLOOR);

  test.each<[string, number, number, number, number[]]>([
    ['one slot per pair', 0, 7, 7, levels.map(amp)],
    ['wider slots take their loudest pair and share none', 0, 7, 3, [amp(127), amp(127), amp(100)]],
    ['the whole song in one slot', 0, 7, 1, [1]],
    [
      'a slot narrower than one pair takes the pair under its middle',
      0.5,
      1,
      4,
      [amp(0), amp(0), amp(127), amp(127)],
    ],
    ['slots past the end are the floor', 6, 4, 4, [amp(100), PEAK_FLOOR, PEAK_FLOOR, PEAK_FLOOR]],
    ['narrow slots past the end are the floor', 6.9, 0.2, 2, [amp(100), PEAK_FLOOR]],
    ['slots before the start are the floor', -2, 4, 4, [PEAK_FLOOR, PEAK_FLOOR, amp(0), amp(127)]],
    ['a span that is not a number gives the floor', NaN, 7, 2, [PEAK_FLOOR, PEAK_FLOOR]],
    ['no bars', 0, 7, 0, []],
  ])('%s', (_name, start, span, count, expected) => {
    expect(finePeakBars(fine, start, span, count)).toEqual(expected);
  });

  test('slots of any width share no pair and miss none', () => {
    const pairs = 50;
    for (const count of [3, 7, 13, 49]) {
      for (let loud = 0; loud < pairs; loud += 1) {
        const one: FinePeaks = { ...fine, data: new Int8Array(2 * pairs) };
        one.data[2 * loud + 1] = 127;
        const bars = finePeakBars(one, 0, pairs, count);
        expect(bars.filter((bar) => bar === 1)).toHaveLength(1);
      }
    }
  });
});

describe('finePeakFrames', () => {
  test.each([
    [22_050, 128],
    [44_100, 256],
    [48_000, 256],
    [96_000, 512],
    [8_000, 64],
  ])('gives a pair %i Hz frames of about 5.8 ms: %i', (rate, frames) => {
    expect(finePeakFrames(rate)).toBe(frames);
    expect((FINE_PEAK_FRAMES * 4096) % frames).toBe(0);
  });
});
