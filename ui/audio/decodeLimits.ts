// Pure limits of a song decode: how long a decode may take before it counts as hung, and when a
// refused file is large enough that its length is the likely reason.

/**
 * Time allowed for a decode whatever the file's size: a cold decoder (WebKit's first decode in
 * a process takes about 0.8 s) on a busy machine, with a wide margin.
 */
export const DECODE_BASE_MS = 30_000;

/**
 * Time allowed per megabyte (10^6 bytes) of file, on top of the base. The slowest case is sound
 * packed densely: at 64 kbit/s (8 kB per second of sound) a megabyte holds 125 s of sound, and
 * decoding at 20 times real time, several times slower than measured here (about 130 times for
 * MP3 in WebKit, 100 times for a 100-minute WAV in Chromium), takes 6.25 s. PCM files get far more
 * time than they need, which only delays the report of a decode that really hangs.
 */
export const DECODE_MS_PER_MB = 6250;

/** setTimeout fires at once for delays past 2^31 − 1 ms, so the bound never exceeds it. */
const LONGEST_TIMER_MS = 2 ** 31 - 1;

/**
 * How long reading and decoding a file of `bytes` may take before the load is abandoned. A
 * decode that neither delivers nor refuses must still end the load: WebKit's decoder never
 * answers for some inputs (an empty buffer), and a 100-minute song legitimately takes a minute
 * or more, so the bound grows with the file's size.
 */
export function decodeDeadlineMs(bytes: number): number {
  const size = Number.isFinite(bytes) && bytes > 0 ? bytes : 0;
  return Math.min(DECODE_BASE_MS + Math.ceil((size / 1e6) * DECODE_MS_PER_MB), LONGEST_TIMER_MS);
}

/**
 * Decoded samples (32-bit floats) from which a refusal is put down to the song's length.
 * Chromium refuses a decoded buffer of 2 GiB or more (it decodes 101 minutes of 44.1 kHz stereo
 * and refuses 102); half of that leaves room for a machine short of memory.
 */
export const LARGE_DECODE_BYTES = 2 ** 30;

/** The channel count assumed when the file's own is unknown: most songs are stereo. */
const ASSUMED_CHANNELS = 2;

/** Bytes per second of sound in the most densely packed files (6 kbit/s, Opus's lowest rate). */
const DENSEST_FILE_BYTES_PER_SECOND = 750;

/** Bytes of decoded samples that `seconds` of sound take at `sampleRate`, assuming stereo. */
function decodedBytes(seconds: number, sampleRate: number): number {
  return seconds * sampleRate * ASSUMED_CHANNELS * 4;
}

/**
 * Whether a file of `fileBytes` could hold enough sound to reach LARGE_DECODE_BYTES at all; a
 * smaller refused file is simply not decodable, and its length need not be looked up.
 */
export function couldBeTooLong(fileBytes: number, sampleRate: number): boolean {
  return decodedBytes(fileBytes / DENSEST_FILE_BYTES_PER_SECOND, sampleRate) >= LARGE_DECODE_BYTES;
}

/**
 * Whether a refused file is likely refused for its length: its sound (`seconds` from the media
 * metadata, when known) decodes to LARGE_DECODE_BYTES or more, or the file itself is so big that
 * even 16-bit PCM, whose decoded floats take twice the file's bytes, would.
 */
export function mayBeTooLong(
  seconds: number | null,
  fileBytes: number,
  sampleRate: number,
): boolean {
  if (fileBytes * 2 >= LARGE_DECODE_BYTES) return true;
  return seconds !== null && decodedBytes(seconds, sampleRate) >= LARGE_DECODE_BYTES;
}
