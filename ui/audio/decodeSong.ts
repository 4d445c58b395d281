import {
  decodeTimeoutMessage,
  emptyFileMessage,
  noAudioMessage,
  tooLongMessage,
} from './decodeFailures';
import { couldBeTooLong, decodeDeadlineMs, mayBeTooLong } from './decodeLimits';
import { mediaLength } from './mediaLength';

/** The decoded sound: its length, and every channel's samples as 32-bit floats. */
export interface DecodedSong {
  /** Length in seconds, as the decoder reports it; always above 0. */
  duration: number;
  /** Sample frames per channel; always at least 1. */
  frames: number;
  /** Frames per second: the decoding context's rate, at which the decoder delivers them. */
  sampleRate: number;
  channels: Float32Array[];
}

/** The parts of a decoded AudioBuffer that are read. */
export interface DecodedBuffer {
  readonly duration: number;
  readonly length: number;
  readonly numberOfChannels: number;
  getChannelData(channel: number): Float32Array;
}

/** The parts of an AudioContext that decoding uses. */
export interface DecodingContext {
  readonly sampleRate: number;
  decodeAudioData(bytes: ArrayBuffer): Promise<DecodedBuffer>;
  close(): Promise<void>;
}

/** What decoding needs from the engine; tests supply their own. */
export interface DecoderPlatform {
  createContext(): DecodingContext;
  /** The file's length from its media metadata, or null; must settle within its own bound. */
  mediaLength(file: Blob): Promise<number | null>;
}

export const browserDecoder: DecoderPlatform = {
  createContext: () => new AudioContext(),
  mediaLength: (file) => mediaLength(file),
};

/** The rate assumed for the length check when a context reports none. */
const FALLBACK_SAMPLE_RATE = 48_000;

function fileName(file: Blob): string | null {
  return file instanceof File ? file.name : null;
}

/** Ends a context without waiting; a context that is already closed or cannot close is left. */
function release(context: DecodingContext): void {
  void Promise.resolve()
    .then(() => context.close())
    .catch(() => undefined);
}

/**
 * Reads and decodes the whole file, always ending within decodeDeadlineMs of its size.
 *
 * Each call decodes in a context of its own, closed when the call ends. WebKit runs a context's
 * decodes one after another on one thread and never answers for an empty buffer (perhaps others),
 * so a context shared between loads would hold every later decode behind the hung one until the
 * page is reloaded. A fresh context per load keeps one bad file from blocking the next.
 *
 * Refused with a sentence of its own: an empty file (before any decoding), a decode with no
 * sound (a length of 0 or no frames), a decode that passes the deadline, and a refused file
 * whose length is the likely reason. Other reading, decoding and context failures are passed on
 * unchanged, so the decoder's own message reaches the user.
 */
export async function decodeSong(
  file: Blob,
  platform: DecoderPlatform = browserDecoder,
): Promise<DecodedSong> {
  const name = fileName(file);
  const deadlineMs = decodeDeadlineMs(file.size);
  // Written by the decode and by the deadline, read by whichever ends the call.
  const session: { context: DecodingContext | null; abandoned: boolean } = {
    context: null,
    abandoned: false,
  };

  const work = (async (): Promise<DecodedSong> => {
    const bytes = await file.arrayBuffer();
    if (bytes.byteLength === 0) throw new Error(emptyFileMessage(name));
    if (session.abandoned) throw new Error(decodeTimeoutMessage(name, deadlineMs));
    const own = platform.createContext();
    session.context = own;
    let buffer: DecodedBuffer;
    try {
      buffer = await own.decodeAudioData(bytes);
    } catch (error) {
      throw await explainRefusal(error, file, name, own, platform);
    }
    if (!(buffer.duration > 0) || buffer.length === 0 || buffer.numberOfChannels === 0) {
      throw new Error(noAudioMessage(name));
    }
    const channels: Float32Array[] = [];
    for (let c = 0; c < buffer.numberOfChannels; c += 1) channels.push(buffer.getChannelData(c));
    return {
      duration: buffer.duration,
      frames: buffer.length,
      sampleRate: own.sampleRate,
      channels,
    };
  })();
  // A decode that answers after the deadline has nobody left to hear it.
  work.catch(() => undefined);

  let timer: ReturnType<typeof setTimeout> | undefined;
  const deadline = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      session.abandoned = true;
      reject(new Error(decodeTimeoutMessage(name, deadlineMs)));
    }, deadlineMs);
  });
  try {
    return await Promise.race([work, deadline]);
  } finally {
    clearTimeout(timer);
    // Closed after an abandoned decode too: WebKit leaves that decode unanswered even then, but
    // the context's audio resources go, and no later load waits behind it.
    if (session.context !== null) release(session.context);
  }
}

/**
 * The failure to report for a refused decode: a sentence naming the file's length and size when
 * the file is long enough for that to be the likely reason, else the decoder's own failure.
 */
async function explainRefusal(
  error: unknown,
  file: Blob,
  name: string | null,
  context: DecodingContext,
  platform: DecoderPlatform,
): Promise<unknown> {
  const rate = context.sampleRate > 0 ? context.sampleRate : FALLBACK_SAMPLE_RATE;
  if (!couldBeTooLong(file.size, rate)) return error;
  const seconds = await platform.mediaLength(file).catch(() => null);
  return mayBeTooLong(seconds, file.size, rate)
    ? new Error(tooLongMessage(name, seconds, file.size))
    : error;
}
