import type { AppState } from '../state';
import {
  centreView,
  followPlayhead,
  fullView,
  isWholeSong,
  scrollView,
  zoomView,
  type TimeView,
} from '../../workspace/timeView';

export { ZOOM_STEP } from '../../workspace/timeView';

// The state side of zooming and scrolling the work area. Every operation takes the area's
// width, which sets the deepest zoom (5 ms a pixel), and keeps the view inside the song.

function durationOf(state: AppState): number {
  return state.loadedAudio?.duration ?? 0;
}

/** The view shown now: the stored one, or the whole song. */
export function currentView(state: AppState): TimeView {
  return state.view ?? fullView(durationOf(state));
}

/** The state with `view`; the whole song is stored as null, and an unchanged view changes nothing. */
function withView(state: AppState, view: TimeView): AppState {
  const next = isWholeSong(view, durationOf(state)) ? null : view;
  const old = state.view;
  if (next === old) return state;
  if (next !== null && old !== null && next.start === old.start && next.span === old.span) {
    return state;
  }
  return { ...state, view: next };
}

/** Zooms by `factor` (above 1 zooms in) around the song time `anchor`, which stays put. */
export function zoomAround(state: AppState, factor: number, anchor: number, width: number) {
  const duration = durationOf(state);
  if (!(duration > 0)) return state;
  return withView(state, zoomView(currentView(state), factor, anchor, duration, width));
}

/**
 * A zoom step of the keys and the "+" and "−" buttons: around the playhead while it is in view,
 * else around the middle of the view.
 */
export function zoomStep(state: AppState, factor: number, playhead: number, width: number) {
  const view = currentView(state);
  const inView = playhead >= view.start && playhead <= view.start + view.span;
  return zoomAround(state, factor, inView ? playhead : view.start + view.span / 2, width);
}

/** Scrolls by `seconds` by hand, which stops the view following the playhead until the next play. */
export function scrollBy(state: AppState, seconds: number, width: number): AppState {
  const duration = durationOf(state);
  if (!(duration > 0)) return state;
  const next = withView(state, scrollView(currentView(state), seconds, duration, width));
  return next.viewFollowsPlayhead ? { ...next, viewFollowsPlayhead: false } : next;
}

/** Centres the view on a song time by hand (the overview), which stops the following too. */
export function showAround(state: AppState, time: number, width: number): AppState {
  const duration = durationOf(state);
  if (!(duration > 0)) return state;
  const next = withView(state, centreView(currentView(state), time, duration, width));
  return next.viewFollowsPlayhead ? { ...next, viewFollowsPlayhead: false } : next;
}

/** Shows the whole song. */
export function showWholeSong(state: AppState): AppState {
  return state.view === null ? state : { ...state, view: null };
}

/** Playback begins: the view follows the playhead again. */
export function followFromNow(state: AppState): AppState {
  return state.viewFollowsPlayhead ? state : { ...state, viewFollowsPlayhead: true };
}

/**
 * The view after the playhead moved to `time`: while playing and following, it turns the page
 * when the playhead leaves it; otherwise it stays.
 */
export function followTime(state: AppState, time: number, width: number): AppState {
  if (!state.isPlaying || !state.viewFollowsPlayhead || state.view === null) return state;
  const duration = durationOf(state);
  return withView(state, followPlayhead(state.view, time, duration, width));
}

/** The view showing `time`: centred on it when it lies outside (a cue chosen in the list). */
export function revealTime(state: AppState, time: number, width: number): AppState {
  const view = state.view;
  if (view === null || (time >= view.start && time <= view.start + view.span)) return state;
  return withView(state, centreView(view, time, durationOf(state), width));
}
