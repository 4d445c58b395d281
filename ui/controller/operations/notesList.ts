import type { AppState } from '../state';
import { onEditMarker, onStopEditingMarker } from './markers';

// The Notes list's own operations. Everything else the list does (select, type, confirm,
// delete) is the board's operation, with the board's points, statuses and undo.

/**
 * Opens the note's editor in its row of the list, as the card's editor opens (the note is
 * expanded and selected); the card shows the note as text meanwhile.
 */
export function editMarkerInList(state: AppState, id: string): AppState {
  const next = onEditMarker(state, id);
  return next === state ? state : { ...next, editingPlace: 'list' };
}

/** The note whose editor is open in the list, or null. */
export function listEditingId(state: AppState): string | null {
  return state.editingPlace === 'list' ? state.editingMarkerId : null;
}

/** The note whose editor is open on its card, or null (none while the list edits). */
export function cardEditingId(state: AppState): string | null {
  return state.editingPlace === 'list' ? null : state.editingMarkerId;
}

/**
 * Shows or hides the list. Hiding it while it edits a note closes that editor as losing focus
 * does (an empty draft goes away), since the editor goes with the list.
 */
export function toggleNotesList(state: AppState): AppState {
  if (!state.isNotesListOpen) return { ...state, isNotesListOpen: true };
  const editing = listEditingId(state);
  const closed = editing === null ? state : onStopEditingMarker(state, editing);
  return { ...closed, isNotesListOpen: false };
}
