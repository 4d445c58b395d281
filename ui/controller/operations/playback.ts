import { clamp } from '../../lib/clamp';
import { formatClock } from '../../lib/clock';
import type { AppState } from '../state';
import { bumpScore } from './score';
import { sortByTime } from '../../model/sortByTime';

// The state side of the transport and of re-timing a cue. The player, timers and the preview
// loop's bookkeeping live in the playback controller, which calls these.

export const PLAY_FAILED = 'Shotmark could not start audio playback.';
export const PREVIEW_FAILED = 'Shotmark could not preview that timeline point.';

/** clamp(time, 0, song duration); 0 without a song. */
export function clampToSong(state: AppState, time: number): number {
  return clamp(time, 0, state.loadedAudio?.duration ?? 0);
}

/** The playhead as shown; unchanged state when it is already there. */
export function withCurrentTime(state: AppState, time: number): AppState {
  return state.currentTime === time ? state : { ...state, currentTime: time };
}

export function playingStatus(state: AppState): AppState {
  if (!state.loadedAudio) return state;
  return { ...state, statusText: `Playing ${state.loadedAudio.fileName}.` };
}

export function pausedStatus(state: AppState, position: number): AppState {
  return { ...state, statusText: `Paused at ${formatClock(position)}.` };
}

/** The hold-Space jump's bookkeeping: one point and its sentence. */
export function jumpStatus(state: AppState, time: number): AppState {
  return {
    ...bumpScore(state, 1),
    statusText: `Previewing from ${formatClock(time)}. Release Space and tap it again to pause.`,
  };
}

export interface Retimed {
  state: AppState;
  time: number;
}

/**
 * Moves a cue to the fraction of the song and re-sorts the list (stably, so cues of equal time
 * keep their order). Gives back the new time even when no cue has the id; none without a song.
 * The cue's own fraction (its time / the duration) gives back its time exactly: a dot grabbed
 * and let go without moving keeps its time to the last digit.
 */
export function retimeMarker(state: AppState, id: string, fraction: number): Retimed | null {
  const audio = state.loadedAudio;
  if (!audio) return null;
  const cue = state.markers.find((m) => m.id === id);
  const time =
    cue !== undefined && cue.time / audio.duration === fraction
      ? cue.time
      : clamp(audio.duration * fraction, 0, audio.duration);
  if (cue === undefined) return { state, time };
  const moved = state.markers.map((m) => (m.id === id ? { ...m, time } : m));
  return { state: { ...state, markers: sortByTime(moved) }, time };
}

function selectIfPresent(state: AppState, id: string): AppState {
  return state.markers.some((m) => m.id === id) ? { ...state, selectedMarkerId: id } : state;
}

export function beginScrubState(state: AppState, id: string, time: number): AppState {
  return {
    ...bumpScore(selectIfPresent({ ...state, errorText: null }, id), 1),
    statusText: `Scrubbing cue from ${formatClock(time)}. Let go to stop audio.`,
  };
}

export function moveScrubState(state: AppState, id: string): AppState {
  return selectIfPresent({ ...state, errorText: null }, id);
}

export function endScrubState(state: AppState, id: string, time: number): AppState {
  return {
    ...bumpScore(selectIfPresent(state, id), 1),
    statusText: `Cue moved to ${formatClock(time)}. Audio stopped.`,
  };
}
