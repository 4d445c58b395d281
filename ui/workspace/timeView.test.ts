import { describe, expect, it } from 'vitest';
import {
  centreView,
  fitView,
  followPlayhead,
  narrowestSpan,
  scrollView,
  timeToX,
  xToTime,
  zoomView,
} from './timeView';
import { viewWheelAction } from './viewWheel';
import { envelopeBars } from './viewBars';

describe('the time view', () => {
  it.each([
    // view, width, time → x
    [{ start: 0, span: 240 }, 2400, 120, 1200],
    [{ start: 100, span: 10 }, 1000, 105, 500],
    [{ start: 100, span: 10 }, 1000, 99, -100],
    // The deepest zoom: 5 ms a pixel.
    [{ start: 61, span: 5 }, 1000, 61.235, 47],
  ])('maps %j across %i px: %d s at %d px, and back', (view, width, time, x) => {
    expect(timeToX(time, view, width)).toBeCloseTo(x, 9);
    expect(xToTime(x, view, width)).toBeCloseTo(time, 9);
  });

  it.each([
    [
      'a span narrower than 5 ms a pixel widens to it',
      { start: 10, span: 1 },
      { start: 10, span: 5 },
    ],
    ['a span wider than the song is the song', { start: 10, span: 500 }, { start: 0, span: 240 }],
    ['a start before the song moves in', { start: -5, span: 20 }, { start: 0, span: 20 }],
    ['a span past the end moves back', { start: 230, span: 20 }, { start: 220, span: 20 }],
    [
      'no number is the whole song',
      { start: Number.NaN, span: Number.NaN },
      { start: 0, span: 240 },
    ],
  ])('%s', (_name, view, fitted) => {
    expect(fitView(view, 240, 1000)).toEqual(fitted);
  });

  it('zooms around an anchor that stays at the same x, down to 5 ms a pixel', () => {
    const whole = { start: 0, span: 240 };
    const zoomed = zoomView(whole, 4, 60, 240, 1000);
    expect(zoomed.span).toBe(60);
    expect(timeToX(60, zoomed, 1000)).toBeCloseTo(timeToX(60, whole, 1000), 9);
    let deep = zoomed;
    for (let i = 0; i < 20; i += 1) deep = zoomView(deep, 4, 61, 240, 1000);
    expect(deep.span).toBe(narrowestSpan(240, 1000));
    expect(deep.span / 1000).toBe(0.005);
    expect(zoomView(deep, 1e-9, 61, 240, 1000)).toEqual(whole);
  });

  it('scrolls and centres within the song', () => {
    const view = { start: 100, span: 20 };
    expect(scrollView(view, 30, 240, 1000)).toEqual({ start: 130, span: 20 });
    expect(scrollView(view, 500, 240, 1000)).toEqual({ start: 220, span: 20 });
    expect(centreView(view, 5, 240, 1000)).toEqual({ start: 0, span: 20 });
    expect(centreView(view, 150, 240, 1000)).toEqual({ start: 140, span: 20 });
  });

  it.each([
    ['inside the view: it stays', 110, { start: 100, span: 20 }],
    ['past its end: the next page starts at the playhead', 120, { start: 119.6, span: 20 }],
    ['before it (a seek back): the page that holds it', 30, { start: 29.6, span: 20 }],
    ['near the song end: the last page', 235, { start: 220, span: 20 }],
  ])('turns the page with the playhead: %s', (_name, time, turned) => {
    const next = followPlayhead({ start: 100, span: 20 }, time, 240, 1000);
    expect(next.start).toBeCloseTo(turned.start, 9);
    expect(next.span).toBe(turned.span);
  });
});

describe('wheels over the band', () => {
  const box = { left: 100, width: 1000 };
  const view = { start: 40, span: 20 };
  const wheel = (extra: Partial<WheelEvent>) =>
    viewWheelAction(
      {
        deltaX: 0,
        deltaY: 0,
        deltaMode: 0,
        ctrlKey: false,
        metaKey: false,
        shiftKey: false,
        clientX: 350,
        ...extra,
      },
      box,
      view,
    );

  it('zooms with Ctrl (or Cmd) around the time under the pointer, in by wheeling up', () => {
    const zoom = wheel({ ctrlKey: true, deltaY: -100 });
    expect(zoom).toEqual({ kind: 'zoom', factor: Math.exp(0.25), anchor: 45 });
    expect(wheel({ metaKey: true, deltaY: 100 })).toMatchObject({ factor: Math.exp(-0.25) });
    // A wheel in lines counts 16 px a line.
    expect(wheel({ ctrlKey: true, deltaY: -3, deltaMode: 1 })).toMatchObject({
      factor: Math.exp(0.12),
    });
  });

  it.each([
    ['Shift and a vertical wheel', { shiftKey: true, deltaY: 100 }, 2],
    ['a horizontal wheel', { deltaX: -50, deltaY: 10 }, -1],
    ['Shift and a horizontal wheel', { shiftKey: true, deltaX: 100 }, 2],
  ])('scrolls with %s by the pixels travelled', (_name, extra, seconds) => {
    expect(wheel(extra)).toEqual({ kind: 'scroll', seconds });
  });

  it('leaves a plain vertical wheel alone', () => {
    expect(wheel({ deltaY: 100 })).toBeNull();
  });
});

describe('bars of the span in view', () => {
  const peaks = Array.from({ length: 240 }, (_, i) => 0.05 + (i % 10) / 10);

  it('reduces the whole song as the band has always drawn it', () => {
    const bars = envelopeBars(peaks, { start: 0, span: 240 }, 240, 60);
    expect(bars).toHaveLength(60);
    expect(bars[0]).toBeCloseTo(0.35, 9);
  });

  it('spreads a few peaks over many bars when zoomed past the envelope, never inventing', () => {
    // 2 s of a 1-peak-per-second envelope over 8 bars: each bar shows the peak under its middle.
    const bars = envelopeBars(peaks, { start: 10, span: 2 }, 240, 8);
    expect(bars).toEqual([0.05, 0.05, 0.05, 0.05, peaks[11], peaks[11], peaks[11], peaks[11]]);
  });
});
