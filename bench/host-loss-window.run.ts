// How much recent work the desktop app loses when it ends soon after an edit (run through
// bench/host-loss-window.sh on a virtual display). Prints figures only; asserts nothing.
import { readdirSync, rmSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { afterAll, it } from 'vitest';
import { stopAll } from '../tests/e2e/host/support/app-process';
import {
  clickElement,
  reloadPage,
  settlePlayer,
  startApp,
  type RunningApp,
} from '../tests/e2e/host/support/launch';
import { REPO_ROOT } from '../tests/e2e/host/support/paths';
import { makeProfile, type Profile } from '../tests/e2e/host/support/profile';
import { focusWindow, pressKeys, sleep, typeText, x11Tool } from '../tests/e2e/host/support/x11';
import {
  classify,
  count,
  formatTable,
  lossWindow,
  type Cell,
  type ExpectedBoards,
  type TrialResult,
} from './loss-window/outcome';
import {
  EDITED_ID,
  READ_SHOWN,
  READ_STORED,
  READ_TYPED_EDIT,
  SEED_DRAFT,
  START_INPUT_CLOCK,
  type Seeded,
  type ShownBoard,
  type StoredBoard,
  type TypedEdit,
} from './loss-window/page-scripts';
import { killTree, processTree, reapTree, type ProcessEntry } from './loss-window/process-tree';

const whole = (name: string, fallback: number): number => {
  const value = Number(process.env[name]);
  return Number.isInteger(value) && value > 0 ? value : fallback;
};

const BINARY = resolve(REPO_ROOT, process.env.SHOTMARK_LOSS_BINARY || 'build/shotmark-test');
const KILL_TRIALS = whole('SHOTMARK_LOSS_TRIALS', 10);
const CLOSE_TRIALS = whole('SHOTMARK_LOSS_CLOSE_TRIALS', 5);
const SONG_SECONDS = whole('SHOTMARK_LOSS_SONG_SECONDS', 60);

type Mode = 'kill -9' | 'Ctrl+Q' | 'Ctrl+W' | 'SIGTERM';
const PLAN: { mode: Mode; delays: number[]; trials: number }[] = [
  { mode: 'kill -9', delays: [100, 500, 1000, 2000, 5000], trials: KILL_TRIALS },
  { mode: 'Ctrl+Q', delays: [100, 500], trials: CLOSE_TRIALS },
  { mode: 'Ctrl+W', delays: [100, 500], trials: CLOSE_TRIALS },
  { mode: 'SIGTERM', delays: [100, 500], trials: CLOSE_TRIALS },
];
/** SHOTMARK_LOSS_MODES="kill,quit,close,term" picks some of the ways of ending. */
const MODE_KEYS: Record<string, Mode> = {
  kill: 'kill -9',
  quit: 'Ctrl+Q',
  close: 'Ctrl+W',
  term: 'SIGTERM',
};
const CHOSEN = (process.env.SHOTMARK_LOSS_MODES ?? 'kill,quit,close,term')
  .split(',')
  .map((key) => MODE_KEYS[key.trim()])
  .filter((mode): mode is Mode => mode !== undefined);

/** The page writes its draft this long after the last change. */
const AUTOSAVE_DELAY_MS = 900;
/** Time allowed for a close or quit (the host may wait up to 2 s for the page's last write). */
const EXIT_TIMEOUT_MS = 15_000;
const SETTLE_TIMEOUT_MS = 20_000;
const RESTORE_TIMEOUT_MS = 10_000;

/** A profile with the app running on it, showing a restored board with the draft editor open. */
interface Session {
  profile: Profile;
  running: RunningApp;
  /** Wall time just before the page that restored the board started loading. */
  loadingSince: number;
  seeded: Seeded;
  /** Trials run on this profile so far. */
  trials: number;
}

const startTimes: number[] = [];
const oddities: string[] = [];
const profileSizes: string[] = [];
let live: Session | null = null;
let tokenCount = 0;

/** Bytes of the files under a folder. */
function folderBytes(dir: string): number {
  let total = 0;
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) total += folderBytes(path);
    else if (entry.isFile()) total += statSync(path).size;
  }
  return total;
}

/** Ends the app of a session and all its processes, and removes its profile. */
async function endSession(session: Session): Promise<void> {
  const tree = processTree(session.running.app.pid);
  killTree(tree);
  await session.running.app.waitForExit(5000).catch(() => undefined);
  await reapTree(tree, 5000);
  await session.running.channel.close().catch(() => undefined);
  if (session.trials > 0) {
    const mib = (folderBytes(session.profile.dataDir) / 2 ** 20).toFixed(1);
    profileSizes.push(`${mib} MiB after ${session.trials} trials`);
  }
  rmSync(session.profile.root, { recursive: true, force: true });
  if (live === session) live = null;
}

async function launch(profile: Profile): Promise<{ running: RunningApp; loadingSince: number }> {
  const loadingSince = Date.now();
  const running = await startApp(profile, BINARY);
  startTimes.push(Date.now() - loadingSince);
  return { running, loadingSince };
}

/** A fresh profile whose app restores a seeded armed draft of five notes. */
async function seededSession(): Promise<Session> {
  const profile = makeProfile('loss');
  let running: RunningApp | undefined;
  try {
    ({ running } = await launch(profile));
    const seeded = await running.channel.run<Seeded>(SEED_DRAFT(SONG_SECONDS), 30_000);
    await settlePlayer(running);
    const loadingSince = Date.now();
    await reloadPage(running, { settled: true });
    live = { profile, running, loadingSince, seeded, trials: 0 };
    return live;
  } catch (error) {
    if (running) await endSession({ profile, running, loadingSince: 0, seeded: noSeed, trials: 0 });
    else rmSync(profile.root, { recursive: true, force: true });
    throw error;
  }
}
/** An error's message with the app's last output lines, on one line. */
const detail = (error: unknown): string =>
  String(error instanceof Error ? error.message : error)
    .split('\n')
    .filter((line) => line.trim() !== '')
    .slice(0, 8)
    .join(' | ');

const noSeed: Seeded = { audioBytes: 0, fileName: '' };

async function poll<T>(read: () => Promise<T>, done: (value: T) => boolean, timeoutMs: number) {
  const deadline = Date.now() + timeoutMs;
  let last = await read();
  while (!done(last) && Date.now() < deadline) {
    await sleep(100);
    last = await read();
  }
  return { value: last, met: done(last) };
}

/**
 * Waits until the restored board shows its draft editor and the page has stored it again (an
 * armed restored draft is rewritten 900 ms after the restore), so the edit is the only change
 * in flight. Gives the stored board, or null when it does not settle.
 */
async function settledBoard(session: Session): Promise<StoredBoard | null> {
  const { channel } = session.running;
  const { value, met } = await poll(
    async () => {
      const shown = await channel.run<ShownBoard>(READ_SHOWN, 10_000);
      const stored = shown.editorOpen
        ? await channel.run<StoredBoard>(READ_STORED(false), 10_000)
        : null;
      return stored;
    },
    (stored) =>
      stored !== null &&
      stored.state === 'record' &&
      (stored.savedAt ?? 0) >= session.loadingSince &&
      stored.markers?.some((m) => m.id === EDITED_ID) === true,
    SETTLE_TIMEOUT_MS,
  );
  return met ? value : null;
}

/** Ends the app the way the mode says; gives the time to the host's exit. */
async function endApp(running: RunningApp, mode: Mode, tree: ProcessEntry[]): Promise<number> {
  const began = Date.now();
  if (mode === 'kill -9') killTree(tree);
  else if (mode === 'SIGTERM') process.kill(running.app.pid, 'SIGTERM');
  // The window has the keyboard focus already (the edit was typed into it).
  else await x11Tool('xdotool', ['key', mode === 'Ctrl+Q' ? 'ctrl+q' : 'ctrl+w']);
  try {
    await running.app.waitForExit(mode === 'kill -9' ? 5000 : EXIT_TIMEOUT_MS);
  } catch {
    oddities.push(`${mode}: the host still ran after ${EXIT_TIMEOUT_MS} ms and was killed`);
    killTree(tree);
    await running.app.waitForExit(5000).catch(() => undefined);
  }
  return Date.now() - began;
}

/**
 * One trial: type into the open draft note, end the app D ms after the last keystroke, start it
 * again on the same profile and compare what it restores with the boards before and after the
 * edit. The restarted app carries on as the session of the next trial.
 */
async function trial(session: Session, mode: Mode, delayMs: number): Promise<TrialResult> {
  const { running } = session;
  const before = await settledBoard(session);
  if (!before?.markers) return { outcome: 'skipped', reason: 'the restored board did not settle' };

  const focused = await running.channel.run<boolean>(START_INPUT_CLOCK, 10_000);
  await focusWindow(running.windowId);
  if (!focused) {
    await clickElement(running, '.marker-callout__editor');
    await pressKeys(running.windowId, 'ctrl+End');
  }
  tokenCount += 1;
  // Letters and digits only: xdotool would read a leading '-' as an option.
  const token = `k${tokenCount.toString(36)}q`;
  await typeText(token);
  const earlier = new Map(before.markers.map((m) => [m.id, m.note]));
  const edited = earlier.get(EDITED_ID) ?? '';
  // xdotool returns once it has sent the keys; the page may see the last one a moment later.
  const { value: edit } = await poll(
    () => running.channel.run<TypedEdit>(READ_TYPED_EDIT, 10_000),
    (typed) => typed.value === edited + token,
    3000,
  );
  if (edit.value !== edited + token) {
    return { outcome: 'skipped', reason: `typing gave ${JSON.stringify(edit.value)}` };
  }
  const expected: ExpectedBoards = {
    before: earlier,
    after: new Map([...earlier, [EDITED_ID, edited + token]]),
    audioBytes: session.seeded.audioBytes,
    fileName: session.seeded.fileName,
  };

  await sleep(edit.lastInput + delayMs - Date.now());
  const tree = processTree(running.app.pid);
  const endedAt = Date.now();
  const exitMs = await endApp(running, mode, tree);
  const leftovers = await reapTree(tree, 5000);
  await running.channel.close();
  const result: TrialResult = { outcome: 'torn', delayMs: endedAt - edit.lastInput, exitMs };
  if (leftovers.length > 0) {
    result.leftovers = leftovers;
    oddities.push(
      `${mode} D=${delayMs}: still running 5 s after the host ended: ${leftovers.join(', ')}`,
    );
  }

  let next: { running: RunningApp; loadingSince: number };
  try {
    next = await launch(session.profile);
  } catch (error) {
    live = null;
    rmSync(session.profile.root, { recursive: true, force: true });
    return { ...result, reason: `the app did not start again: ${String(error).split('\n')[0]}` };
  }
  session.running = next.running;
  session.loadingSince = next.loadingSince;
  const stored = await next.running.channel.run<StoredBoard>(READ_STORED(true), 20_000);
  const { value: shown } = await poll(
    () => next.running.channel.run<ShownBoard>(READ_SHOWN, 10_000),
    (view) => view.cards.length > 0 || view.error !== null,
    RESTORE_TIMEOUT_MS,
  );
  const verdict = classify(expected, stored, shown);
  result.outcome = verdict.outcome;
  if (verdict.reason) result.reason = verdict.reason;
  // A stored write time from before this start is the write that held the edit.
  if (verdict.outcome === 'kept' && stored.savedAt && stored.savedAt < next.loadingSince) {
    result.writeBeganMs = stored.savedAt - edit.lastInput;
    // A write by the page's own delay, begun after the app was told to end: the page still ran
    // well after an end that should have been at once or preceded by a write of its own.
    if (result.writeBeganMs >= AUTOSAVE_DELAY_MS && result.writeBeganMs > (result.delayMs ?? 0)) {
      oddities.push(
        `${mode} D=${delayMs}: kept by the page's delayed write, begun ${result.writeBeganMs} ms ` +
          `after the keystroke, ${result.writeBeganMs - (result.delayMs ?? 0)} ms after the app ` +
          `was told to end (the host exited ${exitMs} ms after it)`,
      );
    }
  }
  return result;
}

/**
 * Runs the trials of one way of ending at one delay. The profile carries on from cell to cell;
 * it is seeded afresh at the start and after a torn board or a failed trial.
 */
async function runCell(mode: Mode, delayMs: number, trials: number): Promise<Cell> {
  const cell: Cell = { mode, delayMs, trials: [] };
  let failedStarts = 0;
  while (cell.trials.length < trials && failedStarts < 3) {
    let session: Session;
    try {
      session = live ?? (await seededSession());
    } catch (error) {
      failedStarts += 1;
      oddities.push(`${mode} D=${delayMs}: seeding failed: ${detail(error)}`);
      continue;
    }
    let result: TrialResult;
    try {
      result = await trial(session, mode, delayMs);
      session.trials += 1;
    } catch (error) {
      result = { outcome: 'skipped', reason: `trial failed: ${detail(error)}` };
    }
    cell.trials.push(result);
    if (result.reason) oddities.push(`${mode} D=${delayMs}: ${result.outcome}: ${result.reason}`);
    if ((result.outcome === 'torn' || result.outcome === 'skipped') && live === session) {
      await endSession(session);
    }
  }
  return cell;
}

afterAll(async () => {
  if (live) await endSession(live);
  await stopAll();
});

it('edits lost when the app ends abruptly', async () => {
  const binarySize = statSync(BINARY).size;
  console.log(
    `loss window of ${BINARY} (${binarySize} bytes), song ${SONG_SECONDS} s WAV; ` +
      `kill -9 ends the host and all its descendants at once`,
  );
  const cells: Cell[] = [];
  for (const { mode, delays, trials } of PLAN) {
    if (!CHOSEN.includes(mode)) continue;
    for (const delayMs of delays) {
      const began = Date.now();
      const cell = await runCell(mode, delayMs, trials);
      cells.push(cell);
      console.log(
        `  ${mode} D=${delayMs} ms: kept ${count(cell, 'kept')}, lost ${count(cell, 'lost')}, ` +
          `torn ${count(cell, 'torn')}, skipped ${count(cell, 'skipped')} ` +
          `(${((Date.now() - began) / 1000).toFixed(0)} s)`,
      );
    }
  }
  if (live) await endSession(live);
  const sortedStarts = [...startTimes].sort((a, b) => a - b);
  const lines = [
    '',
    `edit = a few characters typed (xdotool) into a restored draft note; D = time from the last`,
    `keystroke's input event to the end; "real D" = measured; "exit" = end to the host's exit;`,
    `"write began" = last keystroke to the start of the write that kept the edit (its savedAt).`,
    ...formatTable(cells),
    '',
    'loss window:',
    ...CHOSEN.map(
      (mode) => `  ${mode.padEnd(8)} ${lossWindow(cells.filter((c) => c.mode === mode))}`,
    ),
    `app starts to the page's load event: ${startTimes.length}, median ${
      sortedStarts[Math.floor(sortedStarts.length / 2)] ?? '-'
    } ms, max ${sortedStarts.at(-1) ?? '-'} ms`,
    `profile data folder at the end of each seeded profile: ${profileSizes.join(', ') || '-'}`,
    ...(oddities.length > 0 ? ['notes:', ...oddities.map((o) => `  ${o}`)] : []),
  ];
  console.log(lines.join('\n'));
});
