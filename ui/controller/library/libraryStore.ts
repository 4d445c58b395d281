import {
  BOARD_BACKUP_KEY_PREFIX,
  BOARD_CARD_KEY_PREFIX,
  LIBRARY_KEY,
  SONG_KEY_PREFIX,
  boardBackupKey,
  boardCardKey,
  boardKey,
  cardOf,
  songFinePeaksKey,
  songKey,
  sortCards,
  type BoardCard,
  type LibraryRecord,
  type StoredBoardRecord,
} from '../../boards/libraryRecords';
import type { FinePeaks } from '../../music/finePeaks';
import type { StoredAudioRecord } from '../autosave/draftSnapshot';
import {
  finePeaksRecord,
  isRecord,
  keyRange,
  platformDatabase,
  transact,
  type Guard,
} from '../autosave/draftStore';

const READ_FAILED = 'Shotmark could not read its board library.';
const WRITE_FAILED = 'Shotmark could not save the board.';
const CHANGE_FAILED = 'Shotmark could not change its board library.';

/** A board to store: its record (naming its song by `audioId`), the song and its fine peaks. */
export interface BoardWrite {
  record: StoredBoardRecord;
  song: Blob;
  finePeaks?: FinePeaks | null;
}

/**
 * Writes a board, its card, its song (only when no board stored it yet) and its song's fine
 * peaks (likewise), in one transaction: a save after a note edit writes the notes and the card,
 * and a failed write leaves the stored board as it was. `open` also makes it the board opened at
 * the next start.
 */
export async function saveBoard(write: BoardWrite, open: boolean): Promise<void> {
  if (!platformDatabase()) return;
  await transact('readwrite', WRITE_FAILED, (store, guard) => {
    putBoard(store, guard, write);
    const openBoardId = write.record.board.id;
    if (open) store.put({ openBoardId } satisfies LibraryRecord, LIBRARY_KEY);
    return () => undefined;
  });
}

/** The board's requests in the caller's transaction (see saveBoard). */
export function putBoard(store: IDBObjectStore, guard: Guard, write: BoardWrite): void {
  const { record, song, finePeaks } = write;
  const songId = record.audioId;
  const songStored = store.count(songKey(songId));
  songStored.onsuccess = guard(() => {
    if (songStored.result === 0) {
      const stored: StoredAudioRecord = { audioBlob: song, fileName: record.project.fileName };
      store.put(stored, songKey(songId));
    }
  });
  if (finePeaks) {
    const fineStored = store.count(songFinePeaksKey(songId));
    fineStored.onsuccess = guard(() => {
      if (fineStored.result === 0) store.put(finePeaksRecord(finePeaks), songFinePeaksKey(songId));
    });
  }
  store.put(record, boardKey(record.board.id));
  store.put(cardOf(record), boardCardKey(record.board.id));
}

function isCard(value: unknown): value is BoardCard {
  return (
    isRecord(value) &&
    typeof value.id === 'string' &&
    typeof value.title === 'string' &&
    typeof value.songId === 'string' &&
    typeof value.duration === 'number' &&
    typeof value.noteCount === 'number' &&
    typeof value.editedAt === 'number' &&
    Array.isArray(value.overview)
  );
}

/** Every board's card, most recently edited first. */
export async function listBoards(): Promise<BoardCard[]> {
  if (!platformDatabase()) return [];
  let cards: BoardCard[] = [];
  await transact('readonly', READ_FAILED, (store, guard) => {
    const all = store.getAll(keyRange(BOARD_CARD_KEY_PREFIX));
    all.onsuccess = guard(() => {
      cards = (all.result as unknown[]).filter(isCard);
    });
    return () => undefined;
  });
  return sortCards(cards);
}

/** The board opened at the last start or since, if any. */
export async function readOpenBoardId(): Promise<string | null> {
  if (!platformDatabase()) return null;
  let id: string | null = null;
  await transact('readonly', READ_FAILED, (store, guard) => {
    const library = store.get(LIBRARY_KEY);
    library.onsuccess = guard(() => {
      const value: unknown = library.result;
      id = isRecord(value) && typeof value.openBoardId === 'string' ? value.openBoardId : null;
    });
    return () => undefined;
  });
  return id;
}

/** Makes `boardId` (or none) the board opened at the next start. */
export async function setOpenBoard(boardId: string | null): Promise<void> {
  if (!platformDatabase()) return;
  await transact('readwrite', CHANGE_FAILED, (store) => {
    store.put({ openBoardId: boardId } satisfies LibraryRecord, LIBRARY_KEY);
    return () => undefined;
  });
}

/**
 * Reads a board with its song's bytes joined back in (`audioBlob`, missing when the song's
 * record is gone) and its song's fine peaks in `project.finePeaks` (only when stored): the
 * shape the restore's checks read. None when no such board is stored.
 */
function readJoinedBoard(
  store: IDBObjectStore,
  guard: Guard,
  boardId: string,
  then: (found: { stored: unknown; joined: unknown } | null) => void,
): void {
  const board = store.get(boardKey(boardId));
  board.onsuccess = guard(() => {
    const stored: unknown = board.result;
    if (!isRecord(stored)) {
      then(stored === undefined || stored === null ? null : { stored, joined: stored });
      return;
    }
    const songId = typeof stored.audioId === 'string' ? stored.audioId : null;
    if (songId === null) {
      then({ stored, joined: stored });
      return;
    }
    const song = store.get(songKey(songId));
    const fine = store.get(songFinePeaksKey(songId));
    // Requests answer in the order they were made: the song is read by the time of this.
    fine.onsuccess = guard(() => {
      const songRecord: unknown = song.result;
      const audioBlob = isRecord(songRecord) ? songRecord.audioBlob : undefined;
      const finePeaks: unknown = fine.result;
      const project =
        finePeaks !== undefined && isRecord(stored.project)
          ? { ...stored.project, finePeaks }
          : stored.project;
      then({ stored, joined: { ...stored, audioBlob, project } });
    });
  });
}

/** What opening a board makes of the stored record, and whether a copy must be kept aside. */
export interface BoardInspection<T> {
  result: T;
  /** 'copy': damaged notes were left out; the record as stored is kept aside before a save. */
  aside: 'none' | 'copy';
}

/**
 * Reads a board for opening, its song joined back in, and in the same transaction keeps a copy
 * of the stored record aside when the inspection asks (so the next save cannot replace the
 * only copy of damaged notes). With `open`, it becomes the board opened at the next start.
 * None when the board is not stored.
 */
export async function takeBoard<T>(
  boardId: string,
  inspect: (joined: unknown) => BoardInspection<T>,
  now: number,
  open: boolean,
): Promise<T | null> {
  if (!platformDatabase()) return null;
  let inspection: BoardInspection<T> | null = null;
  await transact('readwrite', READ_FAILED, (store, guard) => {
    readJoinedBoard(store, guard, boardId, (found) => {
      if (!found) return;
      inspection = inspect(found.joined);
      if (inspection.aside === 'copy') store.put(found.stored, boardBackupKey(boardId, now));
      if (open) store.put({ openBoardId: boardId } satisfies LibraryRecord, LIBRARY_KEY);
    });
    return () => undefined;
  });
  const taken = inspection as BoardInspection<T> | null;
  return taken === null ? null : taken.result;
}

/** Changes a stored board's record and card in one transaction; false when it is not stored. */
async function changeBoard(
  boardId: string,
  change: (record: StoredBoardRecord) => StoredBoardRecord,
): Promise<boolean> {
  let changed = false;
  await transact('readwrite', CHANGE_FAILED, (store, guard) => {
    const board = store.get(boardKey(boardId));
    board.onsuccess = guard(() => {
      const stored: unknown = board.result;
      if (!isBoardRecord(stored)) return;
      const next = change(stored);
      store.put(next, boardKey(next.board.id));
      store.put(cardOf(next), boardCardKey(next.board.id));
      changed = true;
    });
    return () => undefined;
  });
  return changed;
}

function isBoardRecord(value: unknown): value is StoredBoardRecord {
  return (
    isRecord(value) &&
    typeof value.audioId === 'string' &&
    isRecord(value.board) &&
    typeof value.board.id === 'string' &&
    isRecord(value.project) &&
    Array.isArray(value.markers)
  );
}

export async function renameBoard(boardId: string, title: string, now: number): Promise<boolean> {
  if (!platformDatabase()) return false;
  return changeBoard(boardId, (record) => ({
    ...record,
    board: { ...record.board, title, editedAt: now },
  }));
}

/**
 * Stores a copy of a board under a new id and title; it shares the song. False when the
 * original is not stored.
 */
export async function duplicateBoard(
  boardId: string,
  copy: { id: string; title: string; now: number },
): Promise<boolean> {
  if (!platformDatabase()) return false;
  let copied = false;
  await transact('readwrite', CHANGE_FAILED, (store, guard) => {
    const board = store.get(boardKey(boardId));
    board.onsuccess = guard(() => {
      const stored: unknown = board.result;
      if (!isBoardRecord(stored)) return;
      const record: StoredBoardRecord = {
        ...stored,
        board: { id: copy.id, title: copy.title, createdAt: copy.now, editedAt: copy.now },
      };
      store.put(record, boardKey(copy.id));
      store.put(cardOf(record), boardCardKey(copy.id));
      copied = true;
    });
    return () => undefined;
  });
  return copied;
}

/**
 * Deletes a board, its card and the copies of it kept aside, and, in the same transaction, its
 * song and the song's fine peaks when no other board (nor another board's copy) names them. The board opened at start is
 * forgotten when it was this one.
 */
export async function deleteBoard(boardId: string): Promise<void> {
  if (!platformDatabase()) return;
  await transact('readwrite', CHANGE_FAILED, (store, guard) => {
    const board = store.get(boardKey(boardId));
    const library = store.get(LIBRARY_KEY);
    library.onsuccess = guard(() => {
      const stored: unknown = board.result;
      store.delete(boardKey(boardId));
      store.delete(boardCardKey(boardId));
      // Copies of its damaged notes kept aside go with the board the user deleted.
      store.delete(keyRange(`${BOARD_BACKUP_KEY_PREFIX}${boardId}-`));
      const value: unknown = library.result;
      if (isRecord(value) && value.openBoardId === boardId) {
        store.put({ openBoardId: null } satisfies LibraryRecord, LIBRARY_KEY);
      }
      if (isRecord(stored) && typeof stored.audioId === 'string') {
        dropSongUnlessNamed(store, guard, stored.audioId);
      }
    });
    return () => undefined;
  });
}

/** Deletes a song and its fine peaks unless a card or a copy kept aside still names it. */
function dropSongUnlessNamed(store: IDBObjectStore, guard: Guard, songId: string): void {
  const cards = store.getAll(keyRange(BOARD_CARD_KEY_PREFIX));
  const backups = store.getAll(keyRange(BOARD_BACKUP_KEY_PREFIX));
  backups.onsuccess = guard(() => {
    const named = [...(cards.result as unknown[]), ...(backups.result as unknown[])].some(
      (record) => isRecord(record) && (record.songId === songId || record.audioId === songId),
    );
    if (named) return;
    store.delete(songKey(songId));
    store.delete(songFinePeaksKey(songId));
  });
}

/** Whether a board of that id is stored. */
export async function hasBoard(boardId: string): Promise<boolean> {
  if (!platformDatabase()) return false;
  let found = false;
  await transact('readonly', READ_FAILED, (store, guard) => {
    const count = store.count(boardKey(boardId));
    count.onsuccess = guard(() => {
      found = count.result > 0;
    });
    return () => undefined;
  });
  return found;
}

/** Deletes every song (and its fine peaks) that no card and no copy kept aside names. */
export async function pruneSongs(): Promise<void> {
  if (!platformDatabase()) return;
  await transact('readwrite', CHANGE_FAILED, (store, guard) => {
    const songs = store.getAllKeys(keyRange(SONG_KEY_PREFIX));
    const cards = store.getAll(keyRange(BOARD_CARD_KEY_PREFIX));
    const backups = store.getAll(keyRange(BOARD_BACKUP_KEY_PREFIX));
    backups.onsuccess = guard(() => {
      const named = new Set<unknown>();
      for (const record of [...(cards.result as unknown[]), ...(backups.result as unknown[])]) {
        if (isRecord(record)) named.add(record.songId ?? record.audioId);
      }
      for (const key of songs.result) {
        const songId = String(key).slice(SONG_KEY_PREFIX.length);
        if (named.has(songId)) continue;
        store.delete(key);
        store.delete(songFinePeaksKey(songId));
      }
    });
    return () => undefined;
  });
}
