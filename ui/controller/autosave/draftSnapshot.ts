import type { AppState } from '../state';
import type { ClickMode, Marker, Theme } from '../../model/types';
import type { FinePeaks } from '../../music/finePeaks';
import type { BeatGrid } from '../../music/beat/beatGrid';

/** The song's description stored next to its bytes. */
export interface ProjectInfo {
  duration: number;
  fileName: string;
  fileSize: number;
  peaks: number[];
  /** The song's min/max pairs for zoomed drawing, once computed; stored beside the song. */
  finePeaks?: FinePeaks | null;
}

/** The whole storyboard as a draft holds it, the song file included. */
export interface DraftSnapshot {
  autosaveArmed: boolean;
  audioBlob: Blob;
  clickMode: ClickMode;
  interactionScore: number;
  markers: Marker[];
  /** Lyric lines still waiting to be placed; absent in drafts of earlier versions. */
  lyricLines?: string[];
  /** The song's beat grid, once found (or set by hand); absent in drafts of earlier versions. */
  beatGrid?: BeatGrid;
  project: ProjectInfo;
  savedAt: number;
  selectedMarkerId: string | null;
  theme: Theme;
}

/**
 * The record stored under the draft key: the storyboard without the song's bytes, which live in
 * a record of their own (written once per song), named here by `audioId`. So a save after a note
 * edit writes the notes, not the song again. Drafts stored before the split hold the song in
 * `audioBlob` instead and carry no `audioId`; they are still read. The song's fine peaks are
 * likewise a record of their own, written once per song (see StoredFinePeaksRecord).
 */
export type StoredDraftRecord = Omit<DraftSnapshot, 'audioBlob' | 'project'> & {
  audioId: string;
  project: Omit<ProjectInfo, 'finePeaks'>;
};

/** The record holding a draft's song. */
export interface StoredAudioRecord {
  audioBlob: Blob;
  fileName: string;
}

/**
 * The record holding a draft's song's fine peaks, under the song's id: the pairs' bytes as one
 * Int8Array (about 207 KB for 10 minutes at 44.1 kHz). Kept apart from the song's record so that
 * fine peaks computed after the song was first stored are added without writing the song again
 * (which would also make WebKit drop the stored file a restored song's player reads).
 */
export type StoredFinePeaksRecord = FinePeaks;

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
      ...(audio.finePeaks ? { finePeaks: audio.finePeaks } : {}),
    },
    savedAt: now,
    selectedMarkerId: state.selectedMarkerId,
    theme: state.theme,
  };
}
