import type {
  DraftSnapshot,
  StoredAudioRecord,
  StoredDraftRecord,
  StoredFinePeaksRecord,
} from './draftSnapshot';
import type { FinePeaks } from '../../music/finePeaks';

export const DRAFT_DATABASE_NAME = 'shotmark-db';
export const DRAFT_DATABASE_VERSION = 1;
export const DRAFT_STORE_NAME = 'sessions';
export const DRAFT_KEY = 'autosave-v1';
/** Songs of drafts are stored under this prefix and the song's id. */
export const AUDIO_KEY_PREFIX = `${DRAFT_KEY}-audio-`;
/** The fine peaks of drafts' songs are stored under this prefix and the song's id. */
export const FINE_PEAKS_KEY_PREFIX = `${DRAFT_KEY}-fine-peaks-`;
/** Drafts kept aside by a restore are stored under this prefix and the time they were kept. */
export const BACKUP_KEY_PREFIX = `${DRAFT_KEY}-backup-`;

export function audioKey(audioId: string): string {
  return `${AUDIO_KEY_PREFIX}${audioId}`;
}

export function finePeaksKey(audioId: string): string {
  return `${FINE_PEAKS_KEY_PREFIX}${audioId}`;
}

const OPEN_FAILED = 'Shotmark could not initialize local storage.';
const READ_FAILED = 'Shotmark could not open the saved draft.';
const WRITE_FAILED = 'Shotmark could not save the current draft.';
const CLEAR_FAILED = 'Shotmark could not clear the previous draft.';

export function platformDatabase(): IDBFactory | null {
  try {
    return typeof indexedDB === 'undefined' ? null : indexedDB;
  } catch {
    // Some engines throw on access when storage is disabled for the page.
    return null;
  }
}

/** The platform's own error when it carries a message, otherwise the operation's fixed sentence. */
function failure(error: unknown, sentence: string): Error {
  if (error instanceof Error && error.message) return error;
  return new Error(sentence);
}

/** Opens the database at a version (or its current one), creating the store on an upgrade. */
function openAt(factory: IDBFactory, version?: number): Promise<IDBDatabase> {
  return new Promise<IDBDatabase>((resolve, reject) => {
    let request: IDBOpenDBRequest;
    try {
      request =
        version === undefined
          ? factory.open(DRAFT_DATABASE_NAME)
          : factory.open(DRAFT_DATABASE_NAME, version);
    } catch (error) {
      reject(failure(error, OPEN_FAILED));
      return;
    }
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(DRAFT_STORE_NAME)) db.createObjectStore(DRAFT_STORE_NAME);
    };
    request.onsuccess = () => {
      const db = request.result;
      // Another tab upgrading the database must not be blocked by this short-lived connection.
      db.onversionchange = () => db.close();
      resolve(db);
    };
    request.onerror = () => reject(failure(request.error, OPEN_FAILED));
  });
}

function requestDone<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(failure(request.error, OPEN_FAILED));
  });
}

function transactionDone(transaction: IDBTransaction): Promise<void> {
  return new Promise<void>((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(failure(transaction.error, OPEN_FAILED));
    transaction.onerror = () => reject(failure(transaction.error, OPEN_FAILED));
  });
}

/** Every record of the sessions store of a database in any shape; none when it has no store. */
async function readAllRecords(db: IDBDatabase): Promise<Array<[IDBValidKey, unknown]>> {
  if (!db.objectStoreNames.contains(DRAFT_STORE_NAME)) return [];
  const store = db.transaction(DRAFT_STORE_NAME, 'readonly').objectStore(DRAFT_STORE_NAME);
  const [keys, values] = await Promise.all([
    requestDone(store.getAllKeys()),
    requestDone(store.getAll()),
  ]);
  return keys.map((key, index) => [key, values[index]]);
}

/**
 * A database that another program version left at a higher version, or that lost its store,
 * refuses every save. Its records are read where they can be, the database is made anew at
 * the app's version with its store, and the records are written back.
 */
async function rebuildDatabase(factory: IDBFactory): Promise<IDBDatabase> {
  let kept: Array<[IDBValidKey, unknown]> = [];
  try {
    const old = await openAt(factory);
    try {
      kept = await readAllRecords(old);
    } finally {
      old.close();
    }
  } catch {
    // Nothing readable: the database is made anew, empty.
  }
  await requestDone(factory.deleteDatabase(DRAFT_DATABASE_NAME));
  const db = await openAt(factory, DRAFT_DATABASE_VERSION);
  if (kept.length > 0) {
    const transaction = db.transaction(DRAFT_STORE_NAME, 'readwrite');
    const store = transaction.objectStore(DRAFT_STORE_NAME);
    for (const [key, value] of kept) store.put(value, key);
    await transactionDone(transaction);
  }
  repairNotice = kept.length > 0 ? STORAGE_REPAIRED_KEPT : STORAGE_REPAIRED_EMPTY;
  return db;
}

export const STORAGE_REPAIRED_KEPT =
  'Shotmark found its local storage damaged and set it up again, keeping the saved draft. Auto-save works again.';
export const STORAGE_REPAIRED_EMPTY =
  'Shotmark found its local storage damaged and set it up again. Nothing saved could be read; auto-save works again.';

let repairNotice: string | null = null;

/** The sentence telling the user that storage was repaired, once; afterwards none. */
export function takeStorageRepairNotice(): string | null {
  const notice = repairNotice;
  repairNotice = null;
  return notice;
}

function isVersionError(error: unknown): boolean {
  return error instanceof DOMException && error.name === 'VersionError';
}

/**
 * Opens the draft database, creating its object store on first use. A database at a higher
 * version or without its store is rebuilt (keeping what can be read) instead of failing every
 * save from then on.
 */
export async function openDraftStore(): Promise<IDBDatabase> {
  const factory = platformDatabase();
  if (!factory) throw new Error(OPEN_FAILED);
  let db: IDBDatabase;
  try {
    db = await openAt(factory, DRAFT_DATABASE_VERSION);
  } catch (error) {
    if (!isVersionError(error)) throw error;
    return rebuildDatabase(factory);
  }
  if (db.objectStoreNames.contains(DRAFT_STORE_NAME)) return db;
  db.close();
  return rebuildDatabase(factory);
}

/** Wraps a request's callback: what it throws aborts the transaction and fails the operation. */
export type Guard = (callback: () => void) => () => void;

/**
 * Runs `work` in one transaction on the draft store and closes the connection afterwards. `work`
 * issues its requests (chaining more from their callbacks, wrapped in `guard`) and returns how
 * to read its result; the caller hears back once the transaction has committed, because a full
 * disk or quota aborts the transaction after its requests reported success. Nothing of a
 * transaction that fails is kept.
 */
export async function transact<T>(
  mode: IDBTransactionMode,
  sentence: string,
  work: (store: IDBObjectStore, guard: Guard) => () => T,
): Promise<T> {
  const db = await openDraftStore();
  try {
    return await new Promise<T>((resolve, reject) => {
      let transaction: IDBTransaction | undefined;
      let thrown: { error: unknown } | null = null;
      const abort = (error: unknown) => {
        thrown ??= { error };
        try {
          transaction?.abort();
        } catch {
          // Already finished: its own outcome is reported.
        }
      };
      const guard: Guard = (callback) => () => {
        if (thrown) return;
        try {
          callback();
        } catch (error) {
          abort(error);
        }
      };
      let result: () => T;
      try {
        transaction = db.transaction(DRAFT_STORE_NAME, mode);
        result = work(transaction.objectStore(DRAFT_STORE_NAME), guard);
      } catch (error) {
        // Synchronous refusals: a value that cannot be cloned, a missing store.
        abort(error);
        reject(failure(error, sentence));
        return;
      }
      const opened = transaction;
      opened.oncomplete = () => resolve(result());
      opened.onabort = () => reject(failure(thrown ? thrown.error : opened.error, sentence));
    });
  } finally {
    // Closing waits for the transaction to finish, so this never cuts a write short.
    db.close();
  }
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The id of the song a stored draft names; none for a draft that holds its song itself. */
function namedAudio(record: unknown): string | null {
  return isRecord(record) && typeof record.audioId === 'string' ? record.audioId : null;
}

export function keyRange(prefix: string): IDBKeyRange {
  return IDBKeyRange.bound(prefix, `${prefix}\uffff`);
}

/**
 * Reads the draft and, for one that names its song, the song's record and its fine peaks, in
 * `store`'s transaction. Gives the draft as stored and the draft with the song's bytes back in
 * `audioBlob` (missing when the song's record is gone) and the fine peaks in
 * `project.finePeaks` (only when stored), or none when no draft is stored.
 */
function readJoined(
  store: IDBObjectStore,
  guard: Guard,
  then: (found: { stored: unknown; joined: unknown } | null) => void,
): void {
  const draft = store.get(DRAFT_KEY);
  draft.onsuccess = guard(() => {
    const stored: unknown = draft.result;
    if (stored === undefined || stored === null) {
      then(null);
      return;
    }
    const audioId = namedAudio(stored);
    if (audioId === null || !isRecord(stored)) {
      then({ stored, joined: stored });
      return;
    }
    const audio = store.get(audioKey(audioId));
    const fine = store.get(finePeaksKey(audioId));
    // Requests answer in the order they were made: the fine peaks are read by the time of this.
    fine.onsuccess = guard(() => {
      const song: unknown = audio.result;
      const audioBlob = isRecord(song) ? song.audioBlob : undefined;
      const finePeaks: unknown = fine.result;
      const project =
        finePeaks !== undefined && isRecord(stored.project)
          ? { ...stored.project, finePeaks }
          : stored.project;
      then({ stored, joined: { ...stored, audioBlob, project } });
    });
  });
}

/**
 * Deletes every song record, and every record of a song's fine peaks, that neither `keep` nor a
 * draft kept aside names. Runs in the caller's transaction, after its other requests, so a song
 * goes only together with the last stored draft that named it.
 */
function dropUnreferencedAudio(store: IDBObjectStore, guard: Guard, keep: Set<string>): void {
  const songs = store.getAllKeys(keyRange(AUDIO_KEY_PREFIX));
  const fine = store.getAllKeys(keyRange(FINE_PEAKS_KEY_PREFIX));
  const keptAside = store.getAll(keyRange(BACKUP_KEY_PREFIX));
  keptAside.onsuccess = guard(() => {
    const named = new Set(keep);
    for (const record of keptAside.result) {
      const audioId = namedAudio(record);
      if (audioId !== null) named.add(audioId);
    }
    for (const key of songs.result) {
      if (!named.has(String(key).slice(AUDIO_KEY_PREFIX.length))) store.delete(key);
    }
    for (const key of fine.result) {
      if (!named.has(String(key).slice(FINE_PEAKS_KEY_PREFIX.length))) store.delete(key);
    }
  });
}

/**
 * The stored draft with its song joined back in (the form the page builds), not yet
 * validated; null when there is none.
 */
export async function loadDraft(): Promise<unknown> {
  if (!platformDatabase()) return null;
  let found: unknown = null;
  await transact('readonly', READ_FAILED, (store, guard) => {
    readJoined(store, guard, (read) => {
      if (!read || !isRecord(read.joined)) {
        found = read?.joined ?? null;
        return;
      }
      const draft = { ...read.joined };
      delete draft.audioId;
      found = draft;
    });
    return () => found;
  });
  return found;
}

/** Fine peaks as stored: their bytes alone, without the rest of a larger buffer they may view. */
export function finePeaksRecord(fine: FinePeaks): StoredFinePeaksRecord {
  const { data } = fine;
  const whole = data.byteOffset === 0 && data.byteLength === data.buffer.byteLength;
  return {
    framesPerPeak: fine.framesPerPeak,
    sampleRate: fine.sampleRate,
    data: whole ? data : data.slice(),
  };
}

/**
 * Stores the draft: the song's record under `audioId` first, when it is not stored yet, then
 * the draft naming it, then the removal of songs no stored draft names any more, all in one
 * transaction; the song's fine peaks, when the snapshot has them, go into their own record
 * under `audioId` once, whenever they are not stored yet. So a save after a note edit writes
 * the notes only, a program that dies midway leaves the previous draft and its song as they
 * were, and a failed write changes nothing.
 */
export async function saveDraft(snapshot: DraftSnapshot, audioId: string): Promise<void> {
  if (!platformDatabase()) return;
  const {
    audioBlob,
    project: { finePeaks, ...project },
    ...board
  } = snapshot;
  const record: StoredDraftRecord = { ...board, project, audioId };
  await transact('readwrite', WRITE_FAILED, (store, guard) => {
    const key = audioKey(audioId);
    const stored = store.count(key);
    if (finePeaks) {
      const fineKey = finePeaksKey(audioId);
      const fineStored = store.count(fineKey);
      fineStored.onsuccess = guard(() => {
        if (fineStored.result === 0) store.put(finePeaksRecord(finePeaks), fineKey);
      });
    }
    stored.onsuccess = guard(() => {
      const newSong = stored.result === 0;
      if (newSong) {
        const song: StoredAudioRecord = { audioBlob, fileName: snapshot.project.fileName };
        store.put(song, key);
      }
      store.put(record, DRAFT_KEY);
      if (newSong) dropUnreferencedAudio(store, guard, new Set([audioId]));
    });
    return () => undefined;
  });
}

/** Deletes the stored draft and its song (a song a draft kept aside still names stays). */
export async function clearDraft(): Promise<void> {
  if (!platformDatabase()) return;
  await transact('readwrite', CLEAR_FAILED, (store, guard) => {
    store.delete(DRAFT_KEY);
    dropUnreferencedAudio(store, guard, new Set());
    return () => undefined;
  });
}

/** The key under which a stored draft that could not be restored whole is kept aside. */
export function draftBackupKey(now: number): string {
  return `${BACKUP_KEY_PREFIX}${now}`;
}

/** What the restore makes of the stored record, and whether a copy must be kept aside. */
export interface DraftInspection<T> {
  result: T;
  /** 'copy': keep a copy aside, the draft stays; 'move': keep it aside and remove the draft. */
  aside: 'none' | 'copy' | 'move';
}

/**
 * Reads the stored draft for the restore, its song joined back in, and, in the same
 * transaction, keeps the draft aside when the inspection asks, so nothing (a new song's
 * deletion, the next save) can remove the record before its copy exists. A draft kept aside
 * goes as stored: one naming its song keeps that song from being removed. Without an object
 * database, or with nothing stored, gives null.
 */
export async function takeStoredDraft<T>(
  inspect: (record: unknown) => DraftInspection<T>,
  now: number,
): Promise<T | null> {
  if (!platformDatabase()) return null;
  let inspection: DraftInspection<T> | null = null;
  await transact('readwrite', READ_FAILED, (store, guard) => {
    readJoined(store, guard, (found) => {
      if (!found) return;
      inspection = inspect(found.joined);
      if (inspection.aside !== 'none') store.put(found.stored, draftBackupKey(now));
      if (inspection.aside === 'move') store.delete(DRAFT_KEY);
    });
    return () => undefined;
  });
  const taken = inspection as DraftInspection<T> | null;
  return taken === null ? null : taken.result;
}
