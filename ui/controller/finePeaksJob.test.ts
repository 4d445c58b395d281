import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { FinePeaks } from '../music/finePeaks';
import {
  FinePeaksJob,
  REDECODE_WAIT_MS,
  type FinePeaksDeps,
  type SongSamples,
} from './finePeaksJob';
import { ShellController } from './shellController';
import { createShellStore, type SubscribableStore } from './store';
import { cue, song, stateWith, testEnv } from '../testing/fixtures';
import type { LoadedAudio } from '../model/types';

interface Computation {
  samples: SongSamples;
  signal: AbortSignal;
  resolve(fine: FinePeaks): void;
  reject(error: unknown): void;
}

/** Fake effects: computations and decodes wait to be answered; frames are drawn on request. */
function fakeDeps() {
  const computations: Computation[] = [];
  const decodes: { song: Blob; resolve(samples: SongSamples): void }[] = [];
  const frames: (() => void)[] = [];
  const deps: FinePeaksDeps = {
    compute: (samples, signal) =>
      new Promise((resolve, reject) => computations.push({ samples, signal, resolve, reject })),
    decode: (song) => new Promise((resolve) => decodes.push({ song, resolve })),
    afterFrame: (callback) => {
      frames.push(callback);
      return () => frames.splice(frames.indexOf(callback), 1);
    },
    wait: (callback, ms) => {
      const timer = setTimeout(callback, ms);
      return () => clearTimeout(timer);
    },
  };
  const drawFrame = () => {
    for (const callback of frames.splice(0)) callback();
  };
  return { deps, computations, decodes, drawFrame };
}

const samples = (frames = 512): SongSamples => ({
  channels: [new Float32Array(frames).fill(0.5)],
  frames,
  sampleRate: 44_100,
});
const finePeaksOf = (level: number): FinePeaks => ({
  framesPerPeak: 256,
  sampleRate: 44_100,
  data: Int8Array.of(-level, level),
});
const settle = () => vi.advanceTimersByTimeAsync(0);

const live: { dispose(): void }[] = [];

function setup(audio: LoadedAudio | null = null) {
  const store: SubscribableStore = createShellStore(stateWith({ loadedAudio: audio }));
  const fake = fakeDeps();
  const job = new FinePeaksJob(store, fake.deps);
  live.push(job);
  /** What a load does: offers the decoded samples, then installs the song. */
  const load = (loaded: LoadedAudio, decoded: SongSamples | null = samples()) => {
    if (decoded) job.offer(loaded.sourceBlob, decoded);
    store.update((s) => ({ ...s, loadedAudio: loaded }));
  };
  return { store, job, load, ...fake, fine: () => store.getState().loadedAudio?.finePeaks };
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
});

afterEach(() => {
  for (const job of live.splice(0)) job.dispose();
  vi.useRealTimers();
});

describe('fine peaks of a loaded song', () => {
  test('are computed from the offered samples once the song is drawn, and given to the song', async () => {
    const { load, computations, drawFrame, fine } = setup();
    const decoded = samples();
    load(song(200, 'a.wav'), decoded);
    expect(computations).toHaveLength(0);
    drawFrame();
    await settle();
    expect(computations).toHaveLength(1);
    expect(computations[0]!.samples).toBe(decoded);
    computations[0]!.resolve(finePeaksOf(100));
    await settle();
    expect(fine()).toEqual(finePeaksOf(100));
  });

  test('an answer for a song that is no longer loaded is dropped, and its work is stopped', async () => {
    const { store, load, computations, drawFrame, fine } = setup();
    const first = song(200, 'a.wav');
    load(first);
    drawFrame();
    await settle();
    const second = song(100, 'b.wav');
    load(second);
    expect(computations[0]!.signal.aborted).toBe(true);
    computations[0]!.resolve(finePeaksOf(10));
    await settle();
    expect(store.getState().loadedAudio).toBe(second);

    drawFrame();
    await settle();
    computations[1]!.resolve(finePeaksOf(20));
    await settle();
    expect(store.getState().loadedAudio?.fileName).toBe('b.wav');
    expect(fine()).toEqual(finePeaksOf(20));
  });

  test('a song loaded before the frame is drawn starts no work for the one before', async () => {
    const { load, computations, drawFrame } = setup();
    load(song(200, 'a.wav'));
    load(song(100, 'b.wav'));
    drawFrame();
    await settle();
    expect(computations).toHaveLength(1);
    expect(computations[0]!.signal.aborted).toBe(false);
  });

  test('a failed computation leaves the song without fine peaks', async () => {
    const { load, computations, drawFrame, fine, store } = setup();
    load(song());
    drawFrame();
    await settle();
    const before = store.getState();
    computations[0]!.reject(new Error('worker gone'));
    await settle();
    expect(store.getState()).toBe(before);
    expect(fine()).toBeUndefined();
  });

  test('a restored song with fine peaks is left as it is; one without is decoded again later', async () => {
    const stored = { ...song(200, 'a.wav'), finePeaks: finePeaksOf(5) };
    const { load, computations, decodes, drawFrame, fine } = setup(stored);
    drawFrame();
    await vi.advanceTimersByTimeAsync(REDECODE_WAIT_MS);
    expect(computations).toHaveLength(0);
    expect(decodes).toHaveLength(0);

    const older = song(100, 'b.wav');
    load(older, null);
    await vi.advanceTimersByTimeAsync(REDECODE_WAIT_MS - 1);
    expect(decodes).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(decodes.map((d) => d.song)).toEqual([older.sourceBlob]);
    const decoded = samples();
    decodes[0]!.resolve(decoded);
    await settle();
    expect(computations[0]!.samples).toBe(decoded);
    computations[0]!.resolve(finePeaksOf(7));
    await settle();
    expect(fine()).toEqual(finePeaksOf(7));
  });

  test('after disposal nothing is started and no answer applies', async () => {
    const { job, load, computations, drawFrame, fine } = setup();
    load(song());
    drawFrame();
    await settle();
    job.dispose();
    expect(computations[0]!.signal.aborted).toBe(true);
    computations[0]!.resolve(finePeaksOf(1));
    await settle();
    expect(fine()).toBeUndefined();
  });
});

describe('the shell controller', () => {
  test('installs the song without waiting, gives it its fine peaks later and keeps the undo history', async () => {
    const fake = fakeDeps();
    const decoded = samples(1024);
    const controller = new ShellController(stateWith({ loadedAudio: null }), {
      env: testEnv(),
      decode: async () => ({ duration: 1, peaks: [0.5], song: decoded }),
      digest: async () => 'song-digest',
      createObjectURL: () => 'blob:new',
      revokeObjectURL: () => {},
      window: null,
      finePeaks: fake.deps,
    });
    live.push({ dispose: () => controller.teardown() });
    await controller.loadAudioFile(new File([new Uint8Array(4)], 'take.wav'));
    expect(controller.store.getState().loadedAudio).toMatchObject({
      fileName: 'take.wav',
      finePeaks: null,
    });
    controller.update((s) => ({ ...s, markers: [cue('a', 0.5)] }));
    expect(controller.history.canUndo).toBe(true);

    fake.drawFrame();
    await settle();
    expect(fake.computations[0]!.samples).toBe(decoded);
    fake.computations[0]!.resolve(finePeaksOf(64));
    await settle();
    expect(controller.store.getState().loadedAudio?.finePeaks).toEqual(finePeaksOf(64));
    expect(controller.history.canUndo).toBe(true);
  });
});
