import type { AppState } from '../state';

/** Adds interaction points; they only serve to arm auto-save. */
export function bumpScore(state: AppState, points: number): AppState {
  return { ...state, interactionScore: state.interactionScore + points };
}
