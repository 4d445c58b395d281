// Auto-saving a storyboard whose song is 5 MB and 50 MB, in Chromium against the built page: the
// longest main-thread task while the draft is written, and the write's total time ("Auto-saving..."
// shown until "Auto-saved" replaces it), with the ratio of the two sizes' medians (a save should
// not depend on the song's size). Prints figures; asserts nothing about time.
import { test } from 'vitest';
import type { Page } from 'playwright-core';
import { storeDraft } from '../../tests/e2e/support/draftSeed';
import { wavBlobInPage } from '../../tests/e2e/support/audio';
import { useServedPage } from '../../tests/e2e/support/pageFixture';

const SIZES_MB = [5, 50];
const RUNS = 7;

const app = useServedPage();

interface Probe {
  longTasks: { start: number; duration: number }[];
  autosaveTexts: { at: number; text: string }[];
}

declare global {
  interface Window {
    __autosaveProbe: Probe;
  }
}

/** Records long tasks and every change of the status rail's auto-save line, from page start. */
function installProbe(): void {
  const probe: Probe = { longTasks: [], autosaveTexts: [] };
  window.__autosaveProbe = probe;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      probe.longTasks.push({ start: entry.startTime, duration: entry.duration });
    }
  }).observe({ type: 'longtask', buffered: true });
  let last = '';
  const watch = () => {
    const text = document.querySelector('.status-rail__text--muted')?.textContent ?? '';
    if (text !== last) {
      last = text;
      probe.autosaveTexts.push({ at: performance.now(), text });
    }
  };
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(watch).observe(document.body, {
      subtree: true,
      childList: true,
      characterData: true,
    });
  });
}

/**
 * Stores an armed draft with a song of `audioBytes` directly in the page's database, as an
 * earlier version would have left it; the next start moves it into the board library, and the
 * writes measured are the library's.
 */
async function seedDraft(page: Page, audioBytes: number): Promise<void> {
  const audioBlob = await wavBlobInPage(page, {
    dataBytes: audioBytes - 44,
    sampleRate: 44_100,
    channels: 2,
  });
  const duration = (audioBytes - 44) / (44_100 * 4);
  await storeDraft(page, {
    autosaveArmed: true,
    audioBlob,
    clickMode: 'normal',
    interactionScore: 120,
    markers: Array.from({ length: 40 }, (_, i) => ({
      id: `cue-${i}`,
      time: (duration * i) / 40,
      note: `Shot ${i}: slow dolly in on the singer, neon rain behind`,
      tone: 'sky',
      isDraft: false,
      createdAt: Date.now(),
      bubblePosition: { xRatio: (i % 10) / 10, yRatio: 0.1 },
    })),
    project: {
      duration,
      fileName: 'fifty-megabytes.wav',
      fileSize: audioBytes,
      peaks: Array.from({ length: 2400 }, (_, i) => 0.05 + Math.abs(Math.sin(i / 40))),
    },
    savedAt: Date.now() - 60_000,
    selectedMarkerId: 'cue-3',
    theme: 'dark',
  });
}

/** Resolves once "Auto-saving..." has been shown and replaced by "Auto-saved ...". */
async function waitForCompletedWrite(page: Page): Promise<void> {
  await page.waitForFunction(
    () => {
      const texts = window.__autosaveProbe.autosaveTexts.map((entry) => entry.text);
      const saving = texts.indexOf('Auto-saving...');
      return saving >= 0 && texts.slice(saving + 1).some((text) => text.startsWith('Auto-saved'));
    },
    undefined,
    { timeout: 120_000, polling: 50 },
  );
}

/**
 * One write on a settled page: the click-mode tab is switched (a change that triggers a write
 * but redraws little), and the write that follows 900 ms later is measured from "Auto-saving..."
 * to "Auto-saved". The redraw of the switch itself lies outside that window.
 */
async function measureWrite(
  page: Page,
  mode: 'QuickNote' | 'Play mode',
): Promise<{ longest: number; total: number; tasks: number }> {
  await page.waitForTimeout(1500);
  await page.evaluate(() => {
    window.__autosaveProbe.autosaveTexts = [];
    window.__autosaveProbe.longTasks = [];
  });
  await page.locator('.top-bar .mode-switcher button', { hasText: mode }).click();
  await waitForCompletedWrite(page);
  // Long tasks are reported shortly after they end.
  await page.waitForTimeout(300);
  const probe = await page.evaluate(() => window.__autosaveProbe);
  const begin = probe.autosaveTexts.find((entry) => entry.text === 'Auto-saving...')!.at;
  const end = probe.autosaveTexts.find(
    (entry) => entry.at > begin && entry.text.startsWith('Auto-saved'),
  )!.at;
  // The task that showed "Auto-saving..." began before it; count every task that overlaps the write.
  const during = probe.longTasks.filter(
    (task) => task.start + task.duration >= begin - 50 && task.start <= end,
  );
  return {
    longest: Math.max(0, ...during.map((task) => task.duration)),
    total: end - begin,
    tasks: during.length,
  };
}

/**
 * The same records a save writes (the open board's record and its card, the song stored apart
 * and not written again) put straight through the database, without the page's code: the
 * storage engine's own share of the cost, for comparison.
 */
async function measureRawPut(page: Page): Promise<{ putCall: number; total: number }> {
  return page.evaluate(async () => {
    const db = await new Promise<IDBDatabase>((resolve, reject) => {
      const request = indexedDB.open('shotmark-db', 1);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    const store = db.transaction('sessions').objectStore('sessions');
    const get = (key: string) =>
      new Promise<unknown>((resolve, reject) => {
        const read = store.get(key);
        read.onsuccess = () => resolve(read.result);
        read.onerror = () => reject(read.error);
      });
    const library = (await get('library-v1')) as { openBoardId: string | null } | undefined;
    const boardId = library?.openBoardId;
    if (!boardId) throw new Error('the library names no open board');
    const record = await get(`board-v1-${boardId}`);
    const card = await get(`board-card-v1-${boardId}`);
    if (!record || !card) throw new Error('the open board is not stored');
    const began = performance.now();
    const tx = db.transaction('sessions', 'readwrite');
    const writes = tx.objectStore('sessions');
    writes.put({ ...(record as object), savedAt: Date.now() }, `board-v1-${boardId}`);
    writes.put(card, `board-card-v1-${boardId}`);
    const putCall = performance.now() - began;
    await new Promise<void>((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onabort = () => reject(tx.error);
    });
    db.close();
    return { putCall, total: performance.now() - began };
  });
}

interface SizeFigures {
  runs: { longest: number; total: number; tasks: number }[];
  raw: { putCall: number; total: number }[];
  errors: number;
}

/** One page with a stored board whose song has `audioBytes`; its writes measured. */
async function measureSize(audioBytes: number): Promise<SizeFigures> {
  const page = await app.newPage();
  await page.addInitScript(installProbe);
  await page.goto(app.url);
  await seedDraft(page, audioBytes);

  // The restored draft (armed) is written once on its own; let that and the first redraw pass.
  await page.reload();
  await waitForCompletedWrite(page);
  const runs = [];
  for (let i = 0; i < RUNS; i += 1) {
    runs.push(await measureWrite(page, i % 2 === 0 ? 'QuickNote' : 'Play mode'));
  }
  const raw = [];
  for (let i = 0; i < RUNS; i += 1) raw.push(await measureRawPut(page));
  const errors = await page.locator('.error-banner').count();
  await page.close();
  return { runs, raw, errors };
}

const median = (values: number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)]!;
};

test('auto-save of a storyboard with a 5 MB and a 50 MB song', async () => {
  const bySize = new Map<number, SizeFigures>();
  for (const size of SIZES_MB) bySize.set(size, await measureSize(size * 1024 * 1024));

  const fmt = (n: number) => n.toFixed(1).padStart(7);
  for (const size of SIZES_MB) {
    const { runs, raw, errors } = bySize.get(size)!;
    console.log(`audio ${size} MB, 40 cues, ${RUNS} writes on a settled page`);
    console.log('run  longest main-thread task (ms)  long tasks  write total (ms)');
    runs.forEach((run, i) =>
      console.log(
        `${String(i + 1).padStart(3)}  ${fmt(run.longest)}${' '.repeat(23)}${String(run.tasks).padStart(10)}  ${fmt(run.total)}`,
      ),
    );
    console.log(
      `worst longest task: ${Math.max(...runs.map((run) => run.longest)).toFixed(1)} ms (goal ≤ 50 ms)`,
    );
    console.log(`median write total: ${median(runs.map((run) => run.total)).toFixed(1)} ms`);
    console.log(
      `for comparison, a bare database put of the open board's record and card: call ${Math.max(...raw.map((r) => r.putCall)).toFixed(1)} ms at most, median commit ${median(raw.map((r) => r.total)).toFixed(1)} ms`,
    );
    if (errors > 0) console.log('note: the page showed an error banner during the runs');
  }
  const medianOf = (size: number) => median(bySize.get(size)!.runs.map((run) => run.total));
  const [small, large] = SIZES_MB as [number, number];
  console.log(
    `median write total ${large} MB / ${small} MB: ${(medianOf(large) / medianOf(small)).toFixed(2)}x (goal ≤ 1.5x)`,
  );
  const load = await import('node:os').then((os) => os.loadavg()[0]!);
  console.log(
    `machine load average while measuring: ${load.toFixed(1)} (long tasks stretch when the cores are busy)`,
  );
});
