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
  putRecords,
  recordPuts,
  songBlob,
  storedDraft,
  storedRecords,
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
    await saveDraft(storedDraft(), 'song-1');
    await loadDraft();
    await clearDraft();
    await new Promise<void>((resolve, reject) => {
      const request = indexedDB.deleteDatabase('shotmark-db');
      request.onblocked = () => reject(new Error('a connection was left open'));
      request.onsuccess = () => resolve();
    });
  });

  test('round-trips a draft with the audio Blob and its type; the song is a record of its own', async () => {
    expect(await loadDraft()).toBeNull();
    const draft = storedDraft();
    await saveDraft(draft, 'song-1');
    const loaded = (await loadDraft()) as DraftSnapshot;
    expect(loaded).toEqual(draft);
    expect(loaded.audioBlob).toBeInstanceOf(Blob);
    expect(loaded.audioBlob.type).toBe('audio/wav');

    const { audioBlob, ...board } = draft;
    expect(await storedRecords()).toEqual({
      'autosave-v1': { ...board, audioId: 'song-1' },
      'autosave-v1-audio-song-1': { audioBlob, fileName: 'night-drive.wav' },
    });
  });

  test('the song is written with the first save only; later saves write the draft alone', async () => {
    const song = songBlob(4096);
    const puts = recordPuts();
    await saveDraft(storedDraft({ audioBlob: song }), 'song-1');
    await saveDraft(storedDraft({ audioBlob: song, interactionScore: 30 }), 'song-1');
    await saveDraft(storedDraft({ audioBlob: song, interactionScore: 31 }), 'song-1');
    expect(puts()).toEqual([
      'autosave-v1-audio-song-1',
      'autosave-v1',
      'autosave-v1',
      'autosave-v1',
    ]);
    // A song record that went missing meanwhile is written again by the next save.
    await clearDraft();
    await saveDraft(storedDraft({ audioBlob: song, interactionScore: 32 }), 'song-1');
    expect(((await loadDraft()) as DraftSnapshot).audioBlob).toBe(song);
  });

  test("a new song's first save stores it, names it and removes the old one; a failed one changes nothing", async () => {
    await saveDraft(storedDraft(), 'song-1');
    const before = await storedRecords();
    const next = songBlob(128);
    const unstorable = { ...storedDraft({ audioBlob: next }), theme: (() => 'dark') as unknown };
    await expect(saveDraft(unstorable as DraftSnapshot, 'song-2')).rejects.toThrow(/./);
    expect(await storedRecords()).toEqual(before);

    await saveDraft(storedDraft({ audioBlob: next }), 'song-2');
    const records = await storedRecords();
    expect(Object.keys(records).sort()).toEqual(['autosave-v1', 'autosave-v1-audio-song-2']);
    expect(records['autosave-v1']).toMatchObject({ audioId: 'song-2' });
    expect(((await loadDraft()) as DraftSnapshot).audioBlob).toBe(next);
  });

  test('clearing removes the draft and its song, but keeps a song that a draft kept aside names', async () => {
    await saveDraft(storedDraft(), 'song-1');
    await clearDraft();
    expect(await storedRecords()).toEqual({});

    await saveDraft(storedDraft(), 'song-2');
    const keptAside = { ...(await storedRecords())['autosave-v1']! };
    await putRecords({ 'autosave-v1-backup-1700000000000': keptAside });
    await saveDraft(storedDraft(), 'song-3');
    await clearDraft();
    expect(Object.keys(await storedRecords()).sort()).toEqual([
      'autosave-v1-audio-song-2',
      'autosave-v1-backup-1700000000000',
    ]);
  });

  test('fine peaks are a record of their own beside the song, written once, whenever they come', async () => {
    const song = songBlob(4096);
    const fine = { framesPerPeak: 256, sampleRate: 44_100, data: Int8Array.of(-9, 9, -127, 127) };
    const withFine = (score: number) => {
      const draft = storedDraft({ audioBlob: song, interactionScore: score });
      return { ...draft, project: { ...draft.project, finePeaks: fine } };
    };
    const puts = recordPuts();
    // The first save can come before the fine peaks: they are stored with the next one.
    await saveDraft(storedDraft({ audioBlob: song }), 'song-1');
    await saveDraft(withFine(30), 'song-1');
    await saveDraft(withFine(31), 'song-1');
    expect(puts()).toEqual([
      'autosave-v1-audio-song-1',
      'autosave-v1',
      'autosave-v1',
      'autosave-v1-fine-peaks-song-1',
      'autosave-v1',
    ]);
    const records = await storedRecords();
    expect(records['autosave-v1-fine-peaks-song-1']).toEqual(fine);
    expect(records['autosave-v1']).not.toHaveProperty('project.finePeaks');
    expect(records['autosave-v1-audio-song-1']).toEqual({
      audioBlob: song,
      fileName: 'night-drive.wav',
    });
    expect(await loadDraft()).toEqual(withFine(31));

    // A view into a larger buffer stores only its own bytes.
    const wide = new Int8Array(64).fill(1);
    const view = { ...fine, data: wide.subarray(8, 12) };
    const draft = storedDraft();
    await saveDraft({ ...draft, project: { ...draft.project, finePeaks: view } }, 'song-2');
    const stored = (await storedRecords())['autosave-v1-fine-peaks-song-2'] as { data: Int8Array };
    expect(stored.data.buffer.byteLength).toBe(4);

    // A new song's first save and a clear remove the fine peaks of songs no draft names.
    expect(Object.keys(await storedRecords()).sort()).toEqual([
      'autosave-v1',
      'autosave-v1-audio-song-2',
      'autosave-v1-fine-peaks-song-2',
    ]);
    await clearDraft();
    expect(await storedRecords()).toEqual({});
  });

  test("a draft in today's single-record form, the song inside, is read as it is", async () => {
    const draft = storedDraft();
    await putRecords({ 'autosave-v1': draft });
    expect(await loadDraft()).toEqual(draft);
  });

  test('a write replaces the previous draft; clearing removes it', async () => {
    await saveDraft(storedDraft({ interactionScore: 17 }), 'song-1');
    await saveDraft(storedDraft({ interactionScore: 30 }), 'song-1');
    expect(((await loadDraft()) as DraftSnapshot).interactionScore).toBe(30);
    await clearDraft();
    expect(await loadDraft()).toBeNull();
  });

  test('a failed write rejects with the platform error and keeps the previous draft', async () => {
    await saveDraft(storedDraft({ interactionScore: 17 }), 'song-1');
    // A function cannot be stored: the database refuses the record, as it would on a full disk.
    const unstorable = { ...storedDraft(), theme: (() => 'dark') as unknown } as DraftSnapshot;
    await expect(saveDraft(unstorable, 'song-1')).rejects.toThrow(/./);
    expect(((await loadDraft()) as DraftSnapshot).interactionScore).toBe(17);
  });

  test('a write whose transaction aborts after the put succeeded is reported as failed', async () => {
    await saveDraft(storedDraft({ interactionScore: 17 }), 'song-1');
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
      await expect(saveDraft(storedDraft({ interactionScore: 30 }), 'song-1')).rejects.toThrow(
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
      await expect(saveDraft(storedDraft(), 'song-1')).resolves.toBeUndefined();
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
  /** Makes "shotmark-db" at a version, with or without the sessions store and records in it. */
  async function damagedDatabase(
    version: number,
    records?: Record<string, unknown>,
  ): Promise<void> {
    await new Promise<void>((resolve, reject) => {
      const request = indexedDB.open('shotmark-db', version);
      request.onupgradeneeded = () => {
        if (records === undefined) {
          request.result.createObjectStore('other');
          return;
        }
        const store = request.result.createObjectStore('sessions');
        for (const [key, value] of Object.entries(records)) store.put(value, key);
      };
      request.onsuccess = () => {
        request.result.close();
        resolve();
      };
      request.onerror = () => reject(request.error);
    });
  }

  const single = storedDraft({ interactionScore: 21 });
  const { audioBlob, ...board } = storedDraft({ interactionScore: 22 });
  const split = {
    'autosave-v1': { ...board, audioId: 'song-9' },
    'autosave-v1-audio-song-9': { audioBlob, fileName: 'night-drive.wav' },
  };

  test.each([
    ['in the single-record form, left at a higher version', 7, { 'autosave-v1': single }, single],
    [
      'with its song in a record of its own, left at a higher version',
      7,
      split,
      { ...board, audioBlob },
    ],
    ['at its version but without its store', 1, undefined, null],
  ])(
    'a draft %s is rebuilt at version 1, keeping what can be read, and saving works again',
    async (_, version, records, draft) => {
      await damagedDatabase(version, records);
      expect(await loadDraft()).toEqual(draft);
      const notice = records ? STORAGE_REPAIRED_KEPT : STORAGE_REPAIRED_EMPTY;
      expect(takeStorageRepairNotice()).toBe(notice);
      expect(takeStorageRepairNotice()).toBeNull();

      const db = await openDraftStore();
      expect([db.version, [...db.objectStoreNames]]).toEqual([1, ['sessions']]);
      db.close();
      await saveDraft(storedDraft({ interactionScore: 40 }), 'song-1');
      expect(((await loadDraft()) as DraftSnapshot).interactionScore).toBe(40);
      expect(Object.keys(await storedRecords()).sort()).toEqual([
        'autosave-v1',
        'autosave-v1-audio-song-1',
      ]);
      expect(takeStorageRepairNotice()).toBeNull();
    },
  );
});
