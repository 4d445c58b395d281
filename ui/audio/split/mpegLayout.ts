// The layout of an MPEG audio file (MP3, and MPEG layers I and II): its frames are the units,
// each a fixed number of samples, found one after another from their headers. A piece is a run
// of frames as they stand; the tags before and after the frames are left out.
import { hasTag, joinBytes } from './bytes';
import type { SongLayout } from './songLayout';

/** Kilobits per second by bitrate index: MPEG-1 layers I, II, III, then MPEG-2/2.5 I, II/III. */
const BITRATES: readonly (readonly number[])[] = [
  [0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448],
  [0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384],
  [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
  [0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256],
  [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
];
const RATES = [44_100, 48_000, 32_000];
const EMPTY = new Uint8Array(0);

export interface MpegFrame {
  bytes: number;
  samples: number;
  rate: number;
  /** Version and layer bits with the rate index: every frame of one stream shares them. */
  kind: number;
}

/** The frame whose header stands at `at`, or null where no valid header does. */
export function mpegFrameAt(data: Uint8Array, at: number): MpegFrame | null {
  if (at + 4 > data.length) return null;
  const b1 = data[at + 1]!;
  const b2 = data[at + 2]!;
  if (data[at] !== 0xff || (b1 & 0xe0) !== 0xe0) return null;
  const version = (b1 >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  const layer = 4 - ((b1 >> 1) & 3); // 1, 2 or 3; 4 is reserved
  const bitrateIndex = b2 >> 4;
  const rateIndex = (b2 >> 2) & 3;
  if (
    version === 1 ||
    layer === 4 ||
    bitrateIndex === 0 ||
    bitrateIndex === 15 ||
    rateIndex === 3
  ) {
    return null;
  }
  const mpeg1 = version === 3;
  const table = mpeg1 ? layer - 1 : layer === 1 ? 3 : 4;
  const bitrate = BITRATES[table]![bitrateIndex]! * 1000;
  const rate = RATES[rateIndex]! / (mpeg1 ? 1 : version === 2 ? 2 : 4);
  const padding = (b2 >> 1) & 1;
  let bytes: number;
  let samples: number;
  if (layer === 1) {
    bytes = (Math.floor((12 * bitrate) / rate) + padding) * 4;
    samples = 384;
  } else {
    samples = layer === 3 && !mpeg1 ? 576 : 1152;
    bytes = Math.floor(((samples / 8) * bitrate) / rate) + padding;
  }
  return { bytes, samples, rate, kind: (b1 & 0x1e) | (rateIndex << 8) };
}

/**
 * Whether the frame at `at` is an encoder's information frame ("Xing", "Info" or "VBRI"), which
 * holds no sound: decoders leave it out of the song's timeline.
 */
function isInfoFrame(data: Uint8Array, at: number): boolean {
  const mpeg1 = ((data[at + 1]! >> 3) & 3) === 3;
  const mono = data[at + 3]! >> 6 === 3;
  const sideInfo = mpeg1 ? (mono ? 17 : 32) : mono ? 9 : 17;
  const xing = at + 4 + sideInfo;
  return hasTag(data, xing, 'Xing') || hasTag(data, xing, 'Info') || hasTag(data, at + 36, 'VBRI');
}

/** Where the sound starts: past every ID3v2 tag at the file's head. */
function afterTags(data: Uint8Array): number {
  let at = 0;
  while (hasTag(data, at, 'ID3') && at + 10 <= data.length) {
    const size =
      ((data[at + 6]! & 0x7f) << 21) |
      ((data[at + 7]! & 0x7f) << 14) |
      ((data[at + 8]! & 0x7f) << 7) |
      (data[at + 9]! & 0x7f);
    const footer = (data[at + 5]! & 0x10) !== 0 ? 10 : 0;
    at += 10 + size + footer;
  }
  return at;
}

/** Whether the bytes at `at` begin a tag that may follow the frames. */
function trailingTag(data: Uint8Array, at: number): boolean {
  return hasTag(data, at, 'TAG') || hasTag(data, at, 'APETAGEX') || hasTag(data, at, 'LYRICS');
}

/**
 * Bytes after the last frame that are neither frame nor tag, within which a file still counts
 * as whole: a cut last frame, or a little padding.
 */
const TAIL_SLACK_BYTES = 4096;

export function mpegLayout(data: Uint8Array): SongLayout | null {
  const start = afterTags(data);
  const first = mpegFrameAt(data, start);
  // Two frames in a row make a stream; one header alone may be chance.
  if (first === null || mpegFrameAt(data, start + first.bytes)?.kind !== first.kind) return null;
  const starts: number[] = [];
  let at = start;
  while (at < data.length) {
    const frame = mpegFrameAt(data, at);
    if (frame === null || frame.kind !== first.kind) break;
    if (at + frame.bytes > data.length) break;
    starts.push(at);
    at += frame.bytes;
  }
  if (at < data.length && !trailingTag(data, at) && data.length - at > TAIL_SLACK_BYTES) {
    return null;
  }
  const end = at;
  const count = starts.length;
  const silent = isInfoFrame(data, start) ? 1 : 0;
  return {
    rate: first.rate,
    totalFrames: (count - silent) * first.samples,
    exact: false,
    unitCount: count,
    frameAt: (u) => Math.max(0, u - silent) * first.samples,
    piece: (from, to) => joinBytes(EMPTY, data, starts[from]!, to >= count ? end : starts[to]!),
  };
}
