import type { ProjectInfo } from '../controller/autosave/draftSnapshot';
import type { AppState } from '../controller/state';
import type { BoardIdentity, StoredBoardRecord } from './libraryRecords';

/** The song's description as a board record keeps it: its fine peaks are a record of their own. */
export function storedProject(project: ProjectInfo): Omit<ProjectInfo, 'finePeaks'> {
  const { duration, fileName, fileSize, peaks } = project;
  return { duration, fileName, fileSize, peaks };
}

/**
 * The open board as stored, from the controller's state: the storyboard (the song named by the
 * digest of its bytes), and the board's identity. None without a song or an open board.
 */
export function boardRecordOf(
  state: AppState,
  identity: BoardIdentity,
  now: number,
): StoredBoardRecord | null {
  const audio = state.loadedAudio;
  if (audio === null || audio.songId === undefined) return null;
  return {
    autosaveArmed: state.autosaveArmed,
    audioId: audio.songId,
    clickMode: state.clickMode,
    interactionScore: state.interactionScore,
    markers: state.markers,
    // Only a board with lyric lines waiting carries the field.
    ...(state.lyricLines.length > 0 ? { lyricLines: state.lyricLines } : {}),
    ...(state.beatGrid ? { beatGrid: state.beatGrid } : {}),
    project: storedProject(audio),
    savedAt: now,
    selectedMarkerId: state.selectedMarkerId,
    theme: state.theme,
    board: identity,
  };
}
