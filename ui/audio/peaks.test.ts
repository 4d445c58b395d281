import { afterEach, describe, expect, it, vi } from 'vitest';
import { PEAK_COUNT, PEAK_FLOOR, downsamplePeaks, extractPeaks, scanPeaks } from './peaks';
import { ANALYSIS_RATE } from './decodeSong';

/** A channel whose sample at frame i is f(i). */
function channel(frames: number, f: (i: number) => number): Float32Array {
  const data = new Float32Array(frames);
  for (let i = 0; i < frames; i += 1) data[i] = f(i);
  return data;
}

describe('scanPeaks', () => {
  it('cuts 2400·k + r frames into blocks of k or k + 1 that cover every frame in order', () => {
    const k = 3;
    const r = 1200;
    const frames = PEAK_COUNT * k + r;
    const startOf = (b: number) => Math.floor((b * frames) / PEAK_COUNT);
    // Block b holds a single loud sample of value (b + 1) / 10000 + 0.1 in its last frame,
    // negative on odd blocks.
    const data = new Float32Array(frames);
    for (let b = 0; b < PEAK_COUNT; b += 1) {
      data[startOf(b + 1) - 1] = (b % 2 === 0 ? 1 : -1) * ((b + 1) / 10000 + 0.1);
    }
    const peaks = scanPeaks([data], frames);
    expect(peaks).toHaveLength(PEAK_COUNT);
    for (let b = 0; b < PEAK_COUNT; b += 1) {
      expect(peaks[b]).toBe(Math.fround((b + 1) / 10000 + 0.1));
    }
    // Sizes alternate between 3 and 4 frames; the last block ends at the song's last frame.
    expect(
      new Set(Array.from({ length: PEAK_COUNT }, (_, b) => startOf(b + 1) - startOf(b))),
    ).toEqual(new Set([3, 4]));
    expect(startOf(PEAK_COUNT)).toBe(frames);
  });

  it('gives one-frame blocks then the floor when there are fewer frames than blocks', () => {
    const data = channel(1000, (i) => (i % 2 === 0 ? 0.5 : -0.01));
    const peaks = scanPeaks([data], 1000);
    expect(peaks).toHaveLength(PEAK_COUNT);
    expect(peaks.slice(0, 1000)).toEqual(
      Array.from({ length: 1000 }, (_, i) => (i % 2 === 0 ? 0.5 : PEAK_FLOOR)),
    );
    expect(peaks.slice(1000).every((p) => p === PEAK_FLOOR)).toBe(true);
    expect(peaks.slice(1000)).toHaveLength(1400);
  });

  it.each([
    ['silence', 48000],
    ['no frames at all', 0],
  ])('gives 2400 floor peaks for %s', (_name, frames) => {
    const peaks = scanPeaks([new Float32Array(frames), new Float32Array(frames)], frames);
    expect(peaks).toEqual(new Array(PEAK_COUNT).fill(PEAK_FLOOR));
  });

  it('pools channels: a silent second channel changes nothing, the loudest channel wins', () => {
    const frames = 24000;
    const loud = channel(frames, (i) => Math.sin(i / 7) * (0.2 + (i % 97) / 200));
    const quiet = new Float32Array(frames);
    expect(scanPeaks([loud, quiet], frames)).toEqual(scanPeaks([loud], frames));
    expect(scanPeaks([quiet, loud], frames)).toEqual(scanPeaks([loud], frames));

    const left = channel(frames, (i) => (i < frames / 2 ? 0.9 : 0.1));
    const right = channel(frames, (i) => (i < frames / 2 ? -0.2 : -0.7));
    const pooled = scanPeaks([left, right], frames);
    expect(pooled[0]).toBeCloseTo(0.9, 6);
    expect(pooled[PEAK_COUNT - 1]).toBeCloseTo(0.7, 6);
  });

  it('ignores NaN samples and keeps magnitudes above 1 unclamped', () => {
    const frames = PEAK_COUNT * 4;
    const data = channel(frames, (i) => {
      const b = Math.floor(i / 4);
      if (b === 0) return NaN; // a block of nothing but NaN reads as silence
      if (b === 1) return i % 4 === 0 ? NaN : -0.25;
      if (b === 2) return i % 4 === 3 ? 1.5 : NaN;
      return 0;
    });
    const peaks = scanPeaks([data], frames);
    expect(peaks.slice(0, 4)).toEqual([PEAK_FLOOR, 0.25, 1.5, PEAK_FLOOR]);
  });

  it('honours a custom block count, the last frame in the last block', () => {
    const data = channel(10, (i) => i / 10);
    // Blocks [0, 3), [3, 6), [6, 10).
    expect(scanPeaks([data], 10, 3)).toEqual([
      Math.fround(0.2),
      Math.fround(0.5),
      Math.fround(0.9),
    ]);
  });
});

describe('downsamplePeaks', () => {
  const peaks = Array.from({ length: PEAK_COUNT }, (_, i) => 0.05 + ((i * 7919) % 1000) / 1000);

  it.each([
    ['an empty list', [] as number[], 10],
    ['a target of 0', peaks, 0],
    ['a negative target', peaks, -3],
  ])('is empty for %s', (_name, input, target) => {
    expect(downsamplePeaks(input, target)).toEqual([]);
  });

  it.each([2400, 2401, 5000])('returns the input itself for a target of %i', (target) => {
    expect(downsamplePeaks(peaks, target)).toBe(peaks);
  });

  it('reduces 2400 to 375 by maxima over disjoint ranges of 6 or 7 that cover everything', () => {
    // Each peak is its own index + 1, so the maximum names the range's last index.
    const indexed = Array.from({ length: PEAK_COUNT }, (_, i) => i + 1);
    const out = downsamplePeaks(indexed, 375);
    expect(out).toHaveLength(375);
    let covered = 0;
    for (let i = 0; i < 375; i += 1) {
      const from = Math.floor(i * 6.4);
      const to = Math.floor((i + 1) * 6.4);
      expect(from).toBe(covered);
      expect([6, 7]).toContain(to - from);
      expect(out[i]).toBe(to);
      covered = to;
    }
    expect(covered).toBe(PEAK_COUNT);
  });

  it('never returns values under the floor', () => {
    expect(downsamplePeaks([0, 0.01, 0.02, 0.3], 2)).toEqual([PEAK_FLOOR, 0.3]);
  });
});

describe('extractPeaks', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it('decodes each file in an offline context of its own at the analysis rate, and scans the decoded frames', async () => {
    const contexts: number[] = [];
    const received: number[] = [];
    const samples = channel(4800, (i) => (i === 2 ? -0.75 : 0));
    vi.stubGlobal(
      'OfflineAudioContext',
      class {
        readonly sampleRate: number;
        constructor(options: { sampleRate: number }) {
          this.sampleRate = options.sampleRate;
          contexts.push(options.sampleRate);
        }
        async decodeAudioData(bytes: ArrayBuffer) {
          received.push(bytes.byteLength);
          return {
            numberOfChannels: 1,
            length: 4800,
            duration: 0.1,
            getChannelData: () => samples,
          };
        }
      },
    );
    const file = new Blob([new Uint8Array(1234)]);
    const [first, second] = await Promise.all([extractPeaks(file), extractPeaks(file)]);
    expect(received).toEqual([1234, 1234]);
    expect(first.duration).toBe(0.1);
    expect(first.peaks).toHaveLength(PEAK_COUNT);
    expect(first.peaks.slice(0, 3)).toEqual([PEAK_FLOOR, 0.75, PEAK_FLOOR]);
    expect(second).toEqual(first);
    expect(contexts).toEqual([ANALYSIS_RATE, ANALYSIS_RATE]);
  });

  it.each([
    ['the decoder', 'decode'],
    ['the context', 'create'],
  ])('passes a failure of %s through unchanged', async (_name, where) => {
    const failure = new DOMException('Unable to decode audio data', 'EncodingError');
    vi.stubGlobal(
      'OfflineAudioContext',
      class {
        readonly sampleRate = ANALYSIS_RATE;
        constructor() {
          if (where === 'create') throw failure;
        }
        decodeAudioData(): Promise<never> {
          return Promise.reject(failure);
        }
      },
    );
    await expect(extractPeaks(new Blob([new Uint8Array(8)]))).rejects.toBe(failure);
  });

  it('passes a read failure through unchanged', async () => {
    vi.stubGlobal(
      'OfflineAudioContext',
      class {
        decodeAudioData(): Promise<never> {
          throw new Error('not reached');
        }
      },
    );
    const failure = new Error('The file could not be read.');
    const unreadable = new Blob([new Uint8Array(8)]);
    unreadable.arrayBuffer = () => Promise.reject(failure);
    await expect(extractPeaks(unreadable)).rejects.toBe(failure);
  });
});
