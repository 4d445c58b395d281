import { failureMessage } from '../../lib/failure';
import type { AppState } from '../state';
import type { ClickMode, LoadedAudio, Theme } from '../../model/types';
import { WELCOME_STATUS } from '../../model/types';

export const LOAD_FAILED = 'Shotmark could not read that audio file.';
export const STATUS_QUICK_MODE =
  'QuickNote is active. Tap once to drop a cue and start typing right away.';
export const STATUS_PLAY_MODE =
  'Play mode is active. Type your note and press Enter to lock it in at that timestamp.';

/** A file is being decoded. */
export function beginLoad(state: AppState, fileName: string): AppState {
  return {
    ...state,
    isLoadingAudio: true,
    errorText: null,
    statusText: `Decoding ${fileName}...`,
  };
}

/** Installs a freshly decoded song in one step: the storyboard starts over around it. */
export function installLoadedAudio(state: AppState, audio: LoadedAudio): AppState {
  return {
    ...state,
    loadedAudio: audio,
    markers: [],
    selectedMarkerId: null,
    editingMarkerId: null,
    view: null,
    currentTime: 0,
    isPlaying: false,
    interactionScore: 4,
    autosaveArmed: false,
    savedAt: null,
    isLoadingAudio: false,
    statusText: `Loaded ${audio.fileName}. Tap the waveform to start dropping scene cues.`,
  };
}

/** The decode failed: report it and leave everything else, a loaded song included, as it was. */
export function failLoad(state: AppState, error: unknown): AppState {
  return {
    ...state,
    isLoadingAudio: false,
    errorText: failureMessage(error, LOAD_FAILED),
    statusText: WELCOME_STATUS,
  };
}

export function onThemeChange(state: AppState, theme: Theme): AppState {
  return state.theme === theme ? state : { ...state, theme };
}

/** Also sets the sentence when the mode is already the current one; cues are not touched. */
export function onClickModeChange(state: AppState, mode: ClickMode): AppState {
  return {
    ...state,
    clickMode: mode,
    statusText: mode === 'quick' ? STATUS_QUICK_MODE : STATUS_PLAY_MODE,
  };
}
