import { afterEach, describe, expect, it } from 'vitest';
import { ANALYSIS_RATE } from '../../../ui/audio/decodeSong';
import { finePeakFrames } from '../../../ui/music/finePeaks';
import { makeWav } from '../support/audio';
import { stopAll } from './support/app-process';
import { quitApp, startApp, waitForPage } from './support/launch';
import { makeProfile } from './support/profile';
import { CHOOSE_SONG } from './support/choose-file';
import { READ_STORED_DRAFT, SEED_SINGLE_RECORD_DRAFT } from './support/stored-draft';
import { sleep } from './support/x11';

/**
 * Page script: from now on records every worker the page starts with what it answers, and
 * counts the page's audio decodes (both read back with SEEN).
 */
const WATCH = `
  const seen = { workers: [], decodes: 0 };
  window.hostE2eSeen = seen;
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(url, options) {
      super(url, options);
      // The beat finder runs in a worker of its own too; only the fine peaks' are watched here.
      if (options && options.name === 'shotmark-beats') return;
      const entry = { name: (options && options.name) || '', answer: null };
      seen.workers.push(entry);
      this.addEventListener('message', (event) => {
        const fine = event.data && event.data.fine;
        if (!fine) {
          entry.answer = { error: String(event.data && event.data.message) };
          return;
        }
        let loudest = 0;
        for (const level of fine.data) loudest = Math.max(loudest, Math.abs(level));
        entry.answer = { pairs: fine.data.length / 2, sampleRate: fine.sampleRate, framesPerPeak: fine.framesPerPeak, loudest };
      });
    }
  };
  const Context = window.BaseAudioContext || window.AudioContext;
  const decode = Context.prototype.decodeAudioData;
  Context.prototype.decodeAudioData = function (...args) {
    seen.decodes += 1;
    return decode.apply(this, args);
  };
  return true;`;

const SEEN = `return window.hostE2eSeen;`;

interface Seen {
  workers: {
    name: string;
    answer: { pairs: number; sampleRate: number; framesPerPeak: number; loudest: number } | null;
  }[];
  decodes: number;
}

/** Page script: the byte count and rate of the fine peaks stored beside the draft's song, or null. */
const STORED_FINE_PEAKS = `
  const draft = ${READ_STORED_DRAFT};
  if (!draft || typeof draft.audioId !== 'string') return null;
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('shotmark-db', 1);
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  try {
    const fine = await new Promise((resolve, reject) => {
      const read = db.transaction('sessions').objectStore('sessions').get('song-fine-peaks-v1-' + draft.audioId);
      read.onsuccess = () => resolve(read.result);
      read.onerror = () => reject(read.error);
    });
    if (!fine) return null;
    return { bytes: fine.data.byteLength, isInt8: fine.data instanceof Int8Array, sampleRate: fine.sampleRate };
  } finally {
    db.close();
  }`;

const pairsFor = (seconds: number, sampleRate: number) =>
  Math.ceil((seconds * sampleRate) / finePeakFrames(sampleRate));

afterEach(stopAll);

describe('fine peaks in the desktop engine', () => {
  it('a loaded song gets its fine peaks from a worker under the app scheme', async () => {
    const running = await startApp(makeProfile('fine-peaks-load'));
    await running.channel.run(WATCH);
    await running.channel.run(CHOOSE_SONG('take.wav', makeWav({ seconds: 6, channels: 2 })));
    // The decoder's first run in a process is slow.
    const seen = await waitForPage<Seen>(
      running,
      `const seen = window.hostE2eSeen; return seen.workers.some((w) => w.answer) && seen;`,
      30_000,
    );
    expect(seen.decodes).toBe(1);
    expect(seen.workers).toHaveLength(1);
    const { name, answer } = seen.workers[0]!;
    expect(name).toBe('shotmark-fine-peaks');
    expect(answer).toMatchObject({
      sampleRate: ANALYSIS_RATE,
      framesPerPeak: finePeakFrames(ANALYSIS_RATE),
      pairs: pairsFor(6, ANALYSIS_RATE),
    });
    // The test song swells to 0.95 of full scale.
    expect(answer!.loudest).toBeGreaterThanOrEqual(118);
    expect(answer!.loudest).toBeLessThanOrEqual(127);
    expect(await quitApp(running)).toBe(0);
  });

  it('a draft stored without fine peaks gets them in the background and stores them; the next start decodes nothing', async () => {
    const profile = makeProfile('fine-peaks-draft');
    const seeding = await startApp(profile);
    // An armed draft of a 5 s song, as versions before fine peaks left it.
    await seeding.channel.run(
      SEED_SINGLE_RECORD_DRAFT(makeWav({ seconds: 5 }), {
        fileName: 'older.wav',
        duration: 5,
        note: 'wide shot',
        peakCount: 2400,
      }),
    );
    expect(await quitApp(seeding)).toBe(0);

    const second = await startApp(profile);
    await second.channel.run(WATCH);
    const stored = await waitForPage<{ bytes: number; isInt8: boolean; sampleRate: number }>(
      second,
      STORED_FINE_PEAKS,
      30_000,
    );
    expect(stored).toEqual({
      bytes: 2 * pairsFor(5, stored.sampleRate),
      isInt8: true,
      sampleRate: stored.sampleRate,
    });
    const seen = await second.channel.run<Seen>(SEEN);
    expect(seen.decodes).toBe(1);
    expect(seen.workers.map((w) => w.name)).toEqual(['shotmark-fine-peaks']);
    expect(await quitApp(second)).toBe(0);

    const third = await startApp(profile);
    await third.channel.run(WATCH);
    await waitForPage(
      third,
      `return document.querySelector('.transport__meta strong')?.textContent === 'older.wav';`,
    );
    // Past the wait after which a song without fine peaks would be decoded again.
    await sleep(4500);
    expect(await third.channel.run<Seen>(SEEN)).toEqual({ workers: [], decodes: 0 });
    expect(await quitApp(third)).toBe(0);
  });
});
