import { clamp } from '../lib/clamp';

/**
 * The span of the song the work area shows: from `start` seconds, `span` seconds wide. The band,
 * the dots, the cards, the gestures and the overview all map time to pixels through it.
 */
export interface TimeView {
  start: number;
  span: number;
}

/** The zoom of one press of the "+" and "−" buttons and keys: twice or half the detail. */
export const ZOOM_STEP = 2;

/** The deepest zoom: this many seconds per pixel of the area's width. */
export const FINEST_SECONDS_PER_PX = 0.005;

/** The whole song. */
export function fullView(duration: number): TimeView {
  return { start: 0, span: duration > 0 ? duration : 0 };
}

/** The x of a song time in an area `width` px wide (not clamped). */
export function timeToX(time: number, view: TimeView, width: number): number {
  return view.span > 0 ? ((time - view.start) / view.span) * width : 0;
}

/** The song time at x px of an area `width` px wide (not clamped). */
export function xToTime(x: number, view: TimeView, width: number): number {
  return width > 0 ? view.start + (x / width) * view.span : view.start;
}

/** The narrowest span the view may take in an area `width` px wide (never wider than the song). */
export function narrowestSpan(duration: number, width: number): number {
  return Math.min(duration, Math.max(width, 1) * FINEST_SECONDS_PER_PX);
}

/**
 * The view made valid for a song of `duration` in an area `width` px wide: its span between the
 * narrowest and the whole song, its start so that the span lies inside the song.
 */
export function fitView(view: TimeView, duration: number, width: number): TimeView {
  if (!(duration > 0)) return fullView(duration);
  const span = clamp(
    Number.isFinite(view.span) ? view.span : duration,
    narrowestSpan(duration, width),
    duration,
  );
  const start = clamp(Number.isFinite(view.start) ? view.start : 0, 0, duration - span);
  return start === view.start && span === view.span ? view : { start, span };
}

/** Whether the view shows the whole song. */
export function isWholeSong(view: TimeView, duration: number): boolean {
  return view.start <= 0 && view.span >= duration;
}

/**
 * The view zoomed by `factor` (above 1 zooms in) around the song time `anchor`, which stays at
 * the same x; then made valid.
 */
export function zoomView(
  view: TimeView,
  factor: number,
  anchor: number,
  duration: number,
  width: number,
): TimeView {
  if (!(factor > 0) || !Number.isFinite(factor)) return fitView(view, duration, width);
  const span = clamp(view.span / factor, narrowestSpan(duration, width), duration);
  const share = view.span > 0 ? (anchor - view.start) / view.span : 0;
  return fitView({ start: anchor - share * span, span }, duration, width);
}

/** The view moved by `seconds` (negative moves earlier); then made valid. */
export function scrollView(
  view: TimeView,
  seconds: number,
  duration: number,
  width: number,
): TimeView {
  return fitView({ start: view.start + seconds, span: view.span }, duration, width);
}

/** The view of the same span centred on `time`, as far as the song allows. */
export function centreView(view: TimeView, time: number, duration: number, width: number) {
  return fitView({ start: time - view.span / 2, span: view.span }, duration, width);
}

/**
 * While the song plays, the view turns the page when the playhead leaves it: the next span starts
 * where the playhead is (a little before it, so the playhead enters from the left edge). Inside
 * the view, or with the whole song shown, the view stays.
 */
export function followPlayhead(
  view: TimeView,
  time: number,
  duration: number,
  width: number,
): TimeView {
  if (isWholeSong(view, duration)) return view;
  if (time >= view.start && time < view.start + view.span) return view;
  return fitView({ start: time - view.span * 0.02, span: view.span }, duration, width);
}
