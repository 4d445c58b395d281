// The board library in Debian's Chromium against the built page, each figure printed beside its
// goal (run pinned to two cores, `taskset -c 0,1`, as the budget is two cores):
//   1. start with a library of 200 boards (50 notes each, 5 MB songs): navigation to the start
//      panel's list drawn with its 200 rows, against an empty library's start (its start panel
//      drawn), the two taking turns, each start a fresh launch of the browser on its profile;
//   2. opening a board from the list: the click on its row to its cues drawn (and a frame
//      after), at 50 and at 1,000 notes;
//   3. "Save board as…" of a board with a 50 MB song: the menu click to the download link
//      clicked (the file's Blob built), to Chromium's download event, to the file on disk; then
//      opening that file in a fresh profile through the start panel's file input to the board
//      drawn, with the page's audio decodes counted;
//   4. what one auto-save writes after one note edit, at 50 and at 1,000 notes: every value put
//      into the store, its size as V8's serializer (the format Chromium's IndexedDB stores) makes
//      it, and the growth of the profile's IndexedDB folder on disk.
// The library is seeded through the page's own saveBoard (bench/library/seedLibrary.ts).
// Prints figures; asserts nothing about time.
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { serialize } from 'node:v8';
import { afterAll, beforeAll, describe, test } from 'vitest';
import type { BrowserContext, Page } from 'playwright-core';
import { bundleForPage } from './bundleForPage';
import { readBoardFile } from '../../ui/boards/readBoardFile';
import { launchPersistent } from '../../tests/e2e/support/browser';
import { useServedPage } from '../../tests/e2e/support/pageFixture';
import type { LibrarySeed, SeededBoard } from '../library/seedLibrary';
import {
  armOpenProbe,
  installCounters,
  installPutRecorder,
  installStartProbe,
  takeRecordedPuts,
  type Mirrored,
  type OpenProbe,
  type PageCounters,
  type RecordedPut,
  type StartProbe,
} from '../library/probes';

const MB = 1024 * 1024;
const RUNS = Math.max(1, Number(process.env.SHOTMARK_LIBRARY_RUNS) || 7);
const LIBRARY_BOARDS = 200;

const app = useServedPage();
const scratch = mkdtempSync(join(tmpdir(), 'shotmark-library-bench-'));
let seeder = '';

beforeAll(async () => {
  seeder = await bundleForPage('bench/library/seedLibrary.ts', 'seedLibrary', '__seedLibrary');
});
afterAll(() => rmSync(scratch, { recursive: true, force: true }));

const median = (values: number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
};
const ms = (value: number): string => `${value.toFixed(1)} ms`;
const spread = (values: number[]): string =>
  `median ${ms(median(values))} (min ${ms(Math.min(...values))}, max ${ms(Math.max(...values))}, ${values.length} runs)`;
const say = (lines: string[]): void => void process.stdout.write(`\n${lines.join('\n')}\n`);

/** Stores boards in the library of the page's origin through the page's own code. */
async function seed(page: Page, spec: LibrarySeed): Promise<SeededBoard[]> {
  await page.addScriptTag({ content: seeder });
  return page.evaluate(async (spec) => {
    type Seed = (spec: unknown) => Promise<SeededBoard[]>;
    return (window as unknown as { __seedLibrary: Seed }).__seedLibrary(spec);
  }, spec);
}

const libraryOf = (overrides: Partial<LibrarySeed>): LibrarySeed => ({
  boards: 1,
  notesPerBoard: 50,
  songBytes: 5 * MB,
  sampleRate: 8000,
  channels: 1,
  finePeaks: true,
  open: null,
  tag: 'Board',
  ...overrides,
});

/** Bytes of the files under a folder (none when it is missing). */
function folderBytes(dir: string): number {
  let total = 0;
  let entries;
  try {
    entries = readdirSync(dir, { withFileTypes: true });
  } catch {
    return 0;
  }
  for (const entry of entries) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) total += folderBytes(path);
    else if (entry.isFile()) total += statSync(path).size;
  }
  return total;
}

async function firstPage(context: BrowserContext): Promise<Page> {
  return context.pages()[0] ?? (await context.newPage());
}

/** One start of the browser on `dir`: the probe's times once the start panel (and list) is drawn. */
async function timedStart(dir: string, rows: number): Promise<StartProbe> {
  const { context } = await launchPersistent(dir);
  try {
    const page = await firstPage(context);
    await page.addInitScript(installStartProbe, rows);
    await page.goto(app.url);
    await page.waitForFunction(() => window.__startProbe?.drawn != null, undefined, {
      timeout: 60_000,
      polling: 50,
    });
    return await page.evaluate(() => window.__startProbe!);
  } finally {
    await context.close();
  }
}

/** The start's database requests, in order, with median times over the runs. */
function requestTable(runs: StartProbe[], label: string): string[] {
  const count = Math.min(...runs.map((run) => run.requests.length));
  return Array.from({ length: count }, (_, i) => {
    const what = runs[0]!.requests[i]!.what;
    const issued = median(runs.map((run) => run.requests[i]!.issued));
    const answered = median(runs.map((run) => run.requests[i]!.answered ?? Number.NaN));
    return `     ${label}: ${what.padEnd(28)} ${issued.toFixed(1).padStart(7)} → ${answered.toFixed(1).padStart(7)}`;
  });
}

/** Whether the page's library holds some song's fine peaks. */
async function finePeaksStored(): Promise<boolean> {
  const db = await new Promise<IDBDatabase>((resolve, reject) => {
    const open = indexedDB.open('shotmark-db', 1);
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  try {
    const keys = await new Promise<IDBValidKey[]>((resolve, reject) => {
      const read = db.transaction('sessions').objectStore('sessions').getAllKeys();
      read.onsuccess = () => resolve(read.result);
      read.onerror = () => reject(read.error);
    });
    return keys.some((key) => String(key).startsWith('song-fine-peaks-v1-'));
  } finally {
    db.close();
  }
}

async function untilTrue(check: () => Promise<boolean>, timeoutMs: number): Promise<void> {
  const deadline = Date.now() + timeoutMs;
  while (!(await check())) {
    if (Date.now() > deadline) throw new Error(`not so within ${timeoutMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

/** Waits until the auto-save line has said "Auto-saved" for `quietMs` without a change. */
async function settledSave(page: Page, quietMs: number): Promise<void> {
  await page.waitForFunction(
    (quietMs) => {
      const w = window as unknown as { __quiet?: { text: string; since: number } };
      const text = document.querySelector('.status-rail__text--muted')?.textContent ?? '';
      if (w.__quiet?.text !== text) w.__quiet = { text, since: performance.now() };
      return text.startsWith('Auto-saved') && performance.now() - w.__quiet.since >= quietMs;
    },
    quietMs,
    { timeout: 120_000, polling: 100 },
  );
}

/** Waits until something was put into the store and nothing more for `quietMs`. */
async function quietPuts(page: Page, quietMs: number): Promise<void> {
  await page.waitForFunction(
    (quietMs) => {
      const w = window as unknown as { __putsSeen?: { count: number; since: number } };
      const count = window.__puts!.puts.length;
      if (w.__putsSeen?.count !== count) w.__putsSeen = { count, since: performance.now() };
      return count > 0 && performance.now() - w.__putsSeen.since >= quietMs;
    },
    quietMs,
    { timeout: 60_000, polling: 100 },
  );
}

async function waitForOpen(page: Page): Promise<OpenProbe> {
  await page.waitForFunction(() => window.__openProbe?.cardsSettled, undefined, {
    timeout: 60_000,
    polling: 50,
  });
  return page.evaluate(() => window.__openProbe!);
}

describe('the board library in Chromium', () => {
  const libraryDir = join(scratch, 'library-200');
  const emptyDir = join(scratch, 'library-empty');

  test('start with 200 boards against an empty library', async () => {
    // Seed the 200 boards; the empty profile is started once, so both have a database.
    const seedStart = performance.now();
    {
      const { context } = await launchPersistent(libraryDir);
      const page = await firstPage(context);
      await page.goto(app.url);
      await page.locator('.empty-state').waitFor();
      const boards = await seed(page, libraryOf({ boards: LIBRARY_BOARDS, tag: 'Library' }));
      if (boards.length !== LIBRARY_BOARDS) throw new Error(`seeded ${boards.length} boards`);
      await context.close();
    }
    const seedMs = performance.now() - seedStart;
    {
      const { context } = await launchPersistent(emptyDir);
      const page = await firstPage(context);
      await page.goto(app.url);
      await page.locator('.empty-state').waitFor();
      await context.close();
    }
    // One start of each, unmeasured: the page and its offline worker cached as on any later start.
    await timedStart(emptyDir, 0);
    await timedStart(libraryDir, LIBRARY_BOARDS);

    const empty: StartProbe[] = [];
    const full: StartProbe[] = [];
    for (let run = 0; run < RUNS; run += 1) {
      empty.push(await timedStart(emptyDir, 0));
      full.push(await timedStart(libraryDir, LIBRARY_BOARDS));
    }
    const emptyDrawn = median(empty.map((p) => p.drawn!));
    const fullDrawn = median(full.map((p) => p.drawn!));
    const firstScreen = median(full.map((p) => p.firstRowDrawn!));
    say([
      `1. start (${RUNS} starts each, taking turns; each a fresh launch of Chromium on its profile)`,
      `   library: ${LIBRARY_BOARDS} boards of 50 notes, 5 MB songs (seeded in ${(seedMs / 1000).toFixed(1)} s,` +
        ` ${(folderBytes(libraryDir) / MB).toFixed(0)} MiB of profile)`,
      `   empty library, start panel in document: ${spread(empty.map((p) => p.panel!))}`,
      `   empty library, start panel drawn:      ${spread(empty.map((p) => p.drawn!))}`,
      `   ${LIBRARY_BOARDS} boards, start panel in document:   ${spread(full.map((p) => p.panel!))}`,
      `   ${LIBRARY_BOARDS} boards, first row in document:     ${spread(full.map((p) => p.firstRow!))}`,
      `   ${LIBRARY_BOARDS} boards, all ${LIBRARY_BOARDS} rows drawn:        ${spread(full.map((p) => p.drawn!))}` +
        ` (rows seen: ${[...new Set(full.map((p) => p.rows))].join(', ')})`,
      `   ${LIBRARY_BOARDS} boards, the list's first screen drawn: ${spread(full.map((p) => p.firstRowDrawn!))}`,
      `   the list's first screen drawn after the empty start: ${ms(firstScreen - emptyDrawn)} (medians; goal ≤ 100 ms)`,
      `   every row drawn after the empty start: ${ms(fullDrawn - emptyDrawn)} (medians; rows past the first screen follow a frame later)`,
      `   the page's database requests (median issued → answered, ms from navigation):`,
      ...requestTable(empty, 'empty'),
      ...requestTable(full, `${LIBRARY_BOARDS} boards`),
    ]);
  });

  test('opening a board from the list, at 50 and at 1,000 notes', async () => {
    const { context } = await launchPersistent(libraryDir);
    try {
      const page = await firstPage(context);
      await page.addInitScript(installCounters);
      await page.goto(app.url);
      await page.locator('.board-list__open').first().waitFor();
      const [thousand] = await seed(
        page,
        libraryOf({ boards: 1, notesPerBoard: 1000, tag: 'Thousand' }),
      );
      await page.reload();
      await page.waitForFunction(
        (n) => document.querySelectorAll('.board-list__open').length === n,
        LIBRARY_BOARDS + 1,
      );
      const targets = [
        {
          notes: 50,
          id: await page.locator('.board-list__open').nth(5).getAttribute('data-board-id'),
        },
        { notes: 1000, id: thousand!.id },
      ];
      const times = new Map<number, { input: number[]; cardsAtDrawn: number[]; settled: number[] }>(
        targets.map((t) => [t.notes, { input: [], cardsAtDrawn: [], settled: [] }]),
      );
      // The first of each is a warm-up; then they take turns.
      for (let run = 0; run <= RUNS; run += 1) {
        for (const target of targets) {
          if ((await page.locator('.board-list').count()) === 0) {
            await page.getByRole('button', { name: 'Boards' }).click();
          }
          await page.waitForFunction(
            (n) => document.querySelectorAll('.board-list__open').length === n,
            LIBRARY_BOARDS + 1,
          );
          await page.waitForTimeout(500);
          await page.evaluate(armOpenProbe, target.notes);
          await page.locator(`.board-list__open[data-board-id="${target.id}"]`).click();
          const probe = await waitForOpen(page);
          if (run === 0) continue;
          const figures = times.get(target.notes)!;
          figures.input.push(probe.drawn! - probe.input!);
          figures.cardsAtDrawn.push(probe.cardsAtDrawn);
          figures.settled.push(probe.cardsSettled);
        }
      }
      const counters = await page.evaluate(() => window.__counters!);
      say([
        `2. opening a board from the list (a library of ${LIBRARY_BOARDS + 1}; click on its row → every cue drawn, a frame after)`,
        ...targets.map((t) => {
          const f = times.get(t.notes)!;
          return (
            `   ${String(t.notes).padStart(4)} notes: ${spread(f.input)} (goal ≤ 300 ms);` +
            ` cards in the document then ${[...new Set(f.cardsAtDrawn)].join('/')}, once settled ${[...new Set(f.settled)].join('/')}`
          );
        }),
        `   (cards covered by others are left out of the document, so at 1,000 notes the cards there are fewer than the notes;` +
          ` "every cue drawn" is the work area's own count, data-cues on its connectors)`,
        `   audio decodes in the page over all the openings: ${counters.decodes}`,
      ]);
    } finally {
      await context.close();
    }
  });
});

describe('board files in Chromium', () => {
  test('"Save board as…" of a board with a 50 MB song, and opening that file', async () => {
    const page = await app.newPage({ acceptDownloads: true });
    await page.addInitScript(installCounters);
    await page.goto(app.url);
    await page.locator('.empty-state').waitFor();
    const [board] = await seed(
      page,
      libraryOf({
        boards: 1,
        songBytes: 50 * MB,
        sampleRate: 44_100,
        channels: 2,
        // The page works the fine peaks out on opening, as for a song the user loaded.
        finePeaks: false,
        open: 0,
        tag: 'Fifty',
      }),
    );
    await page.reload();
    await page.waitForFunction(
      (n) =>
        Number(document.querySelector('.workspace__connectors')?.getAttribute('data-cues') ?? 0) >=
        n,
      board!.notes,
      { timeout: 60_000 },
    );
    // The fine peaks stored means the board file will carry them.
    await untilTrue(() => page.evaluate(finePeaksStored), 60_000);
    await settledSave(page, 1500);

    const decodesBefore = await page.evaluate(() => window.__counters!.decodes);
    const save = {
      link: [] as number[],
      event: [] as number[],
      onDisk: [] as number[],
      savedAs: [] as number[],
    };
    let fileBytes = 0;
    let fileName = '';
    const path = join(scratch, 'Fifty.shotmark');
    for (let run = 0; run <= 3; run += 1) {
      await page.getByRole('button', { name: 'More' }).click();
      const item = page.getByRole('menuitem', { name: /Save board as/ });
      await item.waitFor();
      const before = await page.evaluate(() => window.__counters!.downloads.length);
      const downloading = page.waitForEvent('download', { timeout: 60_000 });
      const clicked = performance.now();
      await item.click();
      const download = await downloading;
      const event = performance.now() - clicked;
      const written = await download.path();
      const onDisk = performance.now() - clicked;
      await download.saveAs(path);
      const savedAs = performance.now() - clicked;
      const link = await page.evaluate((n) => window.__counters!.downloads[n]!, before);
      fileBytes = statSync(written).size;
      fileName = download.suggestedFilename();
      await download.delete();
      if (run === 0) continue;
      const pageClicked = await page.evaluate(() => window.__counters!.lastClick);
      save.link.push(link.at - pageClicked);
      save.event.push(event);
      save.onDisk.push(onDisk);
      save.savedAs.push(savedAs);
      await page.waitForTimeout(500);
    }
    const saveCounters: PageCounters = await page.evaluate(() => window.__counters!);
    await page.close();
    const saved = await readBoardFile(new Blob([readFileSync(path)]), fileName);

    const opened: number[] = [];
    const decodes: number[] = [];
    for (let run = 0; run <= 3; run += 1) {
      const fresh = await app.newPage();
      await fresh.addInitScript(installCounters);
      await fresh.goto(app.url);
      await fresh.locator('.empty-state').waitFor();
      await fresh.waitForTimeout(300);
      await fresh.evaluate(armOpenProbe, board!.notes);
      await fresh.locator('.app-shell input[type=file]').setInputFiles(path);
      const probe = await waitForOpen(fresh);
      // Longer than the page waits before working out fine peaks a board lacks.
      await fresh.waitForTimeout(3500);
      const counters = await fresh.evaluate(() => window.__counters!);
      await fresh.close();
      if (run === 0) continue;
      opened.push(probe.drawn! - probe.input!);
      decodes.push(counters.decodes);
    }
    say([
      `3. "Save board as…" of a board with a 50 MB song (44.1 kHz stereo WAV) and ${board!.notes} notes: ${fileName}, ${(fileBytes / MB).toFixed(1)} MiB`,
      `   menu click → download link clicked (the file's Blob built): ${spread(save.link)}`,
      `   menu click → Chromium's download event:                      ${spread(save.event)}`,
      `   menu click → the file written by Chromium (download.path):  ${spread(save.onDisk)} (goal ≤ 1 s)`,
      `   menu click → saveAs copy done:                               ${spread(save.savedAs)}`,
      `   audio decodes while saving: ${saveCounters.decodes - decodesBefore};` +
        ` the file carries the song's fine peaks: ${saved.board.finePeaks ? 'yes' : 'no'}`,
      `   opening it in a fresh profile (start panel's file input: change → every cue drawn, a frame after): ${spread(opened)} (goal ≤ 2 s)`,
      `   audio decodes on opening, counted until 3.5 s after: ${decodes.join(', ')} (goal 0)`,
    ]);
  });
});

/** The size V8's serializer gives a recorded value; Blobs (stored apart) count as their reference. */
function serializedBytes(value: Mirrored): number {
  const revive = (v: Mirrored): unknown => {
    if (Array.isArray(v)) return v.map(revive);
    if (v !== null && typeof v === 'object') {
      if ('$bytes' in v && typeof v.$bytes === 'number') return new Uint8Array(v.$bytes);
      if ('$blob' in v && typeof v.$blob === 'number')
        return 'blob:00000000-0000-0000-0000-000000000000';
      return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, revive(x)]));
    }
    return v;
  };
  return serialize(revive(value)).length;
}

function blobsIn(value: Mirrored): number[] {
  if (Array.isArray(value)) return value.flatMap(blobsIn);
  if (value !== null && typeof value === 'object') {
    if ('$blob' in value && typeof value.$blob === 'number') return [value.$blob];
    return Object.values(value).flatMap(blobsIn);
  }
  return [];
}

describe('auto-save in Chromium', () => {
  test('what a save after one note edit writes, at 50 and at 1,000 notes', async () => {
    const lines = ['4. one auto-save after one note edit (typing a letter into a note), 5 MB song'];
    for (const notes of [50, 1000]) {
      const dir = join(scratch, `save-${notes}`);
      const { context } = await launchPersistent(dir);
      try {
        const page = await firstPage(context);
        await page.addInitScript(installPutRecorder);
        await page.goto(app.url);
        await page.locator('.empty-state').waitFor();
        await seed(page, libraryOf({ boards: 1, notesPerBoard: notes, open: 0, tag: 'Edit' }));
        await page.reload();
        await page.locator('.marker-callout__preview').first().waitFor({ timeout: 60_000 });
        await settledSave(page, 2000);
        const preview = page.locator('.marker-callout__preview').first();
        await preview.focus();
        await page.keyboard.press('Enter');
        const editor = page.locator('.marker-callout__editor');
        await editor.waitFor();
        await settledSave(page, 2000);

        const idb = join(dir, 'Default', 'IndexedDB');
        const diskBefore = folderBytes(idb);
        await page.evaluate(() => (window.__puts!.recording = true));
        await editor.press('End');
        await editor.press('x');
        await quietPuts(page, 2000);
        const puts: RecordedPut[] = await page.evaluate(takeRecordedPuts);
        const diskGrowth = folderBytes(idb) - diskBefore;

        const sizes = puts.map((put) => ({
          key: put.key,
          bytes: serializedBytes(put.value),
          blobs: blobsIn(put.value),
        }));
        const total = sizes.reduce((sum, s) => sum + s.bytes, 0);
        const board = puts.find((put) => put.key.startsWith('board-v1-'))?.value;
        const markers =
          board !== undefined &&
          board !== null &&
          typeof board === 'object' &&
          !Array.isArray(board)
            ? (board as { [key: string]: Mirrored }).markers!
            : [];
        const notesBytes = serializedBytes(markers);
        const songBlobs = sizes.flatMap((s) => s.blobs);
        lines.push(
          `   ${String(notes).padStart(4)} notes: ${puts.length} puts, ${(total / 1024).toFixed(1)} KiB serialized` +
            ` (the notes ${(notesBytes / 1024).toFixed(1)} KiB, the rest ${((total - notesBytes) / 1024).toFixed(1)} KiB; goal: the rest ≤ 1 MiB);` +
            ` song bytes put: ${songBlobs.length === 0 ? 'none' : songBlobs.map((b) => `${(b / MB).toFixed(1)} MiB`).join(', ')};` +
            ` IndexedDB folder grew ${(diskGrowth / 1024).toFixed(1)} KiB`,
          `         ${sizes.map((s) => `${s.key.replace(/-[0-9a-f-]{20,}$/, '-…')} ${(s.bytes / 1024).toFixed(1)} KiB`).join(', ')}`,
        );
      } finally {
        await context.close();
      }
    }
    say(lines);
  });
});
