// Start-up of the desktop app with a stored board (run through bench/host-start-restore.sh on a
// virtual display): a 5-minute song and 60 notes restored from the app's own IndexedDB. For each
// build in SHOTMARK_START_BINARIES it prints, from the exec of the process:
//   window mapped      the X server maps the main window (MapNotify, seen by the screen recorder)
//   load event         the page's load event
//   board in the page  the 60 cards are in the document (a mutation observer in the page)
//   board on screen    the first screen picture that shows the board
// and, as the page's own clock has them, from its load event: the last stored record read and the
// board in the document,
// and what the page area of the window showed on the screen until then, picture by picture
// (every 50 ms), as phases: "light" and "dark" (one plain colour: nothing drawn yet, or the
// window's or web view's own background), "page" (the page drawn, without the board yet) and
// "board". The first picture of each phase of the first run of each build is kept as a PNG under
// test-output/start-frames/ for looking at (SHOTMARK_START_SCALE=1 keeps whole pictures,
// SHOTMARK_START_KEEP_EVERY_MS=N one picture every N ms). The injected probe also counts the
// page's audio decodes: a restore draws from the stored peaks and should decode nothing.
// Beside them, in the same run and taking turns, a bare WebKitGTK window's exec → load event
// (bench/start-up/bare-webkit.cpp), the floor the board on screen is compared with. Both are
// measured twice: as a first start (empty caches, as after installing) and as a later start
// (with the caches an earlier start that restored the same board left, as on every start after
// the first).
// Prints figures only; asserts nothing.
import { spawn, type ChildProcess } from 'node:child_process';
import {
  closeSync,
  cpSync,
  lstatSync,
  mkdirSync,
  openSync,
  readSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { join, relative } from 'node:path';
import { afterAll, beforeAll, it } from 'vitest';
import { launchApp, stopAll, track, type AppProcess } from '../tests/e2e/host/support/app-process';
import { quitApp, settlePlayer, startApp, waitForPage } from '../tests/e2e/host/support/launch';
import { REPO_ROOT } from '../tests/e2e/host/support/paths';
import { makeProfile, type Profile } from '../tests/e2e/host/support/profile';
import {
  focusWindow,
  pressKeys,
  sleep,
  waitForShotmarkWindow,
  windowGeometry,
  x11Tool,
  type Rect,
} from '../tests/e2e/host/support/x11';
import {
  BOARD_PROBE,
  MARKER_PX,
  MARKER_RGB,
  NOTE_COUNT,
  SEED_RESTORED_BOARD,
  SONG_SECONDS,
} from './start-up/restore-seed';
import { startBareWindow } from './start-up/side-by-side';
import { CUES_DRAWN } from '../tests/e2e/support/workArea';

const RUNS = Math.max(1, Number(process.env.SHOTMARK_START_RUNS) || 5);
const BINARIES = (process.env.SHOTMARK_START_BINARIES ?? '').split('\n').filter(Boolean);
/**
 * How often the screen is pictured (SHOTMARK_START_FRAME_MS). A board is seen on screen up to
 * one interval late, so a coarse one adds half of it to every figure on average.
 */
const FRAME_MS = Math.max(10, Number(process.env.SHOTMARK_START_FRAME_MS) || 50);
/** Pictures keep every SCALEth pixel of every SCALEth row; 1 keeps whole pictures to look at. */
const SCALE = Math.max(1, Number(process.env.SHOTMARK_START_SCALE) || 4);
/** Beside the first picture of each phase, keep one picture every so many ms (0: none). */
const KEEP_EVERY_MS = Number(process.env.SHOTMARK_START_KEEP_EVERY_MS) || 0;
/** Pictures taken after the page reports the board, waiting for the screen to show it. */
const SCREEN_WAIT_MS = 20_000;
const RECORDER = join(REPO_ROOT, 'bench/start-up/screen-recorder.py');
const FRAMES_OUT = join(REPO_ROOT, 'test-output/start-frames');

const median = (values: number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
};
const ms = (value: number | undefined): string =>
  value === undefined ? '-' : `${Math.round(value)} ms`;
const secs = (ms: number | undefined): string =>
  ms === undefined ? '   -  ' : `${(ms / 1000).toFixed(2).padStart(5)} s`;

/** The screen recorder: map events and subsampled pictures of the whole screen. */
class ScreenRecorder {
  readonly maps: { at: number; window: string }[] = [];
  readonly frames: { at: number; index: number }[] = [];
  width = 0;
  height = 0;
  scale = 1;
  private readonly child: ChildProcess;
  private readonly ready: Promise<void>;

  constructor(readonly file: string) {
    this.child = track(
      spawn('/usr/bin/python3', [RECORDER, file, String(FRAME_MS), String(SCALE)], {
        stdio: ['pipe', 'pipe', 'inherit'],
      }),
    );
    let pending = '';
    let onReady: () => void = () => {};
    this.ready = new Promise((resolve) => (onReady = resolve));
    this.child.stdout!.setEncoding('utf8');
    this.child.stdout!.on('data', (chunk: string) => {
      pending += chunk;
      for (let nl = pending.indexOf('\n'); nl >= 0; nl = pending.indexOf('\n')) {
        const [kind, a, b, c] = pending.slice(0, nl).split(' ');
        pending = pending.slice(nl + 1);
        if (kind === 'ready') {
          [this.width, this.height, this.scale] = [Number(a), Number(b), Number(c)];
          onReady();
        } else if (kind === 'map') this.maps.push({ at: Number(a), window: b! });
        else if (kind === 'frame') this.frames.push({ at: Number(a), index: Number(b) });
      }
    });
  }

  start(): Promise<void> {
    return this.ready;
  }

  get thumbWidth(): number {
    return Math.ceil(this.width / this.scale);
  }
  get thumbHeight(): number {
    return Math.ceil(this.height / this.scale);
  }

  /** The picture `index` as r, g, b bytes, thumbWidth × thumbHeight. */
  picture(index: number): Buffer {
    const size = this.thumbWidth * this.thumbHeight * 3;
    const buffer = Buffer.alloc(size);
    const fd = openSync(this.file, 'r');
    try {
      readSync(fd, buffer, 0, size, index * size);
    } finally {
      closeSync(fd);
    }
    return buffer;
  }

  async stop(): Promise<void> {
    if (this.child.exitCode !== null || this.child.signalCode !== null) return;
    const gone = new Promise<void>((resolve) => this.child.once('exit', () => resolve()));
    this.child.stdin!.end();
    await gone;
  }
}

type Phase = 'light' | 'dark' | 'page' | 'board';

interface FrameReading {
  at: number;
  index: number;
  phase: Phase;
  colour: string;
}

/** What the page area of the window shows in one picture. */
function readFrame(
  recorder: ScreenRecorder,
  index: number,
  page: Rect,
): Omit<FrameReading, 'at' | 'index'> {
  const picture = recorder.picture(index);
  const s = recorder.scale;
  const w = recorder.thumbWidth;
  const at = (x: number, y: number): [number, number, number] => {
    const i = (y * w + x) * 3;
    return [picture[i]!, picture[i + 1]!, picture[i + 2]!];
  };
  const left = Math.ceil(page.x / s);
  const top = Math.ceil(page.y / s);
  const right = Math.floor((page.x + page.width) / s);
  const bottom = Math.floor((page.y + page.height) / s);
  const markerEnd = Math.floor(MARKER_PX / s);
  let marker = false;
  for (let y = top; y < top + markerEnd; y += 1) {
    for (let x = left; x < left + markerEnd; x += 1) {
      if (at(x, y).every((c, i) => c === MARKER_RGB[i])) marker = true;
    }
  }
  const counts = new Map<string, number>();
  let total = 0;
  for (let y = top; y < bottom; y += 1) {
    for (let x = left; x < right; x += 1) {
      const key = at(x, y).join(',');
      counts.set(key, (counts.get(key) ?? 0) + 1);
      total += 1;
    }
  }
  const [colour, count] = [...counts].sort((a, b) => b[1] - a[1])[0]!;
  const [r, g, b] = colour.split(',').map(Number) as [number, number, number];
  const luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const plain = count / total > 0.98;
  const phase: Phase = marker
    ? 'board'
    : luma > 128 && plain
      ? 'light'
      : luma <= 128 && plain
        ? 'dark'
        : 'page';
  return { phase, colour: `rgb(${colour})` };
}

interface RunFigures {
  mapped: number;
  loaded: number;
  boardInPage: number;
  boardOnScreen: number | undefined;
  /** Time the page area showed a light plain colour after the window was mapped. */
  lightMs: number;
  decodes: number;
  /** The page's own times from its load event: the stored record read, the board in the document. */
  page: { read: number; board: number } | undefined;
  phases: { from: number; phase: Phase; colour: string; index: number }[];
  /** Pictures to keep for looking at: the first of each phase, and more when asked for. */
  keep: { from: number; phase: Phase; index: number }[];
}

async function measureOnce(
  binary: string,
  template: Template,
  framesFile: string,
): Promise<{
  figures: RunFigures;
  recorder: ScreenRecorder;
  window: Rect;
}> {
  const profile = makeProfile('start-restore');
  cpSync(template.dataDir, profile.dataDir, { recursive: true });
  if (template.cacheDir !== null) copyCaches(template.cacheDir, profile.cacheDir);
  const recorder = new ScreenRecorder(framesFile);
  await recorder.start();
  const began = Date.now();
  const app: AppProcess = launchApp(binary, { profile, script: BOARD_PROBE });
  const times = new Map<string, number>();
  const watch = setInterval(() => {
    for (const message of app.messages) {
      const kind = message.split(' ')[0]!;
      if (!times.has(kind)) times.set(kind, Date.now());
    }
  }, 5);
  // A desktop's window manager gives a new window the focus as it maps it; without one, nothing
  // does, and WebKitGTK draws an unfocused window about once a second.
  const focused = waitForShotmarkWindow(app.pid).then(focusWindow);
  try {
    await focused;
    const loadedMessage = await app.waitForMessage((m) => m.startsWith('loaded '), {
      timeoutMs: 120_000,
    });
    const innerHeight = Number(loadedMessage.split(' ')[1]);
    const boardMessage = await app.waitForMessage((m) => m.startsWith('board '), {
      timeoutMs: 120_000,
    });
    const windowId = await waitForShotmarkWindow(app.pid);
    const window = await windowGeometry(windowId);
    const page: Rect = {
      x: window.x,
      y: window.y + window.height - innerHeight,
      width: window.width,
      height: innerHeight,
    };
    const mapEvent = recorder.maps.find((m) => Number(m.window) === Number(windowId));
    const mapped = (mapEvent?.at ?? Number.NaN) - began;

    // Read pictures as they come until one shows the board.
    const readings: FrameReading[] = [];
    const deadline = Date.now() + SCREEN_WAIT_MS;
    let next = 0;
    while (Date.now() < deadline && readings.at(-1)?.phase !== 'board') {
      while (next < recorder.frames.length) {
        const frame = recorder.frames[next]!;
        next += 1;
        if (mapEvent && frame.at >= mapEvent.at) {
          readings.push({ ...frame, ...readFrame(recorder, frame.index, page) });
        }
      }
      await sleep(FRAME_MS);
    }
    await recorder.stop();

    const phases: RunFigures['phases'] = [];
    for (const r of readings) {
      const last = phases.at(-1);
      if (!last || last.phase !== r.phase || (r.phase !== 'page' && last.colour !== r.colour)) {
        phases.push({ from: r.at - began, phase: r.phase, colour: r.colour, index: r.index });
      }
    }
    const keep: RunFigures['keep'] = phases.map(({ from, phase, index }) => ({
      from,
      phase,
      index,
    }));
    if (KEEP_EVERY_MS > 0) {
      let last = -Infinity;
      for (const r of readings) {
        if (r.at - last < KEEP_EVERY_MS) continue;
        last = r.at;
        if (!keep.some((k) => k.index === r.index)) {
          keep.push({ from: r.at - began, phase: r.phase, index: r.index });
        }
      }
    }
    let lightMs = 0;
    for (let i = 0; i < readings.length - 1; i += 1) {
      if (readings[i]!.phase === 'light') lightMs += readings[i + 1]!.at - readings[i]!.at;
    }
    const onScreen = readings.find((r) => r.phase === 'board');
    const marks = await app
      .waitForMessage((m) => m.startsWith('marks '), { timeoutMs: 10_000 })
      .then((m) => JSON.parse(m.slice('marks '.length)) as Record<string, number>)
      .catch(() => null);
    const figures: RunFigures = {
      mapped,
      loaded: times.get('loaded')! - began,
      boardInPage: times.get('board')! - began,
      boardOnScreen: onScreen ? onScreen.at - began : undefined,
      lightMs,
      decodes: Number(boardMessage.split(' ')[1]),
      page:
        marks?.load === undefined
          ? undefined
          : {
              read: (marks.read ?? Number.NaN) - marks.load,
              board: (marks.board ?? Number.NaN) - marks.load,
            },
      phases,
      keep,
    };
    await pressKeys(windowId, 'ctrl+q');
    await app.waitForExit(30_000).catch(() => app.stop());
    return { figures, recorder, window };
  } finally {
    clearInterval(watch);
    await recorder.stop().catch(() => {});
    await app.stop();
  }
}

/** Keeps the window's part of the first picture of each phase as a PNG. */
async function keepPictures(
  label: string,
  recorder: ScreenRecorder,
  window: Rect,
  figures: RunFigures,
): Promise<string> {
  const folder = join(FRAMES_OUT, label);
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const s = recorder.scale;
  for (const phase of figures.keep) {
    const raw = join(folder, 'frame.rgb');
    writeFileSync(raw, recorder.picture(phase.index));
    const name = `${String(Math.round(phase.from)).padStart(5, '0')}ms-${phase.phase}.png`;
    await x11Tool('convert', [
      '-size',
      `${recorder.thumbWidth}x${recorder.thumbHeight}`,
      '-depth',
      '8',
      `rgb:${raw}`,
      '-crop',
      `${Math.round(window.width / s)}x${Math.round(window.height / s)}+${Math.round(window.x / s)}+${Math.round(window.y / s)}`,
      '+repage',
      join(folder, name),
    ]);
    rmSync(raw);
  }
  return folder;
}

/**
 * What a measured start copies into its fresh profile: the stored board, and for a later start
 * the caches an earlier start left (WebKit's and Mesa's compiled shaders above all: on a machine
 * without a GPU, compiling them on a first start takes seconds).
 */
interface Template {
  dataDir: string;
  cacheDir: string | null;
}

/** Copies a cache folder, without the sockets a running WebKit leaves in it. */
function copyCaches(from: string, to: string): void {
  cpSync(from, to, { recursive: true, filter: (source) => !lstatSync(source).isSocket() });
}

/** Page script: true once the restored board's cards and its song are in the page. */
const BOARD_RESTORED = `
  return ${CUES_DRAWN} >= ${NOTE_COUNT} &&
    Boolean(document.querySelector('audio')?.getAttribute('src'));`;

type Mode = 'first start, empty caches' | 'later start, caches of an earlier start';
const MODES: Mode[] = ['first start, empty caches', 'later start, caches of an earlier start'];

let seeded: Profile;
let bareWarm: Profile;

beforeAll(async () => {
  // One profile seeded through the first build; every measured start gets a copy of its data.
  seeded = makeProfile('start-seed');
  const running = await startApp(seeded, BINARIES[0]!);
  await running.channel.run(SEED_RESTORED_BOARD, 120_000);
  await quitApp(running);
  // The earlier start a later start follows: it restores the board and gives the player its song,
  // so the caches hold what such a start leaves (the media framework's plugin registry above all,
  // whose scan otherwise falls on the measured start).
  const earlier = await startApp(seeded, BINARIES[0]!);
  await waitForPage(earlier, BOARD_RESTORED, 60_000);
  await settlePlayer(earlier);
  await quitApp(earlier);
  bareWarm = makeProfile('start-bare-warm');
  await startBareWindow(bareWarm);
}, 300_000);

afterAll(stopAll);

/** A fresh profile for the bare window, with the caches of its earlier start for a later start. */
function bareProfile(mode: Mode): Profile {
  const profile = makeProfile('start-bare');
  if (mode !== MODES[0]) copyCaches(bareWarm.cacheDir, profile.cacheDir);
  return profile;
}

async function measureMode(mode: Mode, scratch: string): Promise<string[]> {
  const template: Template = {
    dataDir: seeded.dataDir,
    cacheDir: mode === MODES[0] ? null : seeded.cacheDir,
  };
  const results = new Map<string, RunFigures[]>(BINARIES.map((b) => [b, []]));
  const kept = new Map<string, string>();
  const bare: number[] = [];
  for (let run = 0; run < RUNS; run += 1) {
    bare.push(await startBareWindow(bareProfile(mode)));
    // Builds take turns run by run, so a change in the machine's load falls on all alike.
    for (const binary of BINARIES) {
      const framesFile = join(scratch, `frames-${run}.rgb`);
      const { figures, recorder, window } = await measureOnce(binary, template, framesFile);
      results.get(binary)!.push(figures);
      if (run === 0) {
        const label = `${relative('/', binary).replaceAll('/', '_')}${mode === MODES[0] ? '' : '-later'}`;
        kept.set(binary, await keepPictures(label, recorder, window, figures));
      }
      rmSync(framesFile, { force: true });
    }
  }

  const lines = [`${mode}:`];
  for (const binary of BINARIES) {
    const runs = results.get(binary)!;
    const med = (pick: (r: RunFigures) => number | undefined): number | undefined => {
      const values = runs.map(pick).filter((v): v is number => v !== undefined && !Number.isNaN(v));
      return values.length ? median(values) : undefined;
    };
    lines.push(
      `${binary}`,
      `  median: window mapped ${secs(med((r) => r.mapped))} | load event ${secs(med((r) => r.loaded))}` +
        ` | board in the page ${secs(med((r) => r.boardInPage))} | board on screen ${secs(med((r) => r.boardOnScreen))}`,
      `  page area light after mapping (median): ${Math.round(med((r) => r.lightMs) ?? 0)} ms;` +
        ` audio decodes during restore: ${runs.map((r) => r.decodes).join(' ')}`,
      `  in the page, from its load event (median): last stored record read +${ms(med((r) => r.page?.read))}` +
        ` | board in the document +${ms(med((r) => r.page?.board))}`,
    );
    for (const [i, r] of runs.entries()) {
      const phases = r.phases
        .map(
          (p) =>
            `${p.phase}${p.phase === 'board' || p.phase === 'page' ? '' : ' ' + p.colour} ${secs(p.from).trim()}`,
        )
        .join(' → ');
      lines.push(`  run ${i + 1}: mapped ${secs(r.mapped).trim()}; screen: ${phases}`);
    }
    lines.push(`  first picture of each phase (run 1): ${kept.get(binary)}`);
    const onScreen = med((r) => r.boardOnScreen);
    if (onScreen !== undefined) {
      lines.push(
        `  board on screen - bare window's load event: ${Math.round(onScreen - median(bare))} ms (goal <= 500 ms)`,
      );
    }
  }
  lines.push(
    `  bare WebKitGTK window, exec -> load event: median ${secs(median(bare)).trim()}` +
      ` (runs ${bare.map((b) => (b / 1000).toFixed(2)).join(' ')} s)`,
  );
  return lines;
}

it('start-up with a restored board', async () => {
  const scratch = join(process.env.SHOTMARK_E2E_TMP ?? '/tmp', 'start-frames');
  mkdirSync(scratch, { recursive: true });
  const lines = [
    `start-up with a restored board (${SONG_SECONDS / 60}-minute 44.1 kHz stereo WAV, ${NOTE_COUNT} notes), ` +
      `${RUNS} runs per build, screen pictures every ${FRAME_MS} ms; times from exec:`,
  ];
  for (const mode of MODES) lines.push(...(await measureMode(mode, scratch)));
  console.log(lines.join('\n'));
});
