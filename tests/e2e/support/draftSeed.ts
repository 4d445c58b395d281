import type { Page } from 'playwright-core';
import { makeWav } from './audio';

export interface SeedNote {
  time: number;
  note: string;
  isDraft?: boolean;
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
  const wav = makeWav({ seconds: song.seconds }).toString('base64');
  await page.evaluate(
    async ({ wav, song, notes }) => {
      const bytes = Uint8Array.from(atob(wav), (c) => c.charCodeAt(0));
      const record = {
        autosaveArmed: true,
        audioBlob: new Blob([bytes], { type: 'audio/wav' }),
        clickMode: 'quick',
        interactionScore: 20,
        markers: notes.map((n, i) => ({
          id: `seed-${i}`,
          time: n.time,
          note: n.note,
          tone: 'neutral',
          isDraft: n.isDraft === true,
          createdAt: i,
        })),
        project: {
          duration: song.seconds,
          fileName: song.fileName,
          fileSize: bytes.length,
          peaks: Array.from({ length: 2400 }, () => 0.5),
        },
        savedAt: Date.now(),
        selectedMarkerId: null,
        theme: 'contrast',
      };
      await new Promise<void>((resolve, reject) => {
        const open = indexedDB.open('shotmark-db', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('sessions');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction('sessions', 'readwrite');
          tx.objectStore('sessions').put(record, 'autosave-v1');
          tx.oncomplete = () => {
            db.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      });
    },
    { wav, song, notes },
  );
  await page.reload();
  await page.locator('.top-bar').waitFor();
}
