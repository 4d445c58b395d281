import type { ClickMode, LoadedAudio, Marker, Theme } from '../model/types';
import { WELCOME_STATUS } from '../model/types';

/** The deferred install prompt the web engine offers (beforeinstallprompt). */
export interface InstallPromptEvent extends Event {
  prompt(): Promise<void>;
  readonly userChoice: Promise<{ outcome: 'accepted' | 'dismissed'; platform?: string }>;
}

/** Everything the storyboard controller owns. Replaced, never edited in place. */
export interface AppState {
  theme: Theme;
  clickMode: ClickMode;
  loadedAudio: LoadedAudio | null;
  markers: Marker[];
  selectedMarkerId: string | null;
  editingMarkerId: string | null;
  currentTime: number;
  isPlaying: boolean;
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
    currentTime: 0,
    isPlaying: false,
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
