import { afterEach, describe, expect, test, vi } from 'vitest';
import type { BeatGrid } from '../music/beat/beatGrid';
import { BeatsJob, type BeatsDeps } from './beatsJob';
import { sharedDecode } from './sharedDecode';
import { createShellStore } from './store';
import { stateWithSong, loadedSong, songBlob } from '../testing/draftFixtures';
import type { SongSamples } from './finePeaksJob';

const samples: SongSamples = { channels: [new Float32Array(8)], frames: 8, sampleRate: 8000 };
const grid: BeatGrid = {
  beats: [0.5, 1, 1.5, 2],
  downbeats: [0.5],
  beatsPerBar: 4,
  beatDivision: 2,
  tempo: 120,
  tempoRange: [120, 120],
  steady: true,
};

function setup(find: BeatsDeps['find'], initial = stateWithSong()) {
  const decode = vi.fn(async () => samples);
  const release = vi.fn();
  const frames: (() => void)[] = [];
  const waits: (() => void)[] = [];
  const deps: BeatsDeps = {
    find,
    decode,
    afterFrame: (callback) => {
      frames.push(callback);
      return () => undefined;
    },
    wait: (callback) => {
      waits.push(callback);
      return () => undefined;
    },
    release,
  };
  const store = createShellStore({ ...initial, loadedAudio: null });
  const job = new BeatsJob(store, deps);
  return { store, job, decode, frames, waits, release, song: initial.loadedAudio! };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('finding the beat of a loaded song', () => {
  test('from the samples its load offered, after a drawn frame, with its progress shown', async () => {
    let report: (share: number) => void = () => undefined;
    let finish: (grid: BeatGrid) => void = () => undefined;
    const { store, job, frames, song, decode } = setup(
      (_samples, _signal, onProgress) =>
        new Promise<BeatGrid>((resolve) => {
          report = onProgress;
          finish = resolve;
        }),
    );
    job.offer(song.sourceBlob, samples);
    store.update((s) => ({ ...s, loadedAudio: song }));
    frames.shift()!();
    await settle();
    expect(store.getState().beatSearch).toBe(0);
    report(0.426);
    expect(store.getState().beatSearch).toBe(0.42);
    finish(grid);
    await settle();
    expect(store.getState()).toMatchObject({ beatGrid: grid, beatSearch: null });
    expect(decode).not.toHaveBeenCalled();
  });

  test('a board with a stored grid is not searched again; one without samples is decoded later', async () => {
    const find = vi.fn(async () => grid);
    const { store, decode, waits, song } = setup(find);
    store.update((s) => ({ ...s, loadedAudio: song, beatGrid: grid }));
    expect(find).not.toHaveBeenCalled();
    store.update((s) => ({ ...s, loadedAudio: loadedSong(songBlob(32)), beatGrid: null }));
    expect(decode).not.toHaveBeenCalled();
    waits.shift()!();
    await settle();
    await settle();
    expect(decode).toHaveBeenCalledTimes(1);
    expect(store.getState().beatGrid).toBe(grid);
  });

  test('a search for a song no longer loaded is dropped, and a failed one leaves no grid', async () => {
    let finish: (grid: BeatGrid) => void = () => undefined;
    const { store, job, frames, song } = setup(
      () => new Promise<BeatGrid>((resolve) => (finish = resolve)),
    );
    job.offer(song.sourceBlob, samples);
    store.update((s) => ({ ...s, loadedAudio: song }));
    frames.shift()!();
    await settle();
    store.update((s) => ({ ...s, loadedAudio: null }));
    finish(grid);
    await settle();
    expect(store.getState().beatGrid).toBeNull();

    const failing = setup(async () => Promise.reject(new Error('worker stopped')));
    failing.job.offer(failing.song.sourceBlob, samples);
    failing.store.update((s) => ({ ...s, loadedAudio: failing.song }));
    failing.frames.shift()!();
    await settle();
    await settle();
    expect(failing.store.getState()).toMatchObject({ beatGrid: null, beatSearch: null });
  });
});

describe('one decode for both background jobs', () => {
  afterEach(() => vi.useRealTimers());

  test('the second to ask gets the first decode; a failed decode is tried again', async () => {
    const decode = vi.fn(async () => samples);
    const once = sharedDecode(decode);
    const song = songBlob(16);
    expect(await Promise.all([once(song), once(song)])).toEqual([samples, samples]);
    expect(decode).toHaveBeenCalledTimes(1);

    const failing = vi.fn(async () => Promise.reject(new Error('bad')));
    const onceFailing = sharedDecode(failing);
    await expect(onceFailing(song)).rejects.toThrow('bad');
    await expect(onceFailing(song)).rejects.toThrow('bad');
    expect(failing).toHaveBeenCalledTimes(2);
  });
});

describe('the samples of a song decoded in pieces', () => {
  test.each([
    ['a grid is found', () => Promise.resolve(grid)],
    ['the search fails', () => Promise.reject(new Error('no beat'))],
  ])(
    'are let go of once %s; channels of a song decoded whole stay for the jobs that share them',
    async (_name, find) => {
      const { store, job, frames, release, song } = setup(find);
      const mono = new Float32Array(8);
      const pieces: SongSamples = {
        channels: [],
        frames: 8,
        sampleRate: 8000,
        fine: { framesPerPeak: 128, sampleRate: 8000, data: new Int8Array(2) },
        monoPieces: [mono],
      };
      job.offer(song.sourceBlob, pieces);
      store.update((s) => ({ ...s, loadedAudio: song }));
      frames.shift()!();
      await settle();
      await settle();
      expect(release).toHaveBeenCalledWith([mono.buffer]);

      const other = setup(() => Promise.resolve(grid));
      other.job.offer(other.song.sourceBlob, samples);
      other.store.update((s) => ({ ...s, loadedAudio: other.song }));
      other.frames.shift()!();
      await settle();
      expect(other.release).not.toHaveBeenCalled();
    },
  );
});
