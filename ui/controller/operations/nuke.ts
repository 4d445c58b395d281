import type { AppState } from '../state';

// The nuke removes every cue and leaves the song. The controller drives its two timers:
// NUKE_CLEAR_MS after the confirmation the cues go, NUKE_SETTLE_MS later the animation ends.

export const NUKE_CLEAR_MS = 260;
export const NUKE_SETTLE_MS = 420;
export const STATUS_NUKED = 'Notes nuked. Audio left intact and ready to keep playing.';

export function requestNuke(state: AppState): AppState {
  if (state.markers.length === 0 || state.isNuking || state.isNukeConfirmOpen) return state;
  return { ...state, isNukeConfirmOpen: true };
}

export function cancelNuke(state: AppState): AppState {
  if (state.isNuking || !state.isNukeConfirmOpen) return state;
  return { ...state, isNukeConfirmOpen: false };
}

/** Escape closes the dialog. */
export function closeNukeDialog(state: AppState): AppState {
  return state.isNukeConfirmOpen ? { ...state, isNukeConfirmOpen: false } : state;
}

/** True when a confirmation would start the nuke (else it only closes the dialog). */
export function canStartNuke(state: AppState): boolean {
  return state.markers.length > 0 && !state.isNuking;
}

/** Detonate: closes the dialog and, when there is something to remove, starts the animation. */
export function confirmNuke(state: AppState): AppState {
  if (!canStartNuke(state)) return closeNukeDialog(state);
  return { ...state, isNukeConfirmOpen: false, isNuking: true, errorText: null };
}

/** First timer: the cues, the selection and the editor go. */
export function clearNukedNotes(state: AppState): AppState {
  return {
    ...state,
    markers: [],
    selectedMarkerId: null,
    editingMarkerId: null,
    statusText: STATUS_NUKED,
  };
}

/** Second timer: the animation is over. */
export function finishNuke(state: AppState): AppState {
  return state.isNuking ? { ...state, isNuking: false } : state;
}
