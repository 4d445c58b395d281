import { expect, test } from 'vitest';
import type { BeatGrid } from '../beat/beatGrid';
import { gridMarks } from './gridMarks';

/** A steady 120 BPM 4/4 grid over `seconds`: a beat each half second, a bar every two. */
function steady(seconds: number): BeatGrid {
  const beats = Array.from({ length: seconds * 2 }, (_, i) => i / 2);
  return {
    beats,
    downbeats: beats.filter((_, i) => i % 4 === 0),
    beatsPerBar: 4,
    beatDivision: 2,
    tempo: 120,
    tempoRange: [120, 120],
    steady: true,
  };
}

test.each([
  // 2 s a bar at 100 px a second: every bar numbered, every beat ticked.
  ['roomy', 20, 2000, 10, 30, 10],
  // 240 s across 1000 px: a bar is about 8 px, so bars are numbered every 8th and beats left out.
  ['crowded', 240, 1000, 120, 0, 16],
])('%s: bars, beats and numbers as the room allows', (_, seconds, width, bars, beats, labels) => {
  const marks = gridMarks(steady(seconds), 0, seconds, width);
  expect(marks.bars).toHaveLength(bars);
  expect(marks.beats).toHaveLength(beats);
  expect(marks.labels).toHaveLength(labels);
  expect(marks.labels[0]).toEqual({ x: 0, bar: 1 });
});

test('only what is in view is marked, at its place in the view', () => {
  const marks = gridMarks(steady(20), 4, 4, 400);
  expect(marks.bars).toEqual([0, 200, 400]);
  expect(marks.labels.map((label) => label.bar)).toEqual([3, 4, 5]);
});
