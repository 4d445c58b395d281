import { beforeAll, beforeEach, describe, expect, test } from 'vitest';
import {
  STORAGE_REPAIRED_EMPTY,
  STORAGE_REPAIRED_KEPT,
  clearDraft,
  loadDraft,
  openDraftStore,
  saveDraft,
  takeStorageRepairNotice,
} from './draftStore';
import type { DraftSnapshot } from './draftSnapshot';
import {
  freshDatabase,
  keepBlobsInStructuredClone,
  storedDraft,
} from '../../testing/draftFixtures';

beforeAll(keepBlobsInStructuredClone);
beforeEach(freshDatabase);

describe('draft store', () => {
  test('creates the sessions store in shotmark-db version 1, and each call closes its connection', async () => {
    const db = await openDraftStore();
    expect(db.name).toBe('shotmark-db');
    expect(db.version).toBe(1);
    expect([...db.objectStoreNames]).toEqual(['sessions']);
    db.close();
    // A version change would be blocked by a connection left open by the operations.
    await saveDraft(storedDraft());
    await loadDraft();
    await clearDraft();
    await new Promise<void>((resolve, reject) => {
      const request = indexedDB.deleteDatabase('shotmark-db');
      request.onblocked = () => reject(new Error('a connection was left open'));
      request.onsuccess = () => resolve();
    });
  });

  test('round-trips a draft under "autosave-v1" with the audio Blob and its type', async () => {
    expect(await loadDraft()).toBeNull();
    const draft = storedDraft();
    await saveDraft(draft);
    const loaded = (await loadDraft()) as DraftSnapshot;
    expect(loaded).toEqual(draft);
    expect(loaded.audioBlob).toBeInstanceOf(Blob);
    expect(loaded.audioBlob.type).toBe('audio/wav');

    const db = await openDraftStore();
    const keys = await new Promise((resolve) => {
      const request = db.transaction('sessions').objectStore('sessions').getAllKeys();
      request.onsuccess = () => resolve(request.result);
    });
    db.close();
    expect(keys).toEqual(['autosave-v1']);
  });

  test('a write replaces the previous draft; clearing removes it', async () => {
    await saveDraft(storedDraft({ interactionScore: 17 }));
    await saveDraft(storedDraft({ interactionScore: 30 }));
    expect(((await loadDraft()) as DraftSnapshot).interactionScore).toBe(30);
    await clearDraft();
    expect(await loadDraft()).toBeNull();
  });

  test('a failed write rejects with the platform error and keeps the previous draft', async () => {
    await saveDraft(storedDraft({ interactionScore: 17 }));
    // A function cannot be stored: the database refuses the record, as it would on a full disk.
    const unstorable = { ...storedDraft(), theme: (() => 'dark') as unknown } as DraftSnapshot;
    await expect(saveDraft(unstorable)).rejects.toThrow(/./);
    expect(((await loadDraft()) as DraftSnapshot).interactionScore).toBe(17);
  });

  test('a write whose transaction aborts after the put succeeded is reported as failed', async () => {
    await saveDraft(storedDraft({ interactionScore: 17 }));
    // A full quota shows up this way: the request succeeds, then the commit is aborted.
    const store = Object.getPrototypeOf(
      (await openDraftStore()).transaction('sessions').objectStore('sessions'),
    );
    const realPut = store.put;
    store.put = function (this: IDBObjectStore, ...args: Parameters<IDBObjectStore['put']>) {
      const request = realPut.apply(this, args) as IDBRequest;
      request.addEventListener('success', () => this.transaction.abort());
      return request;
    };
    try {
      await expect(saveDraft(storedDraft({ interactionScore: 30 }))).rejects.toThrow(
        'Shotmark could not save the current draft.',
      );
    } finally {
      store.put = realPut;
    }
    expect(((await loadDraft()) as DraftSnapshot).interactionScore).toBe(17);
  });

  test('without an object database: nothing is read, written or deleted, and nothing fails', async () => {
    const saved = globalThis.indexedDB;
    // @ts-expect-error simulating a platform without IndexedDB
    delete globalThis.indexedDB;
    try {
      await expect(loadDraft()).resolves.toBeNull();
      await expect(saveDraft(storedDraft())).resolves.toBeUndefined();
      await expect(clearDraft()).resolves.toBeUndefined();
      await expect(openDraftStore()).rejects.toThrow(
        'Shotmark could not initialize local storage.',
      );
    } finally {
      globalThis.indexedDB = saved;
    }
  });
});

describe('a damaged database', () => {
  /** Makes "shotmark-db" at a version, with or without the sessions store and a record in it. */
  async function damagedDatabase(version: number, record?: unknown): Promise<void> {
    await new Promise<void>((resolve, reject) => {
      const request = indexedDB.open('shotmark-db', version);
      request.onupgradeneeded = () => {
        if (record === undefined) {
          request.result.createObjectStore('other');
          return;
        }
        request.result.createObjectStore('sessions').put(record, 'autosave-v1');
      };
      request.onsuccess = () => {
        request.result.close();
        resolve();
      };
      request.onerror = () => reject(request.error);
    });
  }

  test.each([
    ['left at a higher version', 7, storedDraft({ interactionScore: 21 }), STORAGE_REPAIRED_KEPT],
    ['at its version but without its store', 1, undefined, STORAGE_REPAIRED_EMPTY],
  ])(
    '%s is rebuilt at version 1, keeping what can be read, and saving works again',
    async (_, version, record, notice) => {
      await damagedDatabase(version, record);
      expect(await loadDraft()).toEqual(record ?? null);
      expect(takeStorageRepairNotice()).toBe(notice);
      expect(takeStorageRepairNotice()).toBeNull();

      const db = await openDraftStore();
      expect([db.version, [...db.objectStoreNames]]).toEqual([1, ['sessions']]);
      db.close();
      await saveDraft(storedDraft({ interactionScore: 40 }));
      expect(((await loadDraft()) as DraftSnapshot).interactionScore).toBe(40);
      expect(takeStorageRepairNotice()).toBeNull();
    },
  );
});
