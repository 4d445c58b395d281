import { describe, expect, it } from 'vitest';
import { fMeasure } from './fMeasure';

const grid = (from: number, step: number, count: number) =>
  Array.from({ length: count }, (_, i) => from + i * step);

describe('fMeasure', () => {
  const annotated = grid(5, 0.5, 20);
  it.each<[string, number[], number]>([
    ['the same beats', annotated, 1],
    ['every beat 60 ms late, within the tolerance', annotated.map((t) => t + 0.06), 1],
    ['every beat 80 ms late, outside it', annotated.map((t) => t + 0.08), 0],
    ['every other beat (half the tempo)', annotated.filter((_, i) => i % 2 === 0), 2 / 3],
    ['twice the tempo', grid(5, 0.25, 40), 2 / 3],
    ['the off-beats', annotated.map((t) => t + 0.25), 0],
    ['nothing found', [], 0],
  ])('%s', (_, found, want) => {
    expect(fMeasure(found, annotated)).toBeCloseTo(want, 6);
  });

  it('matches each annotation at most once', () => {
    // Two found beats around one annotation: one hit, one false alarm.
    expect(fMeasure([5, 5.02], [5])).toBeCloseTo(2 / 3, 6);
  });

  it('leaves out the first 5 s of both lists', () => {
    const early = grid(0, 0.5, 10);
    expect(fMeasure([...early.map((t) => t + 0.2), ...annotated], [...early, ...annotated])).toBe(
      1,
    );
    expect(fMeasure([1, 2, 3], [1.5, 2.5])).toBe(1);
  });
});
