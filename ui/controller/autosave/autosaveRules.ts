import type { BoardIdentity } from '../../boards/libraryRecords';
import { failureMessage } from '../../lib/failure';
import { workScore } from '../derived';
import type { AppState } from '../state';
import { AUTOSAVE_THRESHOLD } from '../../model/types';
import type { RestorableDraft } from './validateDraft';

export const AUTOSAVE_DELAY_MS = 900;
/**
 * Before a flush the host asked for, input must have been quiet this long (keys typed just
 * before closing may still be on their way), waiting at most the bound: the host closes anyway
 * 2 s after asking, and the write needs the rest.
 */
export const FLUSH_INPUT_QUIET_MS = 250;
export const FLUSH_INPUT_WAIT_MS = 1000;

export const ARMED_STATUS =
  'Auto-save is now armed. Shotmark will keep restoring this storyboard draft.';
export const RESTORE_FAILED = 'Shotmark could not restore the saved storyboard draft.';
export const AUTOSAVE_FAILED = 'Shotmark could not auto-save this storyboard draft.';
/** The board open last has no usable song: it stays in the library, never deleted. */
export const RESTORE_REFUSED =
  'Shotmark could not restore the board that was open last: its song is missing or damaged. The board stays in your board list.';
/** A draft of an earlier version that cannot become a board: its record is left as it was. */
export const DRAFT_UNUSABLE =
  'Shotmark could not restore the saved storyboard draft: its song is missing or damaged. The draft is kept in local storage as it was.';

/** Whether a failed write was refused for lack of room (the quota or the disk). */
export function isDiskFull(error: unknown): boolean {
  if (!(error instanceof Error)) return false;
  return (
    error.name === 'QuotaExceededError' ||
    /quota|no space left|disk is full|disk full/i.test(error.message)
  );
}

/** The banner after a failed save: the full-disk sentence, or the failure's own message. */
export function saveFailedText(error: unknown, title: string, fallback: string): string {
  if (isDiskFull(error)) return `Shotmark could not save ${title}: the disk is full.`;
  return failureMessage(error, fallback);
}

/** The status after a restore at start; it says how many damaged notes had to be left out. */
export function restoredStatus(fileName: string, restored: number, leftOut: number): string {
  if (leftOut === 0) return `Restored your last storyboard draft for ${fileName}.`;
  return leftOutStatus(restored, leftOut);
}

/** The status after opening a board from the library. */
export function openedStatus(title: string, restored: number, leftOut: number): string {
  if (leftOut === 0) return `Opened ${title}.`;
  return leftOutStatus(restored, leftOut);
}

function leftOutStatus(restored: number, leftOut: number): string {
  const damaged = leftOut === 1 ? '1 damaged note was' : `${leftOut} damaged notes were`;
  return `Restored ${restored} of ${restored + leftOut} notes; ${damaged} left out.`;
}

/** Arms auto-save once a loaded song has seen enough real work; otherwise the same state. */
export function armIfReady(state: AppState): AppState {
  if (!state.loadedAudio || state.autosaveArmed || workScore(state) < AUTOSAVE_THRESHOLD) {
    return state;
  }
  return { ...state, autosaveArmed: true, statusText: ARMED_STATUS };
}

/**
 * An opened board applied as one change. The editor reopens only for a selected cue that is
 * still a draft; the playhead starts at 0, paused. The theme and capture mode stay as the user
 * has them now (they are preferences, not part of a board). Loading state, the error banner,
 * the nuke and install state are left as they are.
 */
export function applyRestoredDraft(
  state: AppState,
  draft: RestorableDraft,
  objectUrl: string,
  identity: BoardIdentity,
  statusText: string,
): AppState {
  const selected = draft.markers.find((marker) => marker.id === draft.selectedMarkerId);
  return {
    ...state,
    board: identity,
    loadedAudio: {
      duration: draft.project.duration,
      fileName: draft.project.fileName,
      fileSize: draft.project.fileSize,
      peaks: draft.project.peaks,
      objectUrl,
      sourceBlob: draft.audioBlob,
      finePeaks: draft.project.finePeaks ?? null,
      ...(draft.audioId !== null ? { songId: draft.audioId } : {}),
    },
    markers: draft.markers,
    lyricLines: draft.lyricLines ?? [],
    isLyricsDialogOpen: false,
    beatGrid: draft.beatGrid ?? null,
    beatSearch: null,
    selectedMarkerId: draft.selectedMarkerId,
    editingMarkerId: selected?.isDraft ? selected.id : null,
    interactionScore: draft.interactionScore,
    autosaveArmed: draft.autosaveArmed,
    savedAt: draft.savedAt,
    currentTime: 0,
    isPlaying: false,
    view: null,
    isLoadingAudio: false,
    statusText,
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
    a.lyricLines === b.lyricLines &&
    a.beatGrid === b.beatGrid &&
    a.loadedAudio === b.loadedAudio &&
    a.selectedMarkerId === b.selectedMarkerId &&
    a.theme === b.theme
  );
}
