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

/** Opens the draft database, creating its object store on first use. */
export function openDraftStore(): Promise<IDBDatabase> {
  const factory = platformDatabase();
  if (!factory) return Promise.reject(new Error(OPEN_FAILED));
  return new Promise<IDBDatabase>((resolve, reject) => {
    let request: IDBOpenDBRequest;
    try {
      request = factory.open(DRAFT_DATABASE_NAME, DRAFT_DATABASE_VERSION);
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
