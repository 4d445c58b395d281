import type { StoredFinePeaksRecord } from './draftSnapshot';
import type { FinePeaks } from '../../music/finePeaks';

export const DRAFT_DATABASE_NAME = 'shotmark-db';
export const DRAFT_DATABASE_VERSION = 1;
export const DRAFT_STORE_NAME = 'sessions';
/** The draft of earlier versions, which the board library takes in at start (see migrateDraft). */
export const DRAFT_KEY = 'autosave-v1';
/** Songs of those drafts are stored under this prefix and the song's id. */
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

export function keyRange(prefix: string): IDBKeyRange {
  return IDBKeyRange.bound(prefix, `${prefix}\uffff`);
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
