import type { DraftSnapshot } from './draftSnapshot';

export const DRAFT_DATABASE_NAME = 'shotmark-db';
export const DRAFT_DATABASE_VERSION = 1;
export const DRAFT_STORE_NAME = 'sessions';
export const DRAFT_KEY = 'autosave-v1';

const OPEN_FAILED = 'Shotmark could not initialize local storage.';
const READ_FAILED = 'Shotmark could not open the saved draft.';
const WRITE_FAILED = 'Shotmark could not save the current draft.';
const CLEAR_FAILED = 'Shotmark could not clear the previous draft.';

function platformDatabase(): IDBFactory | null {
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

/**
 * Runs one transaction on the draft store and closes the connection afterwards. `settleOn`
 * decides when the caller hears back: a read is done once its request succeeds; a write or a
 * deletion only once its transaction has committed, because a full disk or quota aborts the
 * transaction after the request itself reported success.
 */
async function withStore<T>(
  mode: IDBTransactionMode,
  sentence: string,
  settleOn: 'request' | 'commit',
  run: (store: IDBObjectStore) => IDBRequest,
): Promise<T> {
  const db = await openDraftStore();
  try {
    return await new Promise<T>((resolve, reject) => {
      let settled = false;
      const settle = (fn: () => void) => {
        if (settled) return;
        settled = true;
        fn();
      };
      let request: IDBRequest;
      let transaction: IDBTransaction;
      try {
        transaction = db.transaction(DRAFT_STORE_NAME, mode);
        request = run(transaction.objectStore(DRAFT_STORE_NAME));
      } catch (error) {
        // Synchronous refusals: a value that cannot be cloned, a missing store.
        reject(failure(error, sentence));
        return;
      }
      request.onsuccess = () => {
        if (settleOn === 'request') settle(() => resolve(request.result as T));
      };
      request.onerror = () => settle(() => reject(failure(request.error, sentence)));
      transaction.oncomplete = () => settle(() => resolve(request.result as T));
      transaction.onabort = () =>
        settle(() => reject(failure(transaction.error ?? request.error, sentence)));
      transaction.onerror = () =>
        settle(() => reject(failure(transaction.error ?? request.error, sentence)));
    });
  } finally {
    // Closing waits for the transaction to finish, so this never cuts a write short.
    db.close();
  }
}

/** The stored draft record as read, not yet validated; null when there is none. */
export async function loadDraft(): Promise<unknown> {
  if (!platformDatabase()) return null;
  const record = await withStore<unknown>('readonly', READ_FAILED, 'request', (store) =>
    store.get(DRAFT_KEY),
  );
  return record ?? null;
}

/** Replaces the stored draft. A failed write leaves the previous record in place. */
export async function saveDraft(snapshot: DraftSnapshot): Promise<void> {
  if (!platformDatabase()) return;
  await withStore<IDBValidKey>('readwrite', WRITE_FAILED, 'commit', (store) =>
    store.put(snapshot, DRAFT_KEY),
  );
}

export async function clearDraft(): Promise<void> {
  if (!platformDatabase()) return;
  await withStore<undefined>('readwrite', CLEAR_FAILED, 'commit', (store) =>
    store.delete(DRAFT_KEY),
  );
}

/** The key under which a stored draft that could not be restored whole is kept aside. */
export function draftBackupKey(now: number): string {
  return `${DRAFT_KEY}-backup-${now}`;
}

/** What the restore makes of the stored record, and whether a copy must be kept aside. */
export interface DraftInspection<T> {
  result: T;
  /** 'copy': keep a copy aside, the draft stays; 'move': keep it aside and remove the draft. */
  aside: 'none' | 'copy' | 'move';
}

/**
 * Reads the stored draft for the restore and, in the same transaction, keeps a copy aside when
 * the inspection asks, so nothing (a new song's deletion, the next save) can remove the record
 * before its copy exists. Without an object database, or with nothing stored, gives null.
 */
export async function takeStoredDraft<T>(
  inspect: (record: unknown) => DraftInspection<T>,
  now: number,
): Promise<T | null> {
  if (!platformDatabase()) return null;
  const db = await openDraftStore();
  try {
    const transaction = db.transaction(DRAFT_STORE_NAME, 'readwrite');
    const done = transactionDone(transaction).catch((error: unknown) => {
      throw failure(error, READ_FAILED);
    });
    const store = transaction.objectStore(DRAFT_STORE_NAME);
    const inspected = new Promise<DraftInspection<T> | null>((resolve, reject) => {
      const request = store.get(DRAFT_KEY);
      request.onerror = () => reject(failure(request.error, READ_FAILED));
      request.onsuccess = () => {
        const record: unknown = request.result;
        if (record === undefined || record === null) {
          resolve(null);
          return;
        }
        try {
          const inspection = inspect(record);
          if (inspection.aside !== 'none') store.put(record, draftBackupKey(now));
          if (inspection.aside === 'move') store.delete(DRAFT_KEY);
          resolve(inspection);
        } catch (error) {
          transaction.abort();
          reject(failure(error, READ_FAILED));
        }
      };
    });
    const [inspection] = await Promise.all([inspected, done]);
    return inspection === null ? null : inspection.result;
  } finally {
    db.close();
  }
}
