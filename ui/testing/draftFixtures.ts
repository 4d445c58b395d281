import { cue } from './fixtures';
import { IDBFactory, IDBKeyRange, IDBObjectStore as FakeObjectStore } from 'fake-indexeddb';
import { initialState, type AppState } from '../controller/state';
import type { LoadedAudio } from '../model/types';
import type { DraftSnapshot } from '../controller/autosave/draftSnapshot';

/**
 * Node's structured clone turns the test environment's Blobs into empty objects. Blobs are
 * immutable, so a clone that keeps them by reference behaves like a browser's database, which
 * stores the bytes and hands back an equal Blob.
 */
export function keepBlobsInStructuredClone(): void {
  const original = globalThis.structuredClone;
  const clone = (value: unknown): unknown => {
    if (value instanceof Blob) return value;
    if (Array.isArray(value)) return value.map(clone);
    if (
      typeof value === 'object' &&
      value !== null &&
      Object.getPrototypeOf(value) === Object.prototype
    ) {
      return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, clone(v)]));
    }
    return original(value);
  };
  globalThis.structuredClone = clone as typeof structuredClone;
}

/** A fresh, empty database for each test. */
export function freshDatabase(): void {
  globalThis.indexedDB = new IDBFactory();
  globalThis.IDBKeyRange = IDBKeyRange;
}

export function songBlob(bytes = 64): Blob {
  return new Blob([new Uint8Array(bytes)], { type: 'audio/wav' });
}

export function loadedSong(blob = songBlob()): LoadedAudio {
  return {
    duration: 30,
    fileName: 'night-drive.wav',
    fileSize: blob.size,
    objectUrl: 'blob:song',
    peaks: [0.05, 0.5, 1, 0.25],
    sourceBlob: blob,
  };
}

/** The controller right after a song was loaded: score 4, no cues, not armed. */
export function stateWithSong(): AppState {
  return {
    ...initialState('contrast', 'quick', false),
    loadedAudio: loadedSong(),
    interactionScore: 4,
  };
}

export function storedDraft(overrides: Partial<DraftSnapshot> = {}): DraftSnapshot {
  const blob = songBlob();
  return {
    autosaveArmed: true,
    audioBlob: blob,
    clickMode: 'normal',
    interactionScore: 20,
    markers: [
      cue('a', 2, { note: 'wide shot', tone: 'sky', bubblePosition: { xRatio: 0.1, yRatio: 0.2 } }),
      cue('b', 9.5, {
        note: 'close-up',
        isDraft: true,
        bubbleSize: { widthRatio: 0.2, heightRatio: 0.3 },
      }),
    ],
    project: {
      duration: 30,
      fileName: 'night-drive.wav',
      fileSize: blob.size,
      peaks: [0.05, 0.5, 1],
    },
    savedAt: 1_700_000_500_000,
    selectedMarkerId: 'b',
    theme: 'dark',
    ...overrides,
  };
}

/** Runs one transaction on the draft database's "sessions" store, creating both when missing. */
async function onSessions<T>(
  mode: IDBTransactionMode,
  work: (store: IDBObjectStore) => IDBRequest<T> | undefined,
): Promise<T | undefined> {
  const db = await new Promise<IDBDatabase>((resolve, reject) => {
    const request = indexedDB.open('shotmark-db', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('sessions');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  try {
    return await new Promise<T | undefined>((resolve, reject) => {
      const transaction = db.transaction('sessions', mode);
      const request = work(transaction.objectStore('sessions'));
      transaction.oncomplete = () => resolve(request ? request.result : undefined);
      transaction.onabort = () => reject(transaction.error);
    });
  } finally {
    db.close();
  }
}

/** Writes records under their keys as they are, the way an earlier build may have left them. */
export async function putRecords(records: Record<string, unknown>): Promise<void> {
  await onSessions('readwrite', (store) => {
    for (const [key, value] of Object.entries(records)) store.put(value, key);
    return undefined;
  });
}

export async function deleteRecord(key: string): Promise<void> {
  await onSessions('readwrite', (store) => store.delete(key));
}

/** Every record in the draft store, by key. */
export async function storedRecords(): Promise<Record<string, unknown>> {
  const keys = (await onSessions('readonly', (store) => store.getAllKeys())) ?? [];
  const values = (await onSessions('readonly', (store) => store.getAll())) ?? [];
  return Object.fromEntries(keys.map((key, i) => [String(key), values[i]]));
}

/**
 * Records the key of every put on an object store from now until the returned function is
 * called, which stops recording and gives the keys in order.
 */
export function recordPuts(): () => string[] {
  const prototype = FakeObjectStore.prototype as IDBObjectStore;
  const realPut = prototype.put;
  const keys: string[] = [];
  prototype.put = function (this: IDBObjectStore, ...args: Parameters<IDBObjectStore['put']>) {
    keys.push(String(args[1]));
    return realPut.apply(this, args);
  };
  return () => {
    prototype.put = realPut;
    return keys;
  };
}
