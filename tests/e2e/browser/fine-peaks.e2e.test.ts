import { expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { ANALYSIS_RATE } from '../../../ui/audio/decodeSong';
import { finePeakFrames } from '../../../ui/music/finePeaks';
import { makeWav } from '../support/audio';
import { openWithDraft } from '../support/draftSeed';
import { useServedPage } from '../support/pageFixture';

const app = useServedPage();

interface WorkerSeen {
  name: string;
  answer: { pairs: number; sampleRate: number; framesPerPeak: number; loudest: number } | null;
}

interface Seen {
  workers: WorkerSeen[];
  decodes: number;
}

/**
 * Before the page's own code runs: records every worker the page starts with what it answers,
 * and counts the page's audio decodes.
 */
function watchWorkersAndDecodes(): void {
  const seen: Seen = { workers: [], decodes: 0 };
  (window as unknown as { __seen: Seen }).__seen = seen;
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(url: string | URL, options?: WorkerOptions) {
      super(url, options);
      // The beat finder runs in a worker of its own too; only the fine peaks' are watched here.
      if (options?.name === 'shotmark-beats') return;
      const entry: WorkerSeen = { name: options?.name ?? '', answer: null };
      seen.workers.push(entry);
      this.addEventListener('message', (event: MessageEvent) => {
        const fine = (event.data as { fine?: { data: Int8Array } & Record<string, number> }).fine;
        if (!fine) return;
        let loudest = 0;
        for (const level of fine.data) loudest = Math.max(loudest, Math.abs(level));
        entry.answer = {
          pairs: fine.data.length / 2,
          sampleRate: fine.sampleRate!,
          framesPerPeak: fine.framesPerPeak!,
          loudest,
        };
      });
    }
  };
  const decode = BaseAudioContext.prototype.decodeAudioData;
  BaseAudioContext.prototype.decodeAudioData = function (
    this: BaseAudioContext,
    ...args: Parameters<BaseAudioContext['decodeAudioData']>
  ) {
    seen.decodes += 1;
    return decode.apply(this, args);
  };
}

const seen = (page: Page) => page.evaluate(() => (window as unknown as { __seen: Seen }).__seen);

/** The fine peaks stored beside the draft's song: their byte count and rate, or null. */
function storedFinePeaks(page: Page): Promise<{ bytes: number; sampleRate: number } | null> {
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
      const library = (await get('library-v1')) as { openBoardId?: string } | undefined;
      if (!library?.openBoardId) return null;
      const board = (await get(`board-v1-${library.openBoardId}`)) as
        { audioId?: string } | undefined;
      if (!board?.audioId) return null;
      const fine = (await get(`song-fine-peaks-v1-${board.audioId}`)) as
        { data: Int8Array; sampleRate: number } | undefined;
      return fine ? { bytes: fine.data.byteLength, sampleRate: fine.sampleRate } : null;
    } finally {
      db.close();
    }
  });
}

const pairsFor = (seconds: number, sampleRate: number) =>
  Math.ceil((seconds * sampleRate) / finePeakFrames(sampleRate));

test('a loaded song gets its fine peaks from a worker of its own', async () => {
  const page = await app.newPage();
  await page.addInitScript(watchWorkersAndDecodes);
  await page.goto(app.url);
  await page.locator('.app-shell input[type=file]').setInputFiles({
    name: 'take.wav',
    mimeType: 'audio/wav',
    buffer: makeWav({ seconds: 6, channels: 2 }),
  });
  await page.locator('.top-bar').waitFor();
  await expect.poll(async () => (await seen(page)).workers[0]?.answer ?? null).not.toBeNull();
  const { workers, decodes } = await seen(page);
  expect(decodes).toBe(1);
  expect(workers).toHaveLength(1);
  const { name, answer } = workers[0]!;
  expect(name).toBe('shotmark-fine-peaks');
  expect(answer).toMatchObject({
    sampleRate: ANALYSIS_RATE,
    framesPerPeak: finePeakFrames(ANALYSIS_RATE),
    pairs: pairsFor(6, ANALYSIS_RATE),
  });
  // The test song swells to 0.95 of full scale.
  expect(answer!.loudest).toBeGreaterThanOrEqual(118);
  expect(answer!.loudest).toBeLessThanOrEqual(127);
  await page.close();
});

test('a draft stored without fine peaks gets them in the background and keeps them; the next restore decodes nothing', async () => {
  const page = await app.newPage();
  await page.addInitScript(watchWorkersAndDecodes);
  await openWithDraft(page, app.url, { fileName: 'older.wav', seconds: 5 }, [
    { time: 1, note: 'wide shot' },
  ]);
  // Decoded again a few seconds after the restore, scanned in a worker, stored with the next save.
  await expect.poll(() => storedFinePeaks(page), { timeout: 15_000 }).not.toBeNull();
  const first = await seen(page);
  expect(first.decodes).toBe(1);
  expect(first.workers.map((w) => w.name)).toEqual(['shotmark-fine-peaks']);
  const stored = (await storedFinePeaks(page))!;
  expect(stored.bytes).toBe(2 * pairsFor(5, stored.sampleRate));

  await page.reload();
  await page.locator('.top-bar').waitFor();
  // Past the wait after which a song without fine peaks would be decoded again.
  await page.waitForTimeout(4500);
  expect(await seen(page)).toEqual({ workers: [], decodes: 0 });
  await page.close();
});
