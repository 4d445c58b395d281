import { describe, expect, it } from 'vitest';
import { song } from '../../testing/fixtures';
import { initialState, type AppState } from '../state';
import {
  followFromNow,
  followTime,
  revealTime,
  scrollBy,
  showAround,
  showWholeSong,
  zoomAround,
  zoomStep,
} from './view';

const W = 1000;

/** A 240 s song loaded, nothing else changed. */
function loaded(extra: Partial<AppState> = {}): AppState {
  return { ...initialState('contrast', 'quick', false), loadedAudio: song(240), ...extra };
}

describe('the view in the state', () => {
  it('keeps the whole song as no view, and a zoom around a time', () => {
    const whole = loaded();
    expect(zoomAround(whole, 1, 60, W)).toBe(whole);
    const zoomed = zoomAround(whole, 4, 60, W);
    expect(zoomed.view).toEqual({ start: 45, span: 60 });
    expect(zoomAround(zoomed, 0.1, 60, W).view).toBeNull();
    expect(showWholeSong(zoomed).view).toBeNull();
    // Without a song nothing zooms.
    const empty = initialState('contrast', 'quick', false);
    expect(zoomAround(empty, 4, 60, W)).toBe(empty);
  });

  it('stops following the playhead when scrolled or moved by hand, until the next play', () => {
    const zoomed = { ...loaded({ isPlaying: true }), view: { start: 0, span: 20 } };
    const scrolled = scrollBy(zoomed, 10, W);
    expect(scrolled.view).toEqual({ start: 10, span: 20 });
    expect(scrolled.viewFollowsPlayhead).toBe(false);
    // Not following: the playhead leaves the view and the view stays.
    expect(followTime(scrolled, 50, W)).toBe(scrolled);
    expect(showAround(zoomed, 100, W)).toMatchObject({
      view: { start: 90, span: 20 },
      viewFollowsPlayhead: false,
    });
    const again = followFromNow(scrolled);
    expect(again.viewFollowsPlayhead).toBe(true);
    expect(followTime(again, 50, W).view!.start).toBeCloseTo(49.6, 9);
  });

  it('turns the page only while playing', () => {
    const paused = { ...loaded(), view: { start: 0, span: 20 } };
    expect(followTime(paused, 50, W)).toBe(paused);
    const playing = { ...paused, isPlaying: true };
    expect(followTime(playing, 10, W)).toBe(playing);
  });

  it('brings a time chosen elsewhere (the list) into view', () => {
    const zoomed = { ...loaded(), view: { start: 0, span: 20 } };
    expect(revealTime(zoomed, 10, W)).toBe(zoomed);
    expect(revealTime(zoomed, 100, W).view).toEqual({ start: 90, span: 20 });
    expect(revealTime(loaded(), 100, W).view).toBeNull();
  });
});

describe('zoom steps', () => {
  it('act around the playhead while it is in view, else around the middle of the view', () => {
    const zoomed = { ...loaded(), view: { start: 100, span: 40 } };
    expect(zoomStep(zoomed, 2, 110, W).view).toEqual({ start: 105, span: 20 });
    expect(zoomStep(zoomed, 2, 10, W).view).toEqual({ start: 110, span: 20 });
  });
});
