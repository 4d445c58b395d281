import { IDBObjectStore as FakeObjectStore } from 'fake-indexeddb';
import {
  LIBRARY_KEY,
  boardCardKey,
  boardKey,
  songFinePeaksKey,
  songKey,
  type BoardCard,
  type BoardIdentity,
  type StoredBoardRecord,
} from '../boards/libraryRecords';
import type { DraftSnapshot } from '../controller/autosave/draftSnapshot';
import type { AppState } from '../controller/state';
import type { FinePeaks } from '../music/finePeaks';
import { loadedSong, putRecords, stateWithSong, storedDraft } from './draftFixtures';

export const BOARD_ID = 'board-1';
export const SONG_ID = 'song-1';

export function boardIdentity(overrides: Partial<BoardIdentity> = {}): BoardIdentity {
  return {
    id: BOARD_ID,
    title: 'night-drive',
    createdAt: 1_700_000_000_000,
    editedAt: 1_700_000_400_000,
    ...overrides,
  };
}

/** A new board open around a song (stored under SONG_ID): score 4, no cues, not armed. */
export function stateWithBoard(): AppState {
  const state = stateWithSong();
  return {
    ...state,
    loadedAudio: { ...loadedSong(state.loadedAudio!.sourceBlob), songId: SONG_ID },
    board: boardIdentity(),
  };
}

/** A board ready to be stored as the page stores it: its record, song and fine peaks. */
export interface BoardFixture {
  record: StoredBoardRecord;
  song: Blob;
  finePeaks: FinePeaks | null;
}

/** The storyboard of `storedDraft(draft)` as a board of the library naming its song `songId`. */
export function storedBoard(
  options: { draft?: Partial<DraftSnapshot>; board?: Partial<BoardIdentity>; songId?: string } = {},
): BoardFixture {
  const {
    audioBlob,
    project: { finePeaks, ...project },
    ...rest
  } = storedDraft(options.draft);
  return {
    record: {
      ...rest,
      project,
      audioId: options.songId ?? SONG_ID,
      board: boardIdentity(options.board),
    },
    song: audioBlob,
    finePeaks: finePeaks ?? null,
  };
}

/** The card the start panel lists for a stored board record. */
export function cardFor(record: StoredBoardRecord, overview = record.project.peaks): BoardCard {
  return {
    id: record.board.id,
    title: record.board.title,
    songId: record.audioId,
    fileName: record.project.fileName,
    songSize: record.project.fileSize,
    duration: record.project.duration,
    noteCount: record.markers.length,
    editedAt: record.board.editedAt,
    overview,
  };
}

/**
 * Writes boards into the library record by record (board, card, song, fine peaks), without the
 * code under test, and names `openBoardId` as the board to open at start.
 */
export async function putBoards(
  boards: readonly BoardFixture[],
  openBoardId: string | null = boards[0]?.record.board.id ?? null,
): Promise<void> {
  const records: Record<string, unknown> = { [LIBRARY_KEY]: { openBoardId } };
  for (const { record, song, finePeaks } of boards) {
    const id = record.board.id;
    records[boardKey(id)] = record;
    records[boardCardKey(id)] = cardFor(record);
    records[songKey(record.audioId)] = { audioBlob: song, fileName: record.project.fileName };
    if (finePeaks) records[songFinePeaksKey(record.audioId)] = finePeaks;
  }
  await putRecords(records);
}

/**
 * Until the returned function is called, every put whose key starts with `prefix` fails the way
 * `fail` says: 'refused' throws a QuotaExceededError from the put itself, 'aborted' lets the put
 * succeed and aborts its transaction afterwards (as a full disk does when the data is written).
 */
export function failPuts(prefix: string, fail: 'refused' | 'aborted' = 'refused'): () => void {
  const prototype = FakeObjectStore.prototype as IDBObjectStore;
  const realPut = prototype.put;
  prototype.put = function (this: IDBObjectStore, ...args: Parameters<IDBObjectStore['put']>) {
    if (!String(args[1]).startsWith(prefix)) return realPut.apply(this, args);
    if (fail === 'refused') {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    }
    const request = realPut.apply(this, args);
    const transaction = this.transaction;
    request.addEventListener('success', () => transaction.abort());
    return request;
  };
  return () => {
    prototype.put = realPut;
  };
}
