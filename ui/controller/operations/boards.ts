import type { BoardCard, BoardIdentity } from '../../boards/libraryRecords';
import type { LoadedAudio } from '../../model/types';
import { WELCOME_STATUS } from '../../model/types';
import type { AppState, BoardConflict } from '../state';
import { installLoadedAudio } from './loading';

export const BOARDS_STATUS = 'Your boards. Open one, or upload a song to start a new board.';

/** A new board around a freshly decoded song: the storyboard starts over, the library stays. */
export function startNewBoard(
  state: AppState,
  audio: LoadedAudio,
  identity: BoardIdentity,
): AppState {
  return {
    ...installLoadedAudio(state, audio),
    board: identity,
    lyricLines: [],
    beatGrid: null,
    beatSearch: null,
  };
}

/** Back to the start panel's list: the board is closed (it was saved first), the song goes. */
export function closeBoard(state: AppState): AppState {
  return {
    ...state,
    loadedAudio: null,
    board: null,
    markers: [],
    lyricLines: [],
    isLyricsDialogOpen: false,
    beatGrid: null,
    beatSearch: null,
    isTempoDialogOpen: false,
    selectedMarkerId: null,
    editingMarkerId: null,
    editingPlace: 'card',
    view: null,
    viewFollowsPlayhead: true,
    currentTime: 0,
    isPlaying: false,
    isLoadingAudio: false,
    interactionScore: 0,
    autosaveArmed: false,
    isAutosaving: false,
    isNukeConfirmOpen: false,
    savedAt: null,
    statusText: state.library.cards?.length ? BOARDS_STATUS : WELCOME_STATUS,
  };
}

export function showCards(state: AppState, cards: BoardCard[], songBytes: number | null): AppState {
  return { ...state, library: { ...state.library, cards, songBytes } };
}

export function askToDelete(state: AppState, card: BoardCard): AppState {
  return { ...state, library: { ...state.library, pendingDelete: card } };
}

export function closeDeleteDialog(state: AppState): AppState {
  if (state.library.pendingDelete === null) return state;
  return { ...state, library: { ...state.library, pendingDelete: null } };
}

export function askAboutConflict(state: AppState, conflict: BoardConflict): AppState {
  return { ...state, library: { ...state.library, pendingConflict: conflict } };
}

export function closeConflictDialog(state: AppState): AppState {
  if (state.library.pendingConflict === null) return state;
  return { ...state, library: { ...state.library, pendingConflict: null } };
}

/** The host says nothing can be saved here: the sentence is shown now and after every save. */
export function noteStorageUnavailable(state: AppState, text: string): AppState {
  return { ...state, errorText: text, library: { ...state.library, storageNotice: text } };
}

/** The size of the library on disk as the start panel shows it: "12.3 MB". */
export function formatBytes(bytes: number): string {
  if (bytes < 1000) return `${bytes} B`;
  const units = ['kB', 'MB', 'GB', 'TB'];
  let value = bytes / 1000;
  let unit = 0;
  while (value >= 1000 && unit < units.length - 1) {
    value /= 1000;
    unit += 1;
  }
  // Rounded first, so 99.96 MB shows as "100 MB", not "100.0 MB".
  const tenths = Math.round(value * 10) / 10;
  const shown = tenths >= 100 ? Math.round(value).toString() : tenths.toFixed(1);
  return `${shown} ${units[unit] ?? 'TB'}`;
}
