import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  decodeTimeoutMessage,
  emptyFileMessage,
  formatLength,
  formatSize,
  noAudioMessage,
  tooLongMessage,
} from './decodeFailures';
import { DECODE_BASE_MS, decodeDeadlineMs } from './decodeLimits';
import { wavBytes } from '../testing/wavBytes';
import {
  ANALYSIS_RATE,
  decodeSong,
  type DecodedBuffer,
  type DecoderPlatform,
  type DecodingContext,
} from './decodeSong';

function buffer(overrides: Partial<DecodedBuffer> = {}): DecodedBuffer {
  const samples = new Float32Array([0, 0.5, -0.25, 0]);
  return {
    duration: 4 / 44100,
    length: 4,
    numberOfChannels: 1,
    getChannelData: () => samples,
    ...overrides,
  };
}

/**
 * A decoder whose contexts are recorded; `decode` answers each decode (by default with a short
 * buffer), and `length` answers the media-length question.
 */
function fakePlatform(
  decode: (bytes: ArrayBuffer) => Promise<DecodedBuffer> = async () => buffer(),
  length: () => Promise<number | null> = async () => null,
) {
  const contexts: { closed: boolean; decodes: number }[] = [];
  const lengthAsked = vi.fn(length);
  const platform: DecoderPlatform = {
    createContext(): DecodingContext {
      const record = { closed: false, decodes: 0 };
      contexts.push(record);
      return {
        sampleRate: 44100,
        decodeAudioData: (bytes) => {
          record.decodes += 1;
          return decode(bytes);
        },
        close: async () => {
          record.closed = true;
        },
      };
    },
    mediaLength: lengthAsked,
    parallelDecodes: 2,
  };
  return { platform, contexts, lengthAsked };
}

/** A File that claims `size` bytes while holding only a few, so no test allocates gigabytes. */
function fileOfSize(name: string, size: number): File {
  const file = new File([new Uint8Array(16)], name);
  Object.defineProperty(file, 'size', { value: size });
  return file;
}

/** Lets pending promise callbacks run. */
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('decodeSong', () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it('decodes in a context of its own, closed afterwards, and hands over every channel', async () => {
    const left = new Float32Array([0.1, 0.2]);
    const right = new Float32Array([0.3, 0.4]);
    const { platform, contexts } = fakePlatform(async () =>
      buffer({
        duration: 2,
        length: 2,
        numberOfChannels: 2,
        getChannelData: (c) => [left, right][c]!,
      }),
    );
    const file = new File([new Uint8Array(10)], 'take.wav');
    const [first, second] = await Promise.all([
      decodeSong(file, platform),
      decodeSong(file, platform),
    ]);
    expect(first).toEqual({ duration: 2, frames: 2, sampleRate: 44100, channels: [left, right] });
    expect(second).toEqual(first);
    await settle();
    expect(contexts).toEqual([
      { closed: true, decodes: 1 },
      { closed: true, decodes: 1 },
    ]);
  });

  it('refuses an empty file before any decoding', async () => {
    const { platform, contexts } = fakePlatform();
    await expect(decodeSong(new File([], 'x.mp3'), platform)).rejects.toThrow(
      'Shotmark could not read x.mp3: the file is empty.',
    );
    expect(contexts).toEqual([]);
  });

  it.each([
    ['a length of 0 and no frames (a header-only WAV)', { duration: 0, length: 0 }],
    ['frames but a length of 0', { duration: 0 }],
    ['a length but no frames', { length: 0 }],
    ['no channels', { numberOfChannels: 0 }],
    ['a length that is not a number', { duration: NaN }],
  ])('refuses a decode with %s as holding no audio', async (_name, overrides) => {
    const { platform, contexts } = fakePlatform(async () => buffer(overrides));
    await expect(
      decodeSong(new File([new Uint8Array(44)], 'silence.wav'), platform),
    ).rejects.toThrow('Shotmark could not read silence.wav: it holds no audio.');
    await settle();
    expect(contexts[0]!.closed).toBe(true);
  });

  it('passes a decoder refusal of a small file on unchanged, without asking its length', async () => {
    const failure = new DOMException('Unable to decode audio data', 'EncodingError');
    const { platform, contexts, lengthAsked } = fakePlatform(() => Promise.reject(failure));
    await expect(decodeSong(new File([new Uint8Array(4096)], 'noise.mp3'), platform)).rejects.toBe(
      failure,
    );
    expect(lengthAsked).not.toHaveBeenCalled();
    await settle();
    expect(contexts[0]!.closed).toBe(true);
  });

  describe('a refused large file', () => {
    const failure = new DOMException('Unable to decode audio data', 'EncodingError');
    const HUNDRED_MINUTE_WAV = 6000 * 44100 * 4 + 44;

    it.each([
      [
        'a 100-minute WAV',
        'long.wav',
        HUNDRED_MINUTE_WAV,
        6000,
        'Shotmark could not decode long.wav (1:40:00, 1.1 GB): the file may be too long to decode.',
      ],
      [
        'a 100-minute MP3, long though small',
        'long.mp3',
        96_000_000,
        6000.5,
        'Shotmark could not decode long.mp3 (1:40:00, 96.0 MB): the file may be too long to decode.',
      ],
      [
        'a huge file whose length the engine cannot tell',
        'huge.wav',
        HUNDRED_MINUTE_WAV,
        null,
        'Shotmark could not decode huge.wav (1.1 GB): the file may be too long to decode.',
      ],
    ])('%s says the file may be too long', async (_name, fileName, size, seconds, message) => {
      const { platform } = fakePlatform(
        () => Promise.reject(failure),
        async () => seconds,
      );
      await expect(decodeSong(fileOfSize(fileName, size), platform)).rejects.toThrow(message);
    });

    it.each([
      ['a ten-minute song', 600],
      ['a song of unknown length', null],
    ])('%s of 9.6 MB keeps the decoder message', async (_name, seconds) => {
      const { platform, lengthAsked } = fakePlatform(
        () => Promise.reject(failure),
        async () => seconds,
      );
      await expect(decodeSong(fileOfSize('ten.mp3', 9_600_000), platform)).rejects.toBe(failure);
      expect(lengthAsked).toHaveBeenCalledOnce();
    });
  });

  describe('the deadline', () => {
    it('ends a decode that never answers, closes its context, and the next load still decodes', async () => {
      vi.useFakeTimers();
      let hang = true;
      const { platform, contexts } = fakePlatform((): Promise<DecodedBuffer> =>
        hang ? new Promise(() => undefined) : Promise.resolve(buffer()),
      );
      const file = new File([new Uint8Array(1000)], 'stuck.mp3');
      const limit = decodeDeadlineMs(1000);
      let outcome: unknown = 'pending';
      const load = decodeSong(file, platform).catch((error: unknown) => (outcome = error));
      await vi.advanceTimersByTimeAsync(limit - 1);
      expect(outcome).toBe('pending');
      await vi.advanceTimersByTimeAsync(1);
      await load;
      expect((outcome as Error).message).toBe(
        'Shotmark could not decode stuck.mp3: the decoder gave no answer within 31 seconds.',
      );
      expect(contexts).toEqual([{ closed: true, decodes: 1 }]);

      hang = false;
      await expect(decodeSong(file, platform)).resolves.toMatchObject({ frames: 4 });
      expect(contexts).toHaveLength(2);
    });

    it('also bounds the read, and a read that ends after the deadline decodes nothing', async () => {
      vi.useFakeTimers();
      const { platform, contexts } = fakePlatform();
      let finishRead: (bytes: ArrayBuffer) => void = () => undefined;
      const file = new File([new Uint8Array(8)], 'slow.wav');
      file.arrayBuffer = () => new Promise((resolve) => (finishRead = resolve));
      const load = decodeSong(file, platform);
      const refused = expect(load).rejects.toThrow(
        /^Shotmark could not decode slow\.wav: the decoder gave no answer/,
      );
      await vi.advanceTimersByTimeAsync(DECODE_BASE_MS + 1000);
      await refused;
      finishRead(new ArrayBuffer(8));
      await vi.advanceTimersByTimeAsync(0);
      expect(contexts).toEqual([]);
    });

    it.each([
      ['an empty file', 0, 30_000],
      ['1 MB', 1e6, 36_250],
      ['a 9.6 MB ten-minute MP3', 9_600_000, 90_000],
      ['a 1.06 GB hundred-minute WAV', 1_058_400_044, 6_645_001],
      ['a size past what a timer can hold', 1e15, 2 ** 31 - 1],
    ])('allows %s %i ms', (_name, bytes, ms) => {
      expect(decodeDeadlineMs(bytes)).toBe(ms);
    });
  });
});

describe('decodeSong in pieces', () => {
  /** A song decoded in pieces keeps its mono mix in pieces; joined here. */
  function joinedMono(song: {
    monoPieces?: Float32Array[];
    channels: Float32Array[];
    frames: number;
  }) {
    if (song.monoPieces === undefined) return song.channels[0];
    const mono = new Float32Array(song.frames);
    let at = 0;
    for (const piece of song.monoPieces) {
      mono.set(piece, at);
      at += piece.length;
    }
    return mono;
  }

  /** A mono 16-bit WAV at the analysis rate whose sample i is a level of its own. */
  function longWav(seconds: number): { file: File; levels: Float32Array } {
    const frames = seconds * ANALYSIS_RATE;
    const levels = new Float32Array(frames);
    let state = 9;
    for (let i = 0; i < frames; i += 1) {
      state = (Math.imul(state, 1_103_515_245) + 12_345) >>> 0;
      levels[i] = ((state >>> 16) - 32_768) / 32_767;
    }
    const bytes = wavBytes(frames, { sampleRate: ANALYSIS_RATE, level: (i) => levels[i]! });
    // The levels as 16 bits hold them, as the decoder gives them back.
    const view = new DataView(bytes.buffer);
    for (let i = 0; i < frames; i += 1) levels[i] = view.getInt16(44 + i * 2, true) / 32_768;
    return { file: new File([bytes], 'long.wav'), levels };
  }

  /** Decodes a 16-bit mono WAV as an engine would; `fail` refuses the decodes it names. */
  function wavPlatform(fail: (decode: number) => boolean = () => false) {
    let decodes = 0;
    let running = 0;
    let mostAtOnce = 0;
    const rates: number[] = [];
    const platform: DecoderPlatform = {
      createContext: (sampleRate) => {
        rates.push(sampleRate);
        return {
          sampleRate,
          decodeAudioData: async (bytes) => {
            decodes += 1;
            const mine = decodes;
            running += 1;
            mostAtOnce = Math.max(mostAtOnce, running);
            await settle();
            running -= 1;
            if (fail(mine)) throw new DOMException('Unable to decode audio data', 'EncodingError');
            const view = new DataView(bytes);
            const frames = (bytes.byteLength - 44) / 2;
            const samples = Float32Array.from(
              { length: frames },
              (_, i) => view.getInt16(44 + i * 2, true) / 32_768,
            );
            return {
              duration: frames / sampleRate,
              length: frames,
              numberOfChannels: 1,
              getChannelData: () => samples,
            };
          },
          close: async () => {},
        };
      },
      mediaLength: async () => null,
      parallelDecodes: 2,
    };
    return { platform, rates, counts: () => ({ decodes, mostAtOnce }) };
  }

  it('decodes a long song in pieces, two at a time, and joins them frame for frame', async () => {
    const { file, levels } = longWav(130);
    const { platform, rates, counts } = wavPlatform();
    const song = await decodeSong(file, platform);
    expect(song.sampleRate).toBe(ANALYSIS_RATE);
    expect(song.frames).toBe(levels.length);
    expect(song.duration).toBe(130);
    expect(joinedMono(song)).toEqual(levels);
    expect(counts()).toEqual({ decodes: 4, mostAtOnce: 2 });
    expect(new Set(rates)).toEqual(new Set([ANALYSIS_RATE]));
  });

  it('decodes the song whole when one of its pieces does not decode', async () => {
    const { file, levels } = longWav(70);
    const { platform, counts } = wavPlatform((decode) => decode === 2);
    const song = await decodeSong(file, platform);
    expect(joinedMono(song)).toEqual(levels);
    expect(counts().decodes).toBe(3);
  });
});

describe('the sentences of a refused song', () => {
  it.each([
    [emptyFileMessage('x.mp3'), 'Shotmark could not read x.mp3: the file is empty.'],
    [emptyFileMessage(null), 'Shotmark could not read that audio file: the file is empty.'],
    [noAudioMessage('silence.wav'), 'Shotmark could not read silence.wav: it holds no audio.'],
    [
      tooLongMessage('long.wav', 6000, 1_000_000_000),
      'Shotmark could not decode long.wav (1:40:00, 1.0 GB): the file may be too long to decode.',
    ],
    [
      decodeTimeoutMessage('big.wav', 6_645_001),
      'Shotmark could not decode big.wav: the decoder gave no answer within 111 minutes.',
    ],
  ])('%s', (sentence, expected) => {
    expect(sentence).toBe(expected);
  });

  it.each([
    [0, '0:00'],
    [59.99, '0:59'],
    [605, '10:05'],
    [3600, '1:00:00'],
    [6000, '1:40:00'],
    [36_061, '10:01:01'],
  ])('writes a length of %d s as %s', (seconds, text) => {
    expect(formatLength(seconds)).toBe(text);
  });

  it.each([
    [0, '0 bytes'],
    [1, '1 byte'],
    [999, '999 bytes'],
    [1000, '1.0 kB'],
    [12_345, '12.3 kB'],
    [999_949, '999.9 kB'],
    [999_950, '1.0 MB'],
    [96_000_000, '96.0 MB'],
    [1_058_400_044, '1.1 GB'],
  ])('writes a size of %i bytes as %s', (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });
});
