// Song loads in the desktop app against a native decoder (run through bench/host-song-load.sh
// on a virtual display). Every process is pinned to the same two cores.
// - The native reference: `ffmpeg -f f32le -ac 2 -` into a peak pass of 2400 blocks
//   (bench/song-load/peak-pass.c), wall clock of the whole pipeline, median of three.
// - The app, with a fresh profile: the 4-minute OGG and MP3 three times each, in turns, then in
//   a second fresh app the 60-minute OGG several times in a row (SHOTMARK_SONG_LOAD_LONG_RUNS,
//   3 by default; 10 for the full run). Each load is the page's file input given a File of
//   bytes of its own (bench/song-load/songs.ts) and is timed in the page, from the change event
//   to the waveform drawn (bench/song-load/pageScripts.ts). Meanwhile the web processes'
//   resident memory is sampled every 100 ms, to the waveform and then on until the song's beat
//   search is over (bench/song-load/appLoads.ts).
// Goals: at most 2x the native reference; a 60-minute load under 1.5 GiB in the web process, and
// every one of ten in a row finished. Prints figures; asserts nothing.
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';
import { basename } from 'node:path';
import { afterAll, it } from 'vitest';
import { stopAll } from '../tests/e2e/host/support/app-process';
import { quitApp, startApp, type RunningApp } from '../tests/e2e/host/support/launch';
import { makeProfile, type Profile } from '../tests/e2e/host/support/profile';
import { loadSong, type LoadOutcome } from './song-load/appLoads';
import { nativeLoad, type NativeRun } from './song-load/native';
import { benchSongs, copiesDir, distinctCopy, sizeMiB, type BenchSong } from './song-load/songs';
import type { MemoryFigures } from './song-load/webMemory';
import { median } from './support/frame-log';

const BINARIES = (process.env.SHOTMARK_SONG_LOAD_BINARY ?? '').split('\n').filter(Boolean);
const PEAK_PASS = process.env.SHOTMARK_SONG_LOAD_PEAK_PASS;
const CORES = process.env.SHOTMARK_SONG_LOAD_CORES || '2,3';
const SHORT_RUNS = 3;
const NATIVE_RUNS = 3;
const LONG_RUNS = Math.max(1, Math.round(Number(process.env.SHOTMARK_SONG_LOAD_LONG_RUNS) || 3));
const ANALYSIS_MS = (Number(process.env.SHOTMARK_SONG_LOAD_ANALYSIS_SECONDS) || 120) * 1000;

// Before anything starts, so that the app, its web processes and ffmpeg inherit the two cores.
execFileSync('taskset', ['-a', '-p', '-c', CORES, String(process.pid)], { stdio: 'ignore' });

const profiles: Profile[] = [];
const copies = copiesDir();
afterAll(async () => {
  await stopAll();
  for (const profile of profiles) rmSync(profile.root, { recursive: true, force: true });
  copies.remove();
});

interface NativeFigures {
  ms: number;
  runs: NativeRun[];
}

async function measureNative(song: BenchSong): Promise<NativeFigures> {
  const runs: NativeRun[] = [];
  for (let i = 0; i < NATIVE_RUNS; i += 1)
    runs.push(await nativeLoad(song.path, PEAK_PASS!, CORES));
  return { ms: median(runs.map((run) => run.ms)), runs };
}

interface Loaded {
  song: BenchSong;
  outcome: LoadOutcome;
}

let copyNumber = 0;

async function loadCopy(running: RunningApp, song: BenchSong): Promise<Loaded> {
  copyNumber += 1;
  const path = await distinctCopy(song, copyNumber, copies.dir);
  try {
    const long = song.seconds > 600;
    const outcome = await loadSong(running, {
      path,
      name: basename(path),
      type: song.type,
      drawTimeoutMs: long ? 300_000 : 60_000,
      analysisTimeoutMs: ANALYSIS_MS,
    });
    return { song, outcome };
  } finally {
    rmSync(path, { force: true });
  }
}

async function freshApp(binary: string, label: string): Promise<RunningApp> {
  const profile = makeProfile(label);
  profiles.push(profile);
  return startApp(profile, binary);
}

async function closeApp(running: RunningApp): Promise<void> {
  await quitApp(running).catch(() => running.app.stop());
}

const mib = (value: number): string => value.toFixed(0);
const seconds = (ms: number): string =>
  ms >= 10_000 ? `${(ms / 1000).toFixed(1)} s` : `${ms.toFixed(0)} ms`;

function loadLine(index: number, { song, outcome }: Loaded): string {
  const { toDrawn, whole, failure } = outcome;
  const time = outcome.ms === null ? 'FAILED' : seconds(outcome.ms);
  const start = `  ${song.label} load ${index}: ${time}; web RSS ${mib(toDrawn.startMiB)} MiB before, peak`;
  if (outcome.ms === null) return `${start} ${mib(whole.peakMiB)} MiB until it failed; ${failure}`;
  const drawn = `${start} ${mib(toDrawn.peakMiB)} MiB to the waveform`;
  if (failure !== null) return `${drawn}, ${mib(whole.peakMiB)} MiB until it failed; ${failure}`;
  const hwm = `VmHWM ${mib(whole.hwmMiB ?? 0)}${whole.hwmReset ? '' : ' over its life'}`;
  const beat =
    outcome.beatMs !== null
      ? `the beat found ${seconds(outcome.beatMs)} after the waveform (${outcome.beatText ?? '?'})`
      : `no beat found within ${ANALYSIS_MS / 1000} s of the waveform (${outcome.beatText ?? 'no chip'})`;
  return `${drawn}, ${mib(whole.peakMiB)} MiB to the beat found (${hwm}); ${beat}`;
}

/** The peak to the waveform, and on to the beat found (or to the failure). */
function peakCells(outcome: LoadOutcome): { toDrawn: string; withAnalysis: string } {
  const failed = outcome.failure === null ? '' : ' until it failed';
  if (outcome.ms === null) {
    return { toDrawn: `${mib(outcome.whole.peakMiB)} MiB${failed}`, withAnalysis: '-' };
  }
  return {
    toDrawn: `${mib(outcome.toDrawn.peakMiB)} MiB`,
    withAnalysis: `${mib(outcome.whole.peakMiB)} MiB${failed}`,
  };
}

const peakOf = (loads: Loaded[], pick: (o: LoadOutcome) => MemoryFigures): number =>
  Math.max(0, ...loads.map((l) => pick(l.outcome).peakMiB));

interface Row {
  song: string;
  app: string;
  native: string;
  ratio: string;
  toDrawn: string;
  withAnalysis: string;
}

function table(rows: Row[]): string {
  const head: Row = {
    song: 'song',
    app: 'app load',
    native: 'ffmpeg + peaks',
    ratio: 'ratio',
    toDrawn: 'web peak RSS to waveform',
    withAnalysis: 'and to the beat found',
  };
  const all = [head, ...rows];
  const keys = Object.keys(head) as (keyof Row)[];
  const widths = keys.map((key) => Math.max(...all.map((row) => row[key].length)));
  return all
    .map((row) => `  ${keys.map((key, i) => row[key].padEnd(widths[i]!)).join('  ')}`.trimEnd())
    .join('\n');
}

function ratioText(appMs: number | null, nativeMs: number): string {
  return appMs === null ? '-' : `${(appMs / nativeMs).toFixed(2)}x`;
}

it('song loads in the desktop app against ffmpeg and a peak pass', async () => {
  if (BINARIES.length === 0 || !PEAK_PASS) throw new Error('run bench/host-song-load.sh');
  const songs = await benchSongs();
  const all = [...songs.short, songs.long];
  const native = new Map<BenchSong, NativeFigures>();
  for (const song of all) native.set(song, await measureNative(song));

  const lines: string[] = [
    `song loads in the desktop app on cores ${CORES}; goals: at most 2x ffmpeg + peak pass; a ` +
      `60-min load under 1536 MiB in the web process; ten 60-min loads in a row all finished ` +
      (LONG_RUNS >= 10
        ? `(${LONG_RUNS} here)`
        : `(${LONG_RUNS} here; SHOTMARK_SONG_LOAD_LONG_RUNS=10 for the full run)`),
    ...all.map(
      (song) =>
        `  ${song.label}: ${sizeMiB(song.path).toFixed(1)} MiB; ffmpeg + peak pass ` +
        native
          .get(song)!
          .runs.map((run) => seconds(run.ms))
          .join(', ') +
        ` (${native.get(song)!.runs[0]!.summary})`,
    ),
  ];

  for (const binary of BINARIES) {
    lines.push(`${binary}:`);
    const shortLoads: Loaded[] = [];
    const shortApp = await freshApp(binary, 'song-load-short');
    try {
      let shortLost = false;
      for (let round = 0; round < SHORT_RUNS && !shortLost; round += 1) {
        for (const song of songs.short) {
          const loaded = await loadCopy(shortApp, song);
          shortLoads.push(loaded);
          lines.push(loadLine(round + 1, loaded));
          shortLost = loaded.outcome.pageLost;
          if (shortLost) break;
        }
      }
    } finally {
      await closeApp(shortApp);
    }

    const longLoads: Loaded[] = [];
    let lost = false;
    const longApp = await freshApp(binary, 'song-load-long');
    try {
      for (let i = 0; i < LONG_RUNS && !lost; i += 1) {
        const loaded = await loadCopy(longApp, songs.long);
        longLoads.push(loaded);
        lines.push(loadLine(i + 1, loaded));
        lost = loaded.outcome.pageLost;
      }
    } finally {
      await closeApp(longApp);
    }

    const rows: Row[] = songs.short.map((song) => {
      const loads = shortLoads.filter((l) => l.song === song);
      const times = loads.flatMap((l) => (l.outcome.ms === null ? [] : [l.outcome.ms]));
      const ms = times.length > 0 ? median(times) : null;
      const nativeMs = native.get(song)!.ms;
      const failed = loads.length - times.length;
      return {
        song: song.label,
        app:
          ms === null
            ? 'all failed'
            : `${seconds(ms)} (median of ${times.length}${failed ? `, ${failed} failed` : ''})`,
        native: seconds(nativeMs),
        ratio: ratioText(ms, nativeMs),
        toDrawn: `${mib(peakOf(loads, (o) => o.toDrawn))} MiB`,
        withAnalysis: `${mib(peakOf(loads, (o) => o.whole))} MiB`,
      };
    });
    const longNative = native.get(songs.long)!.ms;
    for (const [i, loaded] of longLoads.entries()) {
      const { outcome } = loaded;
      rows.push({
        song: `${songs.long.label} #${i + 1}`,
        app: outcome.ms === null ? 'FAILED' : seconds(outcome.ms),
        native: seconds(longNative),
        ratio: ratioText(outcome.ms, longNative),
        ...peakCells(outcome),
      });
    }
    lines.push(table(rows));
    const finished = longLoads.filter((l) => l.outcome.failure === null).length;
    const failures = longLoads.flatMap((l, i) =>
      l.outcome.failure === null ? [] : [`#${i + 1}: ${l.outcome.failure}`],
    );
    lines.push(
      `  60-min loads in a row in one app: ${finished} of ${LONG_RUNS} finished` +
        (longLoads.length < LONG_RUNS
          ? `; ${LONG_RUNS - longLoads.length} not run (the host gave up on its page)`
          : '') +
        (failures.length > 0 ? `; ${failures.join('; ')}` : ''),
    );
  }
  console.log(lines.join('\n'));
});
