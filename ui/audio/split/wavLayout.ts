// The layout of a RIFF WAVE file of PCM or float samples: runs of sample frames are the units.
// A piece is a WAVE file of its own, the original format chunk followed by the run's samples.
import { hasTag, joinBytes, u16le, u32le } from './bytes';
import type { SongLayout } from './songLayout';

/** Sample frames per unit: small enough to place a piece's edges finely. */
const UNIT_FRAMES = 4096;
const PCM = 1;
const FLOAT = 3;
const EXTENSIBLE = 0xfffe;

function putU32(out: Uint8Array, at: number, value: number): void {
  out[at] = value & 0xff;
  out[at + 1] = (value >>> 8) & 0xff;
  out[at + 2] = (value >>> 16) & 0xff;
  out[at + 3] = (value >>> 24) & 0xff;
}

function putTag(out: Uint8Array, at: number, tag: string): void {
  for (let i = 0; i < tag.length; i += 1) out[at + i] = tag.charCodeAt(i);
}

export function wavLayout(data: Uint8Array): SongLayout | null {
  if (!hasTag(data, 0, 'RIFF') || !hasTag(data, 8, 'WAVE')) return null;
  let format: Uint8Array | null = null;
  let dataStart = -1;
  let dataBytes = 0;
  for (let at = 12; at + 8 <= data.length;) {
    const size = u32le(data, at + 4);
    if (hasTag(data, at, 'fmt ')) {
      format = data.slice(at, Math.min(at + 8 + size + (size & 1), data.length));
    } else if (hasTag(data, at, 'data')) {
      dataStart = at + 8;
      // A writer that never came back to fill in the size leaves 0 or its largest value.
      dataBytes = Math.min(size === 0 ? Infinity : size, data.length - dataStart);
      break;
    }
    at += 8 + size + (size & 1);
  }
  if (format === null || format.length < 24 || dataStart < 0) return null;
  const tag = u16le(format, 8);
  const channels = u16le(format, 10);
  const rate = u32le(format, 12);
  const blockAlign = u16le(format, 20);
  if (![PCM, FLOAT, EXTENSIBLE].includes(tag) || channels === 0 || rate === 0 || blockAlign === 0) {
    return null;
  }
  const totalFrames = Math.floor(dataBytes / blockAlign);
  if (totalFrames === 0) return null;
  const unitCount = Math.ceil(totalFrames / UNIT_FRAMES);
  const frameAt = (u: number) => Math.min(u * UNIT_FRAMES, totalFrames);
  const formatChunk = format;
  return {
    rate,
    totalFrames,
    exact: true,
    unitCount,
    frameAt,
    piece: (from, to) => {
      const bytes = (frameAt(to) - frameAt(from)) * blockAlign;
      const head = new Uint8Array(12 + formatChunk.length + 8);
      putTag(head, 0, 'RIFF');
      putU32(head, 4, head.length - 8 + bytes);
      putTag(head, 8, 'WAVE');
      head.set(formatChunk, 12);
      putTag(head, 12 + formatChunk.length, 'data');
      putU32(head, 16 + formatChunk.length, bytes);
      const start = dataStart + frameAt(from) * blockAlign;
      return joinBytes(head, data, start, start + bytes);
    },
  };
}
