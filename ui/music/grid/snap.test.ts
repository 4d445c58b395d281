import { describe, expect, test } from 'vitest';
import type { BeatGrid } from '../beat/beatGrid';
import { barBeatOf, snapTime, tempoText } from './snap';

const grid = (over: Partial<BeatGrid> = {}): BeatGrid => ({
  beats: [1, 1.5, 2, 2.5, 3, 3.5, 4, 4.6],
  downbeats: [1, 3],
  beatsPerBar: 4,
  beatDivision: 2,
  tempo: 120,
  tempoRange: [120, 120],
  steady: true,
  ...over,
});

describe('snapping', () => {
  test.each([
    ['beat', 1.7, 1.5],
    ['beat', 1.76, 2],
    ['bar', 2.2, 3],
    ['bar', 1.9, 1],
    ['half', 1.7, 1.75],
    ['quarter', 1.6, 1.625],
    // The last gap is a little longer (a tempo that slows): its own halves count.
    ['half', 4.31, 4.3],
    ['beat', 0.2, 1],
    ['beat', 9, 4.6],
  ] as const)('at %s, %s s lands on %s s', (step, time, snapped) => {
    expect(snapTime(grid(), step, time)).toBeCloseTo(snapped, 9);
  });
});

describe('what the board says of a grid', () => {
  test.each([
    [{}, '120 BPM · 4/4'],
    [{ tempoRange: [100, 128] as [number, number] }, '100–128 BPM · 4/4'],
    [{ beatsPerBar: 2, beatDivision: 3 as const }, '120 BPM · 6/8'],
    [{ beatsPerBar: 3 }, '120 BPM · 3/4'],
  ])('%j reads %s', (over, text) => {
    expect(tempoText(grid(over))).toBe(text);
  });

  test.each([
    [1, '1.1'],
    [2.6, '1.4'],
    [3, '2.1'],
    [4.6, '2.4'],
    [0.5, null],
  ])('a cue at %s s is at bar and beat %s', (time, text) => {
    expect(barBeatOf(grid(), time)).toBe(text);
  });
});
