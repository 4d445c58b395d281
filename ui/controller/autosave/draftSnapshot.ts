import type { AppState } from '../state';
import type { ClickMode, Marker, Theme } from '../../model/types';

/** The song's description stored next to its bytes. */
export interface ProjectInfo {
  duration: number;
  fileName: string;
  fileSize: number;
  peaks: number[];
}

/** The whole storyboard as a draft holds it, the song file included. */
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

/**
 * The record stored under the draft key: the storyboard without the song's bytes, which live in
 * a record of their own (written once per song), named here by `audioId`. So a save after a note
 * edit writes the notes, not the song again. Drafts stored before the split hold the song in
 * `audioBlob` instead and carry no `audioId`; they are still read.
 */
export type StoredDraftRecord = Omit<DraftSnapshot, 'audioBlob'> & { audioId: string };

/** The record holding a draft's song. */
export interface StoredAudioRecord {
  audioBlob: Blob;
  fileName: string;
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
