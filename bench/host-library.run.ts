// The start of the desktop app with a board library (run through bench/host-library.sh on a
// virtual display): a profile whose library holds 200 boards (50 notes each, 5 MB songs, seeded
// through the page's own saveBoard, bench/library/seedLibrary.ts) and an empty one, started in
// turns. A probe injected into the page gives, from the page's navigation: the start panel in
// the document, the list's first row, and all its rows drawn (a frame after they are in the
// document); the empty library's start panel drawn is the baseline. Goal: the list drawn within
// 100 ms of the empty start. Prints figures only; asserts nothing.
import { rmSync } from 'node:fs';
import { afterAll, it } from 'vitest';
import { stopAll } from '../tests/e2e/host/support/app-process';
import { quitApp, startApp, waitForPage } from '../tests/e2e/host/support/launch';
import { makeProfile, type Profile } from '../tests/e2e/host/support/profile';
import { bundleForPage } from './browser/bundleForPage';
import { installStartProbe, type StartProbe } from './library/probes';
import type { LibrarySeed } from './library/seedLibrary';

const BINARY = process.env.SHOTMARK_LIBRARY_BINARY?.split('\n')[0];
const RUNS = Math.max(1, Number(process.env.SHOTMARK_LIBRARY_RUNS) || 7);
const BOARDS = Math.max(1, Number(process.env.SHOTMARK_LIBRARY_BOARDS) || 200);
const MB = 1024 * 1024;

const profiles: Profile[] = [];
afterAll(async () => {
  await stopAll();
  for (const profile of profiles) rmSync(profile.root, { recursive: true, force: true });
});

const median = (values: number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
};
const ms = (value: number): string => `${value.toFixed(0)} ms`;
const spread = (values: number[]): string =>
  `median ${ms(median(values))} (min ${ms(Math.min(...values))}, max ${ms(Math.max(...values))})`;

/** One start of the app on `profile`: the probe's times once its start panel (and list) is drawn. */
async function timedStart(profile: Profile, rows: number): Promise<StartProbe> {
  const running = await startApp(profile, BINARY, `(${installStartProbe.toString()})(${rows});`);
  try {
    await waitForPage(running, 'return window.__startProbe?.drawn != null;', 60_000);
    return await running.channel.run<StartProbe>('return window.__startProbe;');
  } finally {
    await quitApp(running).catch(() => running.app.stop());
  }
}

it('start of the desktop app with a library of boards', async () => {
  const seeder = await bundleForPage(
    'bench/library/seedLibrary.ts',
    'seedLibrary',
    '__seedLibrary',
  );
  const spec: LibrarySeed = {
    boards: BOARDS,
    notesPerBoard: 50,
    songBytes: 5 * MB,
    sampleRate: 8000,
    channels: 1,
    finePeaks: true,
    open: null,
    tag: 'Library',
  };
  const library = makeProfile('library');
  const empty = makeProfile('library-empty');
  profiles.push(library, empty);
  const seeding = await startApp(library, BINARY);
  const began = Date.now();
  try {
    const seeded = await seeding.channel.run<unknown[]>(
      `${seeder}\nreturn await window.__seedLibrary(${JSON.stringify(spec)});`,
      600_000,
    );
    if (seeded.length !== BOARDS) throw new Error(`seeded ${seeded.length} boards`);
  } finally {
    await quitApp(seeding).catch(() => seeding.app.stop());
  }
  const seedMs = Date.now() - began;
  // One start of each, unmeasured: the page's database and the engine's caches exist after it.
  await timedStart(empty, 0);
  await timedStart(library, BOARDS);
  const emptyRuns: StartProbe[] = [];
  const fullRuns: StartProbe[] = [];
  for (let run = 0; run < RUNS; run += 1) {
    emptyRuns.push(await timedStart(empty, 0));
    fullRuns.push(await timedStart(library, BOARDS));
  }
  const gap = median(fullRuns.map((p) => p.drawn!)) - median(emptyRuns.map((p) => p.drawn!));
  console.log(
    [
      `start of the desktop app (${BINARY}), ${RUNS} starts each, taking turns; times from the page's navigation`,
      `  library: ${BOARDS} boards of 50 notes, 5 MB songs (seeded in ${(seedMs / 1000).toFixed(1)} s)`,
      `  empty library, start panel in document: ${spread(emptyRuns.map((p) => p.panel!))}`,
      `  empty library, start panel drawn:       ${spread(emptyRuns.map((p) => p.drawn!))}`,
      `  ${BOARDS} boards, start panel in document:   ${spread(fullRuns.map((p) => p.panel!))}`,
      `  ${BOARDS} boards, first row in document:     ${spread(fullRuns.map((p) => p.firstRow!))}`,
      `  ${BOARDS} boards, all rows drawn:            ${spread(fullRuns.map((p) => p.drawn!))}`,
      `  list drawn after the empty start: ${ms(gap)} (medians; goal ≤ 100 ms)`,
    ].join('\n'),
  );
});
