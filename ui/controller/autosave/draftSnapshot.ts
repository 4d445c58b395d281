import type { AppState } from '../state';
import type { ClickMode, Marker, Theme } from '../../model/types';

/** The song's description stored next to its bytes. */
export interface ProjectInfo {
  duration: number;
  fileName: string;
  fileSize: number;
  peaks: number[];
}

/** The record stored under the draft key: the whole storyboard, the song file included. */
export interface DraftSnapshot {
  autosaveArmed: boolean;
  audioBlob: Blob;
  clickMode: ClickMode;
  interactionScore: number;
  markers: Marker[];
  project: ProjectInfo;
  savedAt: number;
  selectedMarkerId: string | null;
  theme: Theme;
}

export function buildSnapshot(state: AppState, now: number): DraftSnapshot {
  const audio = state.loadedAudio;
  if (!audio) throw new Error('No song is loaded.');
  return {
    autosaveArmed: state.autosaveArmed,
    audioBlob: audio.sourceBlob,
    clickMode: state.clickMode,
    interactionScore: state.interactionScore,
    markers: state.markers,
    project: {
      duration: audio.duration,
      fileName: audio.fileName,
      fileSize: audio.fileSize,
      peaks: audio.peaks,
    },
    savedAt: now,
    selectedMarkerId: state.selectedMarkerId,
    theme: state.theme,
  };
}
