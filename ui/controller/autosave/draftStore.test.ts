import { beforeAll, beforeEach, describe, expect, test } from 'vitest';
import {
  STORAGE_REPAIRED_EMPTY,
  STORAGE_REPAIRED_KEPT,
  openDraftStore,
  takeStorageRepairNotice,
} from './draftStore';
import {
  freshDatabase,
  keepBlobsInStructuredClone,
  storedDraft,
} from '../../testing/draftFixtures';
import { storedBoard } from '../../testing/libraryFixtures';
import { deleteBoard, listBoards, saveBoard, takeBoard } from '../library/libraryStore';
import { migrateStoredDraft } from '../library/migrateDraft';

beforeAll(keepBlobsInStructuredClone);
beforeEach(freshDatabase);

describe('the local database', () => {
  test('creates the sessions store in shotmark-db version 1, and each call closes its connection', async () => {
    const db = await openDraftStore();
    expect(db.name).toBe('shotmark-db');
    expect(db.version).toBe(1);
    expect([...db.objectStoreNames]).toEqual(['sessions']);
    db.close();
    // A version change would be blocked by a connection left open by the operations.
    const { song, ...write } = storedBoard();
    await saveBoard({ ...write, song }, true);
    await listBoards();
    await deleteBoard(write.record.board.id);
    await new Promise<void>((resolve, reject) => {
      const request = indexedDB.deleteDatabase('shotmark-db');
      request.onblocked = () => reject(new Error('a connection was left open'));
      request.onsuccess = () => resolve();
    });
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
      // The kept draft is then taken into the library as its first board.
      expect(await migrateStoredDraft(5, () => 'board-9')).toBe(draft ? 'migrated' : 'none');
      const notice = records ? STORAGE_REPAIRED_KEPT : STORAGE_REPAIRED_EMPTY;
      expect(takeStorageRepairNotice()).toBe(notice);
      expect(takeStorageRepairNotice()).toBeNull();
      if (draft) {
        const opened = await takeBoard(
          'board-9',
          (joined) => ({ result: joined, aside: 'none' }),
          5,
          false,
        );
        expect(opened).toMatchObject({
          interactionScore: draft.interactionScore,
          audioBlob: draft.audioBlob,
        });
      }

      const db = await openDraftStore();
      expect([db.version, [...db.objectStoreNames]]).toEqual([1, ['sessions']]);
      db.close();
      const { song, ...write } = storedBoard();
      await saveBoard({ ...write, song }, true);
      expect(await listBoards()).toHaveLength(draft ? 2 : 1);
      expect(takeStorageRepairNotice()).toBeNull();
    },
  );
});
