import type { ClickMode, LoadedAudio, Marker, Theme } from '../model/types';
import type { TimeView } from '../workspace/timeView';
import type { BoardCard, BoardIdentity } from '../boards/libraryRecords';
import type { BeatGrid } from '../music/beat/beatGrid';
import type { GridStep } from '../music/grid/snap';
import { WELCOME_STATUS } from '../model/types';

/** The deferred install prompt the web engine offers (beforeinstallprompt). */
export interface InstallPromptEvent extends Event {
  prompt(): Promise<void>;
  readonly userChoice: Promise<{ outcome: 'accepted' | 'dismissed'; platform?: string }>;
}

/** Where the open editor of a note is: on its card, or in its row of the Notes list. */
export type EditingPlace = 'card' | 'list';

/** A board file whose id is already in the library, waiting for "Replace" or "Keep both". */
export interface BoardConflict {
  fileName: string;
  title: string;
}

/** The board library as the start panel shows it. */
export interface LibraryView {
  /** The boards' cards, most recently edited first; null until first read. */
  cards: BoardCard[] | null;
  /** Bytes the library's songs take on disk; null until known. */
  songBytes: number | null;
  /** The board whose deletion waits for the answer. */
  pendingDelete: BoardCard | null;
  /** A board file waiting for the answer to "Replace" or "Keep both". */
  pendingConflict: BoardConflict | null;
  /** Why nothing can be saved here (a read-only data folder), shown instead of save failures. */
  storageNotice: string | null;
}

export const EMPTY_LIBRARY: LibraryView = {
  cards: null,
  songBytes: null,
  pendingDelete: null,
  pendingConflict: null,
  storageNotice: null,
};

/** Everything the storyboard controller owns. Replaced, never edited in place. */
export interface AppState {
  theme: Theme;
  clickMode: ClickMode;
  loadedAudio: LoadedAudio | null;
  /** The library board the song and notes belong to; null on the start panel. */
  board: BoardIdentity | null;
  library: LibraryView;
  markers: Marker[];
  /** Lyric lines waiting to be placed: M while the song plays plants the first at the playhead. */
  lyricLines: string[];
  /** "Paste lyrics…" is open. */
  isLyricsDialogOpen: boolean;
  /** The song's beats and bars, found or set by hand; part of the board. */
  beatGrid: BeatGrid | null;
  /** The beat is being found: the share done (0..1); null otherwise. */
  beatSearch: number | null;
  /** The grid is drawn and snapped to (G, "Grid"); remembered as a preference. */
  isGridShown: boolean;
  /** What a snapped time lands on; remembered as a preference. */
  gridStep: GridStep;
  /** "Set tempo and meter…" is open. */
  isTempoDialogOpen: boolean;
  selectedMarkerId: string | null;
  editingMarkerId: string | null;
  /** Where `editingMarkerId`'s editor is; the other place shows the note as text. */
  editingPlace: EditingPlace;
  /** The Notes list beside the work area is shown (remembered as a preference). */
  isNotesListOpen: boolean;
  currentTime: number;
  isPlaying: boolean;
  /** The span of the song the work area shows; null shows the whole song. */
  view: TimeView | null;
  /** While playing, the view turns the page with the playhead; scrolling by hand stops it. */
  viewFollowsPlayhead: boolean;
  isLoadingAudio: boolean;
  interactionScore: number;
  autosaveArmed: boolean;
  isAutosaving: boolean;
  isNukeConfirmOpen: boolean;
  isNuking: boolean;
  installPrompt: InstallPromptEvent | null;
  isInstalled: boolean;
  savedAt: number | null;
  statusText: string;
  errorText: string | null;
}

export function initialState(theme: Theme, clickMode: ClickMode, isInstalled: boolean): AppState {
  return {
    theme,
    clickMode,
    loadedAudio: null,
    board: null,
    library: EMPTY_LIBRARY,
    markers: [],
    lyricLines: [],
    isLyricsDialogOpen: false,
    beatGrid: null,
    beatSearch: null,
    isGridShown: true,
    gridStep: 'beat',
    isTempoDialogOpen: false,
    selectedMarkerId: null,
    editingMarkerId: null,
    editingPlace: 'card',
    isNotesListOpen: false,
    currentTime: 0,
    isPlaying: false,
    view: null,
    viewFollowsPlayhead: true,
    isLoadingAudio: false,
    interactionScore: 0,
    autosaveArmed: false,
    isAutosaving: false,
    isNukeConfirmOpen: false,
    isNuking: false,
    installPrompt: null,
    isInstalled,
    savedAt: null,
    statusText: WELCOME_STATUS,
    errorText: null,
  };
}
