import { formatClock } from '../../lib/clock';
import type { BeatGrid } from '../../music/beat/beatGrid';
import {
  barOneAt,
  barsToFill,
  doubleTempo,
  halveTempo,
  neighbourPoint,
  shiftGrid,
  steadyGrid,
} from '../../music/grid/corrections';
import { snapTime, usableGrid, type GridStep } from '../../music/grid/snap';
import { sortByTime } from '../../model/sortByTime';
import type { Marker } from '../../model/types';
import type { OperationEnv } from '../env';
import type { AppState } from '../state';
import { bumpScore } from './score';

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

/** A grid fix the user asked for: ×2, ÷2, a shift, or where bar 1 starts. */
export type GridFix =
  | { kind: 'double' }
  | { kind: 'halve' }
  | { kind: 'shift'; seconds: number }
  | { kind: 'barOne'; time?: number }
  | { kind: 'set'; bpm: number; beatsPerBar: number; anchor: number };

function fixedGrid(state: AppState, fix: GridFix): BeatGrid | null {
  const grid = state.beatGrid;
  if (fix.kind === 'set') {
    const duration = state.loadedAudio?.duration ?? 0;
    const valid = fix.bpm >= 20 && fix.bpm <= 400 && fix.beatsPerBar >= 1 && duration > 0;
    return valid ? steadyGrid(fix.bpm, fix.beatsPerBar, Math.max(0, fix.anchor), duration) : null;
  }
  if (grid === null || grid.beats.length < 2) return null;
  switch (fix.kind) {
    case 'double':
      return doubleTempo(grid);
    case 'halve':
      return halveTempo(grid);
    case 'shift':
      return shiftGrid(grid, fix.seconds);
    case 'barOne': {
      const time = fix.time ?? state.markers.find((m) => m.id === state.selectedMarkerId)?.time;
      return time === undefined ? null : barOneAt(grid, time);
    }
  }
}

const FIX_STATUS: Record<GridFix['kind'], string> = {
  double: 'The beat grid is twice as fast now.',
  halve: 'The beat grid is half as fast now.',
  shift: 'The beat grid moved.',
  barOne: 'Bar 1 starts at that beat now.',
  set: 'The beat grid is set.',
};

/** Applies a fix to the grid at once; each is one undo step (see the board's history). */
export function correctGrid(state: AppState, fix: GridFix): AppState {
  const grid = fixedGrid(state, fix);
  if (grid === null) {
    const statusText =
      fix.kind === 'barOne'
        ? 'Select a cue on the beat where bar 1 starts.'
        : fix.kind === 'set'
          ? 'A tempo from 20 to 400 BPM and at least one beat a bar set the grid.'
          : state.statusText;
    return { ...state, statusText };
  }
  if (fix.kind === 'set') {
    const bpm = Math.round(fix.bpm * 10) / 10;
    const statusText = `The beat grid is set: ${bpm} BPM, ${grid.beatsPerBar}/4.`;
    return { ...state, beatGrid: grid, statusText };
  }
  const moved =
    fix.kind === 'shift'
      ? ` (${fix.seconds > 0 ? '+' : ''}${Math.round(fix.seconds * 1000)} ms)`
      : '';
  return { ...state, beatGrid: grid, statusText: `${FIX_STATUS[fix.kind].slice(0, -1)}${moved}.` };
}

/**
 * "Cue every N bars": confirmed empty cues on every N-th bar start from the selected cue (or the
 * song's start) to the end, skipping bars that have a cue within a quarter beat. One change of
 * the cue list, so one undo step.
 */
export function fillBars(state: AppState, every: number, env: OperationEnv): AppState {
  const grid = state.beatGrid;
  const audio = state.loadedAudio;
  if (!usableGrid(grid) || audio === null) return state;
  const from = state.markers.find((m) => m.id === state.selectedMarkerId)?.time ?? 0;
  const bars = barsToFill(
    grid,
    every,
    from,
    state.markers.map((m) => m.time),
  ).filter((time) => time <= audio.duration);
  const bars1 = every === 1 ? 'every bar' : `every ${every} bars`;
  if (bars.length === 0) return { ...state, statusText: 'Every bar asked for has a cue already.' };
  const now = env.now();
  const added: Marker[] = bars.map((time) => ({
    id: env.newId(),
    time,
    note: '',
    tone: 'neutral',
    isDraft: false,
    createdAt: now,
  }));
  const count = added.length === 1 ? '1 cue' : `${added.length} cues`;
  return {
    ...bumpScore(state, 5),
    markers: sortByTime([...state.markers, ...added]),
    statusText: `Planted ${count}, one on ${bars1}.`,
  };
}

/** Alt+← / Alt+→: the selected cue moves to the grid point before or after it. */
export function moveByGridStep(state: AppState, direction: 1 | -1): AppState {
  const grid = state.beatGrid;
  const cue = state.markers.find((m) => m.id === state.selectedMarkerId);
  if (!usableGrid(grid) || cue === undefined || state.loadedAudio === null) return state;
  const time = neighbourPoint(grid, state.gridStep, cue.time, direction);
  if (time === null || time > state.loadedAudio.duration) return state;
  const markers = sortByTime(state.markers.map((m) => (m.id === cue.id ? { ...m, time } : m)));
  return { ...state, markers, currentTime: time, statusText: `Cue moved to ${formatClock(time)}.` };
}
