import type { ClickMode, LoadedAudio, Marker, Theme } from '../model/types';
import type { TimeView } from '../workspace/timeView';
import { WELCOME_STATUS } from '../model/types';

/** The deferred install prompt the web engine offers (beforeinstallprompt). */
export interface InstallPromptEvent extends Event {
  prompt(): Promise<void>;
  readonly userChoice: Promise<{ outcome: 'accepted' | 'dismissed'; platform?: string }>;
}

/** Where the open editor of a note is: on its card, or in its row of the Notes list. */
export type EditingPlace = 'card' | 'list';

/** Everything the storyboard controller owns. Replaced, never edited in place. */
export interface AppState {
  theme: Theme;
  clickMode: ClickMode;
  loadedAudio: LoadedAudio | null;
  markers: Marker[];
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
  /** A newly chosen song waiting for the answer to "Replace the song?". */
  pendingReplace: { fileName: string } | null;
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
    markers: [],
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
    pendingReplace: null,
    installPrompt: null,
    isInstalled,
    savedAt: null,
    statusText: WELCOME_STATUS,
    errorText: null,
  };
}
