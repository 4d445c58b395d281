import { describe, expect, test } from 'vitest';
import type { BeatGrid } from '../beat/beatGrid';
import {
  barOneAt,
  barsToFill,
  doubleTempo,
  halveTempo,
  neighbourPoint,
  shiftGrid,
  steadyGrid,
  tappedTempo,
} from './corrections';

/** 120 BPM in 4/4 from 0: a beat each half second, a bar every 2 s, over `bars` bars. */
function grid(bars = 4): BeatGrid {
  const beats = Array.from({ length: bars * 4 }, (_, i) => i / 2);
  return {
    beats,
    downbeats: beats.filter((_, i) => i % 4 === 0),
    beatsPerBar: 4,
    beatDivision: 2,
    tempo: 120,
    tempoRange: [120, 120],
    steady: false,
  };
}

describe('fixing a grid in one step', () => {
  test('×2 puts a beat between every two; ÷2 takes every other back, bars kept', () => {
    const doubled = doubleTempo(grid(2));
    expect(doubled.beats.slice(0, 4)).toEqual([0, 0.25, 0.5, 0.75]);
    expect(doubled).toMatchObject({ tempo: 240, beatsPerBar: 8, downbeats: [0, 2], steady: true });
    const back = halveTempo(doubled);
    expect(back.beats).toEqual(grid(2).beats.slice(0, 8));
    expect(back).toMatchObject({ tempo: 120, beatsPerBar: 4, downbeats: [0, 2] });
  });

  test('"Bar 1 starts here" makes the nearest beat a bar start, the bars following both ways', () => {
    expect(barOneAt(grid(2), 1.52).downbeats).toEqual([1.5, 3.5]);
    expect(barOneAt(grid(2), 0.4).downbeats).toEqual([0.5, 2.5]);
  });

  test('a shift moves every beat and bar; beats moved before the start go', () => {
    const later = shiftGrid(grid(1), 0.01);
    expect(later.beats).toEqual([0.01, 0.51, 1.01, 1.51]);
    expect(shiftGrid(grid(1), -0.01).beats).toEqual([0.49, 0.99, 1.49]);
    expect(later.downbeats).toEqual([0.01]);
  });
});

describe('moving by grid steps and filling bars', () => {
  test.each([
    ['beat', 1, 1, 1.5],
    ['beat', 1.2, -1, 1],
    ['quarter', 1, 1, 1.125],
    ['bar', 1, 1, 2],
    ['bar', 6, 1, null],
  ] as const)('at %s from %s s, %s goes to %s', (step, time, direction, next) => {
    expect(neighbourPoint(grid(), step, time, direction)).toBe(next);
  });

  test('every N bars from a time, leaving out bars with a cue within a quarter beat', () => {
    expect(barsToFill(grid(), 1, 0, [])).toEqual([0, 2, 4, 6]);
    expect(barsToFill(grid(), 2, 0, [])).toEqual([0, 4]);
    expect(barsToFill(grid(), 1, 1.9, [4.1])).toEqual([2, 6]);
    expect(barsToFill(grid(), 1, 7, [])).toEqual([]);
  });
});

describe('a grid set by hand', () => {
  test('typed: a steady beat through the anchor across the song, bar 1 at the anchor', () => {
    const set = steadyGrid(120, 3, 1.25, 4);
    expect(set.beats).toEqual([0.25, 0.75, 1.25, 1.75, 2.25, 2.75, 3.25, 3.75]);
    expect(set.downbeats).toEqual([1.25, 2.75]);
    expect(set).toMatchObject({ tempo: 120, beatsPerBar: 3, steady: true });
  });

  test.each([
    ['four even taps', [1, 1.5, 2, 2.5], { bpm: 120, beat: 2.5 }],
    ['a stray tap among them: the median gap', [1, 1.5, 2.1, 2.5, 3], { bpm: 120, beat: 3 }],
    ['three taps are not enough', [1, 1.5, 2], null],
    ['a pause longer than 2 s starts again', [1, 1.5, 4, 4.5], null],
  ])('%s', (_, taps, tempo) => {
    const found = tappedTempo(taps);
    if (tempo === null) expect(found).toBeNull();
    else expect({ ...found, bpm: Math.round(found!.bpm) }).toEqual(tempo);
  });
});
