import type { JSHandle, Page } from 'playwright-core';
import type { DraftSnapshot } from '../../../ui/controller/autosave/draftSnapshot';
import type { Tone } from '../../../ui/model/types';
import { makeWav } from './audio';

/** A draft record as auto-save stores it; its song is a Blob that already lives in the page. */
export type StoredDraft = Omit<DraftSnapshot, 'audioBlob'> & { audioBlob: JSHandle<Blob> };

/**
 * Writes the record where auto-save keeps its draft (database "shotmark-db", store "sessions",
 * key "autosave-v1"), creating the store in a profile that has none, as an earlier session would
 * have left it. The page must be on the app's origin; reload it afterwards to restore the draft.
 * The song stays a handle to a page-side Blob, so a large file never crosses the driver link.
 */
export async function storeDraft(page: Page, record: StoredDraft): Promise<void> {
  await page.evaluate(async (record) => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const request = indexedDB.open('shotmark-db', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('sessions');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    try {
      await new Promise<void>((resolve, reject) => {
        const tx = db.transaction('sessions', 'readwrite');
        tx.objectStore('sessions').put(record, 'autosave-v1');
        tx.oncomplete = () => resolve();
        tx.onabort = () => reject(tx.error);
      });
    } finally {
      db.close();
    }
  }, record);
}

export interface SeedNote {
  time: number;
  note: string;
  isDraft?: boolean;
  tone?: Tone;
}

export interface SeedSong {
  fileName: string;
  seconds: number;
}

/**
 * Opens the page with a stored draft holding this song and these notes, the way auto-save would
 * have left it, and waits until the restored storyboard shows its top bar.
 */
export async function openWithDraft(
  page: Page,
  url: string,
  song: SeedSong,
  notes: readonly SeedNote[],
): Promise<void> {
  await page.goto(url);
  await page.locator('.empty-state').waitFor();
  const wav = makeWav({ seconds: song.seconds });
  const audioBlob = await page.evaluateHandle((base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    return new Blob([bytes], { type: 'audio/wav' });
  }, wav.toString('base64'));
  await storeDraft(page, {
    autosaveArmed: true,
    audioBlob,
    clickMode: 'quick',
    interactionScore: 20,
    markers: notes.map((n, i) => ({
      id: `seed-${i}`,
      time: n.time,
      note: n.note,
      tone: n.tone ?? 'neutral',
      isDraft: n.isDraft === true,
      createdAt: i,
    })),
    project: {
      duration: song.seconds,
      fileName: song.fileName,
      fileSize: wav.length,
      peaks: Array.from({ length: 2400 }, () => 0.5),
    },
    savedAt: Date.now(),
    selectedMarkerId: null,
    theme: 'contrast',
  });
  await page.reload();
  await page.locator('.top-bar').waitFor();
}
