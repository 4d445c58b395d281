import {
  decodeTimeoutMessage,
  emptyFileMessage,
  noAudioMessage,
  tooLongMessage,
} from './decodeFailures';
import { couldBeTooLong, decodeDeadlineMs, mayBeTooLong } from './decodeLimits';
import { mediaLength } from './mediaLength';
import type { FinePeaks } from '../music/finePeaks';
import { releaseBuffers } from '../lib/releaseBuffers';
import { PieceJoiner } from './split/joinPieces';
import { SongReductions } from './split/songReductions';
import { planPieces, type PlannedPiece } from './split/planPieces';
import { songLayout, type SongLayout } from './split/songLayout';

/**
 * The rate songs are decoded at for the waveform and the beat: half of CD audio's. It keeps the
 * sound up to 11 kHz (the beat finder's highest band reaches from 5.5 kHz to there) and halves
 * what a 44.1 kHz stereo copy would take; the player plays the original file.
 */
export const ANALYSIS_RATE = 22_050;

/** The decoded sound: its length, and every channel's samples as 32-bit floats. */
export interface DecodedSong {
  /** Length in seconds, as the decoder reports it; always above 0. */
  duration: number;
  /** Sample frames per channel; always at least 1. */
  frames: number;
  /** Frames per second: the rate the song was decoded at (ANALYSIS_RATE in the app). */
  sampleRate: number;
  /** Every channel's samples; none for a song decoded in pieces, which keeps its mono mix. */
  channels: Float32Array[];
  /** A song decoded in pieces comes with its envelope and fine peaks, made from every channel. */
  peaks?: number[];
  fine?: FinePeaks;
  /** ... and its mono mix, in pieces the beat finder's worker takes without a copy. */
  monoPieces?: Float32Array[];
}

/** The parts of a decoded AudioBuffer that are read. */
export interface DecodedBuffer {
  readonly duration: number;
  readonly length: number;
  readonly numberOfChannels: number;
  getChannelData(channel: number): Float32Array;
}

/** The parts of an audio context that decoding uses. */
export interface DecodingContext {
  readonly sampleRate: number;
  decodeAudioData(bytes: ArrayBuffer): Promise<DecodedBuffer>;
  close(): Promise<void>;
}

/** What decoding needs from the engine; tests supply their own. */
export interface DecoderPlatform {
  /** A context whose decodes deliver `sampleRate` frames a second. */
  createContext(sampleRate: number): DecodingContext;
  /** The file's length from its media metadata, or null; must settle within its own bound. */
  mediaLength(file: Blob): Promise<number | null>;
  /** How many pieces of a long song may decode at the same time. */
  readonly parallelDecodes: number;
}

/** Pieces decoding at once: each runs on a decoding thread of its own context. */
function parallelDecodes(): number {
  const cores = typeof navigator === 'undefined' ? 0 : navigator.hardwareConcurrency;
  return Math.max(2, Math.min(3, cores || 2));
}

/**
 * An offline context decodes without opening the sound output, and at the rate asked for: the
 * engine resamples while it decodes (WebKit in its decoding pipeline), so no copy at the file's
 * own rate is ever made. It has nothing to close; it goes with its last reference.
 */
export const browserDecoder: DecoderPlatform = {
  createContext: (sampleRate) => {
    const context = new OfflineAudioContext({ numberOfChannels: 1, length: 1, sampleRate });
    return {
      sampleRate: context.sampleRate,
      decodeAudioData: (bytes) => context.decodeAudioData(bytes),
      close: () => Promise.resolve(),
    };
  },
  mediaLength: (file) => mediaLength(file),
  parallelDecodes: parallelDecodes(),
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

/** Written by the decode and by the deadline, read by whichever ends the call. */
interface DecodeSession {
  contexts: DecodingContext[];
  abandoned: boolean;
}

/**
 * Reads and decodes the whole file at ANALYSIS_RATE, always ending within decodeDeadlineMs of
 * its size.
 *
 * A song of a minute or more in a form that divides (Ogg Vorbis or Opus, MP3, WAV) is decoded
 * in pieces, a few at a time, and joined: the decoder then holds a piece's worth of sound at a
 * time instead of the whole song's (for a 60-minute song, hundreds of megabytes instead of
 * gigabytes), and the pieces decode side by side. The joined frames are reduced as they come
 * to what the page keeps (the envelope, the fine peaks and a mono mix for the beat finder), so
 * the song's channels are never held whole either. A piece that fails to decode sends the song
 * to the decoder whole, so the decoder's own answer stands.
 *
 * Each decode runs in a context of its own. WebKit runs a context's decodes one after another on
 * one thread and never answers for an empty buffer (perhaps others), so a context shared between
 * loads would hold every later decode behind the hung one until the page is reloaded.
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
  const session: DecodeSession = { contexts: [], abandoned: false };

  const work = (async (): Promise<DecodedSong> => {
    const bytes = await file.arrayBuffer();
    if (bytes.byteLength === 0) throw new Error(emptyFileMessage(name));
    if (session.abandoned) throw new Error(decodeTimeoutMessage(name, deadlineMs));
    const layout = songLayout(new Uint8Array(bytes));
    const plan = layout === null ? [] : planPieces(layout);
    let song: DecodedSong | null = null;
    if (layout !== null && plan.length > 1) {
      song = await decodePieces(layout, plan, platform, session).catch(() => null);
      if (session.abandoned) throw new Error(decodeTimeoutMessage(name, deadlineMs));
      // The file's bytes were read for the pieces alone (the whole decode needs them otherwise).
      if (song !== null) releaseBuffers([bytes]);
    }
    song ??= await decodeWhole(bytes, file, name, platform, session);
    return { ...song, duration: lengthOf(song, layout) };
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
    for (const context of session.contexts) release(context);
  }
}

/**
 * The song's length: the file's own where it states it to the frame, since resampling to the
 * analysis rate ends on a whole frame of that rate (a 4.25 s WAV would last 4.24998 s); else the
 * decoder's.
 */
function lengthOf(song: DecodedSong, layout: SongLayout | null): number {
  if (layout === null || !layout.exact) return song.duration;
  const stated = layout.totalFrames / layout.rate;
  // A stated length far from the sound decoded is a header that lies: the sound wins.
  return Math.abs(stated - song.duration) <= 2 / ANALYSIS_RATE ? stated : song.duration;
}

/** A context for one decode of the session, closed when the session ends. */
function openContext(platform: DecoderPlatform, session: DecodeSession): DecodingContext {
  const context = platform.createContext(ANALYSIS_RATE);
  session.contexts.push(context);
  return context;
}

/** Whether a decode delivered sound. */
function holdsSound(buffer: DecodedBuffer): boolean {
  return buffer.duration > 0 && buffer.length > 0 && buffer.numberOfChannels > 0;
}

function channelsOf(buffer: DecodedBuffer): Float32Array[] {
  const channels: Float32Array[] = [];
  for (let c = 0; c < buffer.numberOfChannels; c += 1) channels.push(buffer.getChannelData(c));
  return channels;
}

/** The file decoded in one go. */
async function decodeWhole(
  bytes: ArrayBuffer,
  file: Blob,
  name: string | null,
  platform: DecoderPlatform,
  session: DecodeSession,
): Promise<DecodedSong> {
  const own = openContext(platform, session);
  let buffer: DecodedBuffer;
  try {
    buffer = await own.decodeAudioData(bytes);
  } catch (error) {
    throw await explainRefusal(error, file, name, own, platform);
  }
  if (!holdsSound(buffer)) throw new Error(noAudioMessage(name));
  return {
    duration: buffer.duration,
    frames: buffer.length,
    sampleRate: own.sampleRate,
    channels: channelsOf(buffer),
  };
}

/**
 * The song's last seconds held back while the next piece decodes, which its overlap (a lead of
 * half a second from the unit before its share: an Ogg page may hold a few seconds) may replace.
 */
const HELD_SECONDS = 10;

/**
 * The song decoded piece by piece, `parallelDecodes` at a time, each joined in order as soon as
 * the pieces before it are. Rejects when any piece does not decode to sound.
 */
async function decodePieces(
  layout: SongLayout,
  plan: readonly PlannedPiece[],
  platform: DecoderPlatform,
  session: DecodeSession,
): Promise<DecodedSong> {
  const scale = ANALYSIS_RATE / layout.rate;
  const reductions = new SongReductions(
    ANALYSIS_RATE,
    Math.ceil(layout.totalFrames * scale) + ANALYSIS_RATE,
  );
  const joiner = new PieceJoiner(reductions.take, HELD_SECONDS * ANALYSIS_RATE);
  const decoded = new Map<number, DecodedBuffer>();
  let nextToStart = 0;
  let nextToJoin = 0;
  let failed = false;
  const decodeNext = async (): Promise<void> => {
    while (nextToStart < plan.length && !failed && !session.abandoned) {
      const index = nextToStart;
      nextToStart += 1;
      const piece = plan[index]!;
      const context = openContext(platform, session);
      const bytes = layout.piece(piece.from, piece.to);
      let buffer: DecodedBuffer;
      try {
        buffer = await context.decodeAudioData(bytes.buffer as ArrayBuffer);
      } catch (error) {
        failed = true;
        throw error;
      }
      if (!holdsSound(buffer)) {
        failed = true;
        throw new Error('A piece of the song holds no sound.');
      }
      release(context);
      decoded.set(index, buffer);
      // Joined in order: a piece that finishes early waits for the ones before it.
      for (let ready = decoded.get(nextToJoin); ready; ready = decoded.get(nextToJoin)) {
        decoded.delete(nextToJoin);
        const channels = channelsOf(ready);
        joiner.add(channels, ready.length, plan[nextToJoin]!.begins * scale);
        // The joiner copied what it keeps: the piece's 10 MB go now, not at the next collection
        // (60 of them for a 60-minute song).
        releaseBuffers(channels.map((channel) => channel.buffer));
        nextToJoin += 1;
      }
    }
  };
  const runners = Array.from({ length: Math.min(platform.parallelDecodes, plan.length) }, () =>
    decodeNext(),
  );
  await Promise.all(runners);
  if (nextToJoin < plan.length) throw new Error("The song's pieces did not all decode.");
  joiner.finish();
  const { frames, peaks, fine, monoPieces } = reductions.finish();
  return {
    duration: frames / ANALYSIS_RATE,
    frames,
    sampleRate: ANALYSIS_RATE,
    channels: [],
    peaks,
    fine,
    monoPieces,
  };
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
