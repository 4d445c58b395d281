/**
 * Page-script pieces for what the page's auto-save keeps ("shotmark-db" / "sessions"): the open
 * board of its library ("library-v1" names it, its record is "board-v1-{id}"), and the draft of
 * earlier versions ("autosave-v1"), which the page moves into the library at its next start. A
 * page script is plain text run in the page, so it cannot import; these are pasted into the
 * scripts that need them (host tests, the realistic boards and benches alike).
 */

/**
 * An expression: the open board's stored record (the draft's fields, naming its song by
 * `audioId`, and `board`), or undefined when there is none (or no store yet). Leaves the
 * database as it found it.
 */
export const READ_STORED_DRAFT = `await (async () => {
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('shotmark-db', 1);
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  try {
    if (![...db.objectStoreNames].includes('sessions')) return undefined;
    const store = db.transaction('sessions').objectStore('sessions');
    const get = (key) => new Promise((resolve, reject) => {
      const read = store.get(key);
      read.onsuccess = () => resolve(read.result);
      read.onerror = () => reject(read.error);
    });
    const library = await get('library-v1');
    if (!library || !library.openBoardId) return undefined;
    return await get('board-v1-' + library.openBoardId);
  } finally {
    db.close();
  }
})()`;

/**
 * Statements: stores the script's `snapshot` as the draft of earlier versions, creating the store in a profile that
 * has none, and waits for the commit (a reload right after a request's success could abort it).
 */
export const STORE_SNAPSHOT = `
  await (async () => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('shotmark-db', 1);
      request.onupgradeneeded = () => {
        if (!request.result.objectStoreNames.contains('sessions')) {
          request.result.createObjectStore('sessions');
        }
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction('sessions', 'readwrite');
      tx.objectStore('sessions').put(snapshot, 'autosave-v1');
      tx.oncomplete = () => resolve(undefined);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
    db.close();
  })();`;

/**
 * Statements: stores the script's `board` (a record READ_STORED_DRAFT gave, changed) back as the
 * open board of the library, under its own key, and waits for the commit.
 */
export const STORE_OPEN_BOARD = `
  await (async () => {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('shotmark-db', 1);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction('sessions', 'readwrite');
      tx.objectStore('sessions').put(board, 'board-v1-' + board.board.id);
      tx.oncomplete = () => resolve(undefined);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error);
    });
    db.close();
  })();`;

/**
 * A page script: true once this document has saved the open board (naming its song's own
 * record); a draft seeded earlier, or a board saved by the page before a reload, is not it.
 */
export const SAVED_IN_PAGE_FORM = `
  const draft = ${READ_STORED_DRAFT};
  return typeof draft?.audioId === 'string' && draft.savedAt >= performance.timeOrigin;`;

/**
 * A page script: stores an armed draft of one confirmed note at 2 s over the song `wav`, saved a
 * minute ago in the dark theme, the song inside the draft's one record as versions before songs
 * had records of their own kept it, and without fine peaks.
 */
export const SEED_SINGLE_RECORD_DRAFT = (
  wav: Buffer,
  draft: { fileName: string; duration: number; note: string; peakCount: number },
): string => `
  const bytes = Uint8Array.from(atob(${JSON.stringify(wav.toString('base64'))}), (c) => c.charCodeAt(0));
  const audioBlob = new Blob([bytes], { type: 'audio/wav' });
  const snapshot = {
    autosaveArmed: true,
    audioBlob,
    clickMode: 'quick',
    interactionScore: 40,
    markers: [{ id: 'cue-1', time: 2, note: ${JSON.stringify(draft.note)}, tone: 'sky', isDraft: false, createdAt: Date.now() }],
    project: { duration: ${draft.duration}, fileName: ${JSON.stringify(draft.fileName)}, fileSize: audioBlob.size, peaks: Array.from({ length: ${draft.peakCount} }, () => 0.5) },
    savedAt: Date.now() - 60000,
    selectedMarkerId: null,
    theme: 'dark',
  };
  ${STORE_SNAPSHOT}
  return true;`;

/** A page script: true once fine peaks of some song are stored in the library. */
export const FINE_PEAKS_STORED = `
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('shotmark-db', 1);
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  try {
    if (![...db.objectStoreNames].includes('sessions')) return false;
    const keys = await new Promise((resolve, reject) => {
      const read = db.transaction('sessions').objectStore('sessions').getAllKeys();
      read.onsuccess = () => resolve(read.result);
      read.onerror = () => reject(read.error);
    });
    return keys.some((key) => String(key).startsWith('song-fine-peaks-v1-'));
  } finally {
    db.close();
  }`;
