import { boardFileName, writeBoardFile, type BoardFileBoard } from '../../boards/boardFile';
import { readBoardFile } from '../../boards/readBoardFile';
import type { StoredBoardRecord } from '../../boards/libraryRecords';
import { mediaLength } from '../../audio/mediaLength';
import { deliverExport } from '../../export/deliver';
import { failureMessage } from '../../lib/failure';
import { songDigest } from '../../lib/songDigest';
import { newId } from '../../lib/uuid';
import { AUTOSAVE_THRESHOLD } from '../../model/types';
import type { AutosaveController } from '../autosave/autosaveController';
import { saveFailedText } from '../autosave/autosaveRules';
import * as boardOps from '../operations/boards';
import type { AppState } from '../state';
import type { SubscribableStore } from '../store';
import { hasBoard, pruneSongs, saveBoard } from './libraryStore';

export const APP_VERSION = '0.1.0';
export const SAVE_FILE_FAILED = 'Shotmark could not write the board file.';
/** A board file's download lives this long: the desktop's Save dialog may be open for a while. */
export const BOARD_FILE_URL_LIFETIME_MS = 10 * 60 * 1000;
/** Songs above this size may take the engine longer to probe than it answers; they are let in. */
const PROBE_LIMIT_BYTES = 200 * 1024 * 1024;

/** The open board as a board file holds it; none without an open board. */
export function boardFileOf(state: AppState): BoardFileBoard | null {
  const audio = state.loadedAudio;
  const board = state.board;
  if (audio === null || board === null) return null;
  return {
    id: board.id,
    title: board.title,
    markers: state.markers,
    song: {
      name: audio.fileName,
      size: audio.sourceBlob.size,
      duration: audio.duration,
      type: audio.sourceBlob.type,
      peaks: audio.peaks,
    },
    songBlob: audio.sourceBlob,
    finePeaks: audio.finePeaks ?? null,
    lyricLines: state.lyricLines,
    beatGrid: state.beatGrid,
  };
}

/** A board read from a file as the library stores it, under `boardId`. */
export function recordFromFile(
  board: BoardFileBoard,
  boardId: string,
  songId: string,
  state: AppState,
  now: number,
): StoredBoardRecord {
  return {
    // A board someone saved to a file is work worth keeping: it is saved from the start.
    autosaveArmed: true,
    audioId: songId,
    clickMode: state.clickMode,
    interactionScore: AUTOSAVE_THRESHOLD,
    markers: board.markers,
    lyricLines: board.lyricLines ?? [],
    ...(board.beatGrid ? { beatGrid: board.beatGrid } : {}),
    project: {
      duration: board.song.duration,
      fileName: board.song.name,
      fileSize: board.song.size,
      peaks: board.song.peaks,
    },
    savedAt: now,
    selectedMarkerId: null,
    theme: state.theme,
    board: { id: boardId, title: board.title, createdAt: now, editedAt: now },
  };
}

interface PendingFile {
  board: BoardFileBoard;
  songId: string;
  leftOut: number;
}

/** Saving the open board as a file, and opening board files into the library. */
export class BoardFileFlow {
  /** A board file whose id the library holds already, until the user answers. */
  private pending: PendingFile | null = null;

  constructor(
    private readonly store: SubscribableStore,
    private readonly autosave: AutosaveController,
    private readonly refresh: () => Promise<void>,
  ) {}

  /** "Save board as…": the open board's file is offered as a download of `{title}.shotmark`. */
  readonly saveBoardFile = async (): Promise<string> => {
    const board = boardFileOf(this.store.getState());
    if (board === null) return 'idle';
    const name = boardFileName(board.title);
    try {
      const file = await writeBoardFile(board, APP_VERSION);
      await deliverExport(file, name, file.type, BOARD_FILE_URL_LIFETIME_MS);
      this.store.update((s) => ({ ...s, statusText: `${name} is ready.` }));
      return 'done';
    } catch (error) {
      this.store.update((s) => ({ ...s, errorText: failureMessage(error, SAVE_FILE_FAILED) }));
      return 'failed';
    }
  };

  /**
   * "Open board…" or a board file handed over: read, checked (its song must play), and stored
   * in the library, then opened. When the library holds a board of the same id, the user is
   * asked first. A refused file leaves the library as it was.
   */
  async openBoardFile(
    file: File,
    open: (boardId: string, reopen?: boolean) => Promise<void>,
  ): Promise<void> {
    this.store.update((s) => ({ ...s, errorText: null, statusText: `Reading ${file.name}...` }));
    let pending: PendingFile;
    try {
      const read = await readBoardFile(file, file.name);
      const { songBlob } = read.board;
      if (songBlob.size <= PROBE_LIMIT_BYTES && (await mediaLength(songBlob)) === null) {
        throw new Error(`Shotmark could not open ${file.name}: its song does not play.`);
      }
      pending = { board: read.board, songId: await songDigest(songBlob), leftOut: read.leftOut };
    } catch (error) {
      this.store.update((s) => ({
        ...s,
        errorText: failureMessage(error, `Shotmark could not open ${file.name}.`),
      }));
      return;
    }
    // The open board counts even before its first save: the file would replace it unasked.
    const isOpen = this.store.getState().board?.id === pending.board.id;
    if (isOpen || (await hasBoard(pending.board.id).catch(() => false))) {
      this.pending = pending;
      const conflict = { fileName: file.name, title: pending.board.title };
      this.store.update((s) => boardOps.askAboutConflict(s, conflict));
      return;
    }
    await this.keepInLibrary(pending, pending.board.id, open);
  }

  /** The answer about a board file whose board is in the library already. */
  async resolveConflict(
    choice: 'replace' | 'keepBoth' | 'cancel',
    open: (boardId: string, reopen?: boolean) => Promise<void>,
  ): Promise<void> {
    const pending = this.pending;
    this.pending = null;
    this.store.update(boardOps.closeConflictDialog);
    if (pending === null || choice === 'cancel') return;
    const boardId = choice === 'replace' ? pending.board.id : newId();
    await this.keepInLibrary(pending, boardId, open, choice === 'replace');
  }

  private async keepInLibrary(
    pending: PendingFile,
    boardId: string,
    open: (boardId: string, reopen?: boolean) => Promise<void>,
    replacing = false,
  ): Promise<void> {
    const state = this.store.getState();
    // The board open now is kept first; a board being replaced by its file is not.
    if (replacing && state.board?.id === boardId) {
      this.autosave.dropPendingWrite();
    } else if (state.loadedAudio !== null) {
      const saved = await this.autosave.saveBeforeLeaving();
      if (saved === 'failed') return;
    }
    const record = recordFromFile(pending.board, boardId, pending.songId, state, Date.now());
    try {
      const { songBlob, finePeaks } = pending.board;
      await saveBoard({ record, song: songBlob, finePeaks }, false);
      if (replacing) await pruneSongs();
    } catch (error) {
      this.store.update((s) => ({
        ...s,
        errorText: saveFailedText(error, pending.board.title, 'Shotmark could not save the board.'),
      }));
      return;
    }
    await open(boardId, replacing);
    if (pending.leftOut > 0) {
      const leftOut = pending.leftOut;
      this.store.update((s) => ({
        ...s,
        statusText: `Opened ${record.board.title}; ${leftOut === 1 ? '1 damaged note was' : `${leftOut} damaged notes were`} left out.`,
      }));
    }
    await this.refresh();
  }
}
