// Processor time of playback in the desktop app (run through bench/host-playback.sh on a virtual
// display, where OpenGL runs on the processor, as on a machine without a working GPU). Every
// process runs pinned to the same two cores. In turns, several rounds:
// - the floor: a bare WebKitGTK window of the app's size moving one small element by a
//   transform at 60 fps (bench/playback/bare-window.cpp), with WebKit's default settings, and
//   drawn without WebKit's compositor as the app is drawn there;
// - each test build given, with a restored board of 500 notes, and of none, playing.
// For each, the processor time of the program and every process it started (WebKit's web and
// network processes) is read from /proc while it moves, as cores (processor seconds per second),
// with the page's animation frames and the moves of what moves meanwhile: moves a second, and
// the moves missed at 60 and at 30 a second (the app's pace where it is painted on the processor). Goal: the app at most 1.3 x the floor and at most 1 core. Prints
// figures only; asserts nothing.
import { spawn } from 'node:child_process';
import { chmodSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, it } from 'vitest';
import { AppProcess, stopAll } from '../tests/e2e/host/support/app-process';
import { quitApp, startApp, waitForPage, type RunningApp } from '../tests/e2e/host/support/launch';
import { makeProfile, type Profile } from '../tests/e2e/host/support/profile';
import { FINE_PEAKS_STORED } from '../tests/e2e/host/support/stored-draft';
import { focusWindow, sleep, waitForWindowsTitled } from '../tests/e2e/host/support/x11';
import { CUES_DRAWN } from '../tests/e2e/support/workArea';
import { seedBoardScript } from './frames/board-seed';
import { median } from './support/frame-log';
import { START_PLAYING, focusAndSettle } from './support/host-board';
import { measureCpu, type CpuUse } from './support/process-cpu';

const BINARIES = (process.env.SHOTMARK_PLAYBACK_BINARY ?? '').split('\n').filter(Boolean);
const FLOOR = process.env.SHOTMARK_PLAYBACK_FLOOR;
const CORES = process.env.SHOTMARK_PLAYBACK_CORES ?? '0,1';
const ROUNDS = Math.max(1, Number(process.env.SHOTMARK_PLAYBACK_ROUNDS) || 3);
const MEASURE_MS = Math.max(1, Number(process.env.SHOTMARK_PLAYBACK_SECONDS) || 5) * 1000;
/** SHOTMARK_PLAYBACK_EXTRA_CSS: a style sheet added to the app's page, to try a change. */
const EXTRA_CSS = process.env.SHOTMARK_PLAYBACK_EXTRA_CSS;
const DRAFTS = [0, 500];
const DISPLAY_FRAME_MS = 1000 / 60;
const FLOORS = [
  { name: "floor, WebKit's defaults", args: [] as string[] },
  { name: 'floor, without the compositor', args: ['--policy', 'never'] },
];

const profiles: Profile[] = [];
afterAll(async () => {
  await stopAll();
  for (const profile of profiles) rmSync(profile.root, { recursive: true, force: true });
});

interface Figures {
  cpu: CpuUse;
  /** Animation frames a second. */
  fps: number;
  /** Moves of what moves a second, and the moves missed a second at 60 and at 30 a second. */
  moves: number;
  missed60: number;
  missed30: number;
}

/** `binary` started through taskset on CORES (exec keeps the process id). */
function pinned(profile: Profile, binary: string): string {
  const path = join(profile.root, `pinned-${Math.random().toString(36).slice(2)}`);
  writeFileSync(path, `#!/bin/sh\nexec taskset -c ${CORES} ${JSON.stringify(binary)} "$@"\n`);
  chmodSync(path, 0o755);
  return path;
}

async function seededProfile(binary: string, cueCount: number): Promise<Profile> {
  const profile = makeProfile(`playback-${cueCount}`);
  profiles.push(profile);
  const seeding = await startApp(profile, binary);
  await seeding.channel.run(seedBoardScript(cueCount), 60_000);
  await quitApp(seeding);
  // A first start restores the board and stores what the page works out of its song (fine
  // peaks), so that the measured starts only read it back.
  const warming = await startApp(profile, binary);
  await waitForPage(warming, FINE_PEAKS_STORED, 120_000);
  await sleep(3000);
  await quitApp(warming);
  return profile;
}

async function restoredApp(profile: Profile, binary: string, cues: number): Promise<RunningApp> {
  const running = await startApp(profile, pinned(profile, binary));
  await waitForPage(
    running,
    `return !!document.querySelector('.workspace__svg') && ${CUES_DRAWN} >= ${Math.min(cues, 1)};`,
    60_000,
  );
  if (EXTRA_CSS) {
    await running.channel.run(
      `const style = document.createElement('style');
       style.textContent = ${JSON.stringify(EXTRA_CSS)};
       document.head.append(style);
       return true;`,
    );
  }
  await focusAndSettle(running);
  return running;
}

/**
 * Page script: the time of every animation frame and of every frame on which the top bar's
 * clock showed a new time (in hundredths of a second, so a new one on every frame the time is
 * drawn), until window.benchMoveLog.stop is set. (The playhead line of a 10-minute song moves
 * by a whole pixel only a few times a second.)
 */
const START_MOVE_LOG = `
  const place = () => document.querySelector('.transport__clock')?.getAttribute('aria-label');
  const log = { frames: [], moves: [], last: place(), stop: false };
  window.benchMoveLog = log;
  const step = (at) => {
    log.frames.push(at);
    const now = place();
    if (now !== log.last) {
      log.moves.push(at);
      log.last = now;
    }
    if (!log.stop) requestAnimationFrame(step);
  };
  requestAnimationFrame(step);
  return true;`;

const STOP_MOVE_LOG = `
  const log = window.benchMoveLog;
  log.stop = true;
  return { frames: log.frames, moves: log.moves };`;

/** Moves missed at `paceMs`: a gap of n paces between two moves misses n - 1. */
function missedMoves(moves: readonly number[], paceMs: number): number {
  let missed = 0;
  for (let i = 1; i < moves.length; i += 1) {
    missed += Math.max(0, Math.round((moves[i]! - moves[i - 1]!) / paceMs) - 1);
  }
  return missed;
}

async function measureApp(profile: Profile, binary: string, cues: number): Promise<Figures> {
  const running = await restoredApp(profile, binary, cues);
  try {
    await running.channel.run(`${START_PLAYING}\nreturn true;`, 30_000);
    await running.channel.run(START_MOVE_LOG);
    const cpu = await measureCpu(running.app.pid, MEASURE_MS);
    const log = await running.channel.run<{ frames: number[]; moves: number[] }>(STOP_MOVE_LOG);
    await running.channel.run(`document.querySelector('.transport__play').click(); return true;`);
    const seconds = (log.frames[log.frames.length - 1]! - log.frames[0]!) / 1000;
    return {
      cpu,
      fps: (log.frames.length - 1) / seconds,
      moves: (log.moves.length - 1) / seconds,
      missed60: missedMoves(log.moves, 1000 / 60) / seconds,
      missed30: missedMoves(log.moves, 1000 / 30) / seconds,
    };
  } finally {
    await quitApp(running).catch(() => running.app.stop());
  }
}

/** The floor's latest report: animation frames and moves so far at the page's clock. */
function floorReport(floor: AppProcess): { frames: number; moves: number; at: number } {
  const line = floor.stdout.findLast((l) => l.startsWith('bare-window: frames'));
  const match = line ? /frames (\d+) moves (\d+) at (\d+)/.exec(line) : null;
  if (!match) throw new Error(`the floor reported no frames\n${floor.describe()}`);
  return { frames: Number(match[1]), moves: Number(match[2]), at: Number(match[3]) };
}

async function measureFloor(args: string[]): Promise<Figures> {
  const child = spawn('taskset', ['-c', CORES, FLOOR!, ...args], {
    env: { ...process.env, ...makeProfile('floor').env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const floor = new AppProcess(child);
  try {
    const [windowId] = await waitForWindowsTitled('^bare-window$', 'bare-window', floor.pid);
    for (const until = Date.now() + 30_000; !floor.stdout.some((l) => l.includes(' frames '));) {
      if (Date.now() > until || !floor.isRunning) throw new Error(`no frames\n${floor.describe()}`);
      await sleep(100);
    }
    await focusWindow(windowId!);
    // Until it reports frames at the display's pace (WebKit runs about one a second before the
    // window has had the focus), and a second more.
    const deadline = Date.now() + 60_000;
    for (let last = -1; ;) {
      await sleep(1100);
      const { frames } = floorReport(floor);
      if (last >= 0 && frames - last > 20) break;
      if (Date.now() > deadline) throw new Error('the floor draws no frames');
      last = frames;
    }
    await sleep(1000);
    const from = floorReport(floor);
    const cpu = await measureCpu(floor.pid, MEASURE_MS);
    const to = floorReport(floor);
    const seconds = (to.at - from.at) / 1000;
    const moves = to.moves - from.moves;
    const missedAt = (paceMs: number): number =>
      Math.max(0, Math.round((to.at - from.at) / paceMs) - moves) / seconds;
    return {
      cpu,
      fps: (to.frames - from.frames) / seconds,
      moves: moves / seconds,
      missed60: missedAt(DISPLAY_FRAME_MS),
      missed30: missedAt(2 * DISPLAY_FRAME_MS),
    };
  } finally {
    await floor.stop();
  }
}

const cores = (value: number): string => value.toFixed(2);
const show = (f: Figures): string =>
  `${cores(f.cpu.total)} cores (web ${cores(f.cpu.byRole.web)}, host ${cores(f.cpu.byRole.host)}, ` +
  `network ${cores(f.cpu.byRole.network)}), ${f.fps.toFixed(1)} frames/s, ` +
  `${f.moves.toFixed(1)} moves/s (missed ${f.missed60.toFixed(1)}/s at 60/s, ` +
  `${f.missed30.toFixed(1)}/s at 30/s)`;

const medianOf = (all: Figures[]): Figures => {
  const at = (pick: (f: Figures) => number): number => median(all.map(pick));
  return {
    cpu: {
      total: at((f) => f.cpu.total),
      byRole: {
        web: at((f) => f.cpu.byRole.web),
        host: at((f) => f.cpu.byRole.host),
        network: at((f) => f.cpu.byRole.network),
        other: at((f) => f.cpu.byRole.other),
      },
    },
    fps: at((f) => f.fps),
    moves: at((f) => f.moves),
    missed60: at((f) => f.missed60),
    missed30: at((f) => f.missed30),
  };
};

it('processor time of playback in the desktop app against a bare WebKitGTK window', async () => {
  if (BINARIES.length === 0 || !FLOOR) throw new Error('run bench/host-playback.sh');
  const seeded: Profile[] = [];
  for (const count of DRAFTS) seeded.push(await seededProfile(BINARIES[0]!, count));
  const floors: Figures[][] = FLOORS.map(() => []);
  const apps = new Map<string, Figures[]>();
  const key = (binary: string, cues: number): string => `${binary}, ${cues} cues`;
  const lines: string[] = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const [i, floor] of FLOORS.entries()) {
      const figures = await measureFloor(floor.args);
      floors[i]!.push(figures);
      lines.push(`  round ${round + 1}, ${floor.name}: ${show(figures)}`);
    }
    for (const binary of BINARIES) {
      for (const [i, count] of DRAFTS.entries()) {
        const figures = await measureApp(seeded[i]!, binary, count);
        apps.set(key(binary, count), [...(apps.get(key(binary, count)) ?? []), figures]);
        lines.push(`  round ${round + 1}, ${key(binary, count)}: ${show(figures)}`);
      }
    }
  }
  const floorMedians = floors.map(medianOf);
  const summary = [...apps].map(([name, all]) => {
    const figures = medianOf(all);
    const ratios = floorMedians
      .map(
        (floor, i) => `${(figures.cpu.total / floor.cpu.total).toFixed(2)}x the ${FLOORS[i]!.name}`,
      )
      .join(', ');
    return `  ${name}: ${show(figures)}; ${ratios}`;
  });
  console.log(
    `desktop app playback on cores ${CORES} (${ROUNDS} rounds of ` +
      `${(MEASURE_MS / 1000).toFixed(0)} s; goal <= 1.3x the floor and <= 1 core)\n` +
      `${lines.join('\n')}\n  medians:\n` +
      FLOORS.map((floor, i) => `  ${floor.name}: ${show(floorMedians[i]!)}`).join('\n') +
      `\n${summary.join('\n')}`,
  );
});
