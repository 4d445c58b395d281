import type { AppState } from '../state';

// Choosing a new song clears the board. When the board holds notes, the controller first asks;
// the chosen file waits in the controller until the answer.

/** Whether loading a new song now would throw away cue notes. */
export function replaceNeedsConfirm(state: AppState): boolean {
  return state.loadedAudio !== null && state.markers.length > 0;
}

export function askToReplace(state: AppState, fileName: string): AppState {
  return { ...state, pendingReplace: { fileName } };
}

/** "Keep board", the backdrop or Escape: the question goes and nothing else changes. */
export function closeReplaceDialog(state: AppState): AppState {
  return state.pendingReplace === null ? state : { ...state, pendingReplace: null };
}
