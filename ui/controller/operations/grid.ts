import { snapTime, usableGrid, type GridStep } from '../../music/grid/snap';
import type { AppState } from '../state';

/** G or "Grid": the grid is shown and snapped to, or hidden and not. */
export function toggleGrid(state: AppState): AppState {
  return { ...state, isGridShown: !state.isGridShown };
}

export function setGridStep(state: AppState, step: GridStep): AppState {
  return state.gridStep === step ? state : { ...state, gridStep: step };
}

/** Whether times land on the grid now: it is shown, found steady (or set), and Alt is not held. */
export function snapsToGrid(state: AppState, free: boolean): boolean {
  return !free && state.isGridShown && usableGrid(state.beatGrid);
}

/** A time as a click, M or a dot drag places it: on the nearest grid point when snapping. */
export function placedTime(state: AppState, time: number, free: boolean): number {
  if (!snapsToGrid(state, free) || state.beatGrid === null) return time;
  const duration = state.loadedAudio?.duration ?? Infinity;
  return Math.min(duration, Math.max(0, snapTime(state.beatGrid, state.gridStep, time)));
}

/** A fraction of the song as the band reports it, placed the same way. */
export function placedFraction(state: AppState, fraction: number, free: boolean): number {
  const duration = state.loadedAudio?.duration ?? 0;
  if (duration <= 0 || !snapsToGrid(state, free)) return fraction;
  return placedTime(state, fraction * duration, free) / duration;
}
