import { workScore } from '../derived';
import type { AppState } from '../state';
import { AUTOSAVE_THRESHOLD } from '../types';
import type { RestorableDraft } from './validateDraft';

export const AUTOSAVE_DELAY_MS = 900;

export const ARMED_STATUS =
  'Auto-save is now armed. Shotmark will keep restoring this storyboard draft.';
export const RESTORE_FAILED = 'Shotmark could not restore the saved storyboard draft.';
export const AUTOSAVE_FAILED = 'Shotmark could not auto-save this storyboard draft.';

/** Arms auto-save once a loaded song has seen enough real work; otherwise the same state. */
export function armIfReady(state: AppState): AppState {
  if (!state.loadedAudio || state.autosaveArmed || workScore(state) < AUTOSAVE_THRESHOLD) {
    return state;
  }
  return { ...state, autosaveArmed: true, statusText: ARMED_STATUS };
}

/**
 * The restored storyboard applied as one change. The editor reopens only for a selected cue that
 * is still a draft; the playhead starts at 0, paused. Loading state, the error banner, the nuke
 * and install state are left as they are.
 */
export function applyRestoredDraft(
  state: AppState,
  draft: RestorableDraft,
  objectUrl: string,
): AppState {
  const selected = draft.markers.find((marker) => marker.id === draft.selectedMarkerId);
  return {
    ...state,
    theme: draft.theme,
    clickMode: draft.clickMode,
    loadedAudio: {
      duration: draft.project.duration,
      fileName: draft.project.fileName,
      fileSize: draft.project.fileSize,
      peaks: draft.project.peaks,
      objectUrl,
      sourceBlob: draft.audioBlob,
    },
    markers: draft.markers,
    selectedMarkerId: draft.selectedMarkerId,
    editingMarkerId: selected?.isDraft ? selected.id : null,
    interactionScore: draft.interactionScore,
    autosaveArmed: draft.autosaveArmed,
    savedAt: draft.savedAt,
    currentTime: 0,
    isPlaying: false,
    statusText: `Restored your last storyboard draft for ${draft.project.fileName}.`,
  };
}

/**
 * Whether two states agree on every value whose change triggers a draft write, so a draft
 * written from one also holds the other's board.
 */
export function sameDraftTriggers(a: AppState, b: AppState): boolean {
  return (
    a.autosaveArmed === b.autosaveArmed &&
    a.clickMode === b.clickMode &&
    a.interactionScore === b.interactionScore &&
    a.markers === b.markers &&
    a.loadedAudio === b.loadedAudio &&
    a.selectedMarkerId === b.selectedMarkerId &&
    a.theme === b.theme
  );
}
