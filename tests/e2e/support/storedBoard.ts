import type { Page } from 'playwright-core';

/** The open board as the page's library stores it (its record under "board-v1-{id}"). */
export interface StoredBoard {
  board: { id: string; title: string; editedAt: number };
  audioId: string;
  markers: { id: string; time: number; note: string; tone: string }[];
}

/**
 * Reads, in the page, the board the library opens at start ("library-v1" names it), or null
 * when none is named. Runs as the page would: a short-lived connection of its own.
 */
export function readOpenBoard(page: Page): Promise<StoredBoard | null> {
  return page.evaluate(async () => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const open = indexedDB.open('shotmark-db', 1);
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    try {
      const store = db.transaction('sessions').objectStore('sessions');
      const get = (key: string) =>
        new Promise<unknown>((resolve, reject) => {
          const request = store.get(key);
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
      const library = (await get('library-v1')) as { openBoardId: string | null } | undefined;
      if (!library?.openBoardId) return null;
      return ((await get(`board-v1-${library.openBoardId}`)) ?? null) as StoredBoard | null;
    } finally {
      db.close();
    }
  });
}

/** Every key of the page's store with, for records holding notes, how many they hold. */
export function readStoredKeys(page: Page): Promise<Array<[string, number | null]>> {
  return page.evaluate(
    () =>
      new Promise<Array<[string, number | null]>>((resolve, reject) => {
        const open = indexedDB.open('shotmark-db', 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const store = open.result.transaction('sessions').objectStore('sessions');
          const keys = store.getAllKeys();
          const values = store.getAll();
          values.onsuccess = () => {
            open.result.close();
            resolve(
              keys.result.map((key, i) => {
                const value = values.result[i] as { markers?: unknown[] } | undefined;
                return [String(key), Array.isArray(value?.markers) ? value.markers.length : null];
              }),
            );
          };
          values.onerror = () => reject(values.error);
        };
      }),
  );
}
