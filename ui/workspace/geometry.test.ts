import { describe, expect, it } from 'vitest';
import { barCount, barRects, bandGeometry, onPixelGrid, playheadX } from './geometry';
import { downsamplePeaks } from '../audio/peaks';

describe('bandGeometry', () => {
  it.each([
    // height, band height, band top, centre
    [600, 96, 252, 300],
    [400, 68, 166, 200],
    [300, 68, 120, 154],
    [800, 108, 346, 400],
    [100, 68, 120, 154], // too low: the top stays at 120 whatever the bounds say
  ])('an area %i px high has a band of %d at %d centred on %d', (height, bandH, top, centre) => {
    const band = bandGeometry(height);
    expect([band.bandHeight, band.bandTop, band.centerY]).toEqual([bandH, top, centre]);
  });

  it.each([
    // height, playhead from, playhead to, label top
    [800, 328, 472, 300],
    [300, 102, 206, 74],
    [0, 102, -12, 74],
  ])('an area %i px high runs the playhead from %d to %d, label at %d', (h, from, to, label) => {
    const band = bandGeometry(h);
    expect([band.playheadTop, band.playheadBottom, band.labelTop]).toEqual([from, to, label]);
  });
});

describe('bars', () => {
  const band = bandGeometry(800);
  const peaks = Array.from({ length: 2400 }, (_, i) => 0.05 + (i % 10) / 10);

  it('draws 375 bars of 2.176 px in 3.2 px slots with radius 1.6 at 1200 px', () => {
    expect(barCount(1200)).toBe(375);
    const rects = barRects(downsamplePeaks(peaks, barCount(1200)), 1200, band);
    expect(rects).toHaveLength(375);
    expect(rects[1]!.x).toBeCloseTo(3.2 + 0.48, 9);
    expect(rects[1]!.width).toBeCloseTo(2.176, 9);
    expect(rects[1]!.radius).toBeCloseTo(1.6, 9);
    expect(rects.filter((r) => r.strong).map((r) => rects.indexOf(r))).toEqual(
      Array.from({ length: 47 }, (_, i) => i * 8),
    );
  });

  it('draws at least 180 bars on narrow areas', () => {
    expect(barCount(500)).toBe(180);
    expect(barRects(downsamplePeaks(peaks, barCount(500)), 500, band)).toHaveLength(180);
  });

  it('draws fewer, wider bars when there are fewer peaks than the bar count', () => {
    const rects = barRects([0.5, 0.05, 2], 1200, band);
    expect(rects.map((r) => [r.x, r.width, r.radius])).toEqual([
      [60, 272, 2],
      [460, 272, 2],
      [860, 272, 2],
    ]);
  });

  const FULL = 108 * 0.92;
  it.each([
    ['the floor', 0.05, 8],
    ['a mid peak', 0.5, 0.5 * FULL],
    ['full scale', 1, FULL],
    ['a peak above 1', 2, FULL],
    ['+Infinity', Infinity, FULL],
    ['-Infinity', -Infinity, FULL],
    ['NaN', NaN, FULL],
  ])('draws %s (%d) as a bar %d px high, centred on the band', (_name, peak, height) => {
    // Alone and among ordinary peaks: a bad value spoils neither its own bar nor its neighbours.
    for (const values of [[peak], [0.5, peak, 0.5]]) {
      const rects = barRects(values, 1200, band);
      const bar = rects[values.length === 1 ? 0 : 1]!;
      expect(bar.height).toBeCloseTo(height, 9);
      expect(bar.y + bar.height / 2).toBeCloseTo(400, 9);
      for (const r of rects) {
        expect([r.x, r.y, r.width, r.height, r.radius].every(Number.isFinite)).toBe(true);
      }
    }
  });

  it('keeps bars at least 1.2 px wide', () => {
    expect(barRects(new Array(1000).fill(0.5), 1000, band)[0]!.width).toBe(1.2);
  });
});

describe('onPixelGrid', () => {
  it.each([
    // x, device pixels per CSS px, nearest whole device pixel
    [300.4, 1, 300],
    [300.6, 1, 301],
    [300.3, 2, 300.5],
    [300.2, 1.25, 300],
    [300.5, 1.25, 300.8],
    // A ratio that is no ratio counts as 1.
    [300.6, 0, 301],
    [300.6, Number.NaN, 301],
  ])('%d at %d device pixels per px is %d', (x, ratio, snapped) => {
    expect(onPixelGrid(x, ratio)).toBeCloseTo(snapped, 9);
  });
});

describe('playheadX', () => {
  it.each([
    [30, 120, 1200, 300],
    [130, 120, 1200, 1300],
    [5, 0, 1200, 0],
  ])('%d s of %d s over %d px is %d', (t, d, w, x) => {
    expect(playheadX(t, d, w)).toBeCloseTo(x, 9);
  });
});
