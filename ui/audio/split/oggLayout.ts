// The layout of an Ogg Vorbis or Ogg Opus file: its pages are the units. A piece is the stream's
// header pages followed by a run of its audio pages, which a decoder reads as a stream of its
// own; each page's granule position says where in the song the sound it completes ends.
import { hasTag, joinBytes, u16le, u32le } from './bytes';
import type { SongLayout } from './songLayout';

const PAGE_HEADER_BYTES = 27;
/** A page's granule position when no packet ends on it. */
const NO_GRANULE = -1;
/** Opus counts its granule positions at 48 kHz whatever the sound's own rate. */
const OPUS_RATE = 48_000;

interface Page {
  start: number;
  end: number;
  granule: number;
  /** Packets that end on this page. */
  packetsEnded: number;
  /** Whether the page's last packet continues on the next page. */
  lastPacketOpen: boolean;
}

/** The granule position: a signed 64-bit value, exact up to 2^53; -1 when no packet ends. */
function granuleAt(bytes: Uint8Array, at: number): number {
  const low = u32le(bytes, at);
  const high = u32le(bytes, at + 4);
  if (high === 0xffffffff && low === 0xffffffff) return NO_GRANULE;
  if (high >= 0x200000) throw new Error('granule position out of range');
  return high * 2 ** 32 + low;
}

/** Every page of the file, in order; throws where the file stops being a sequence of pages. */
function readPages(bytes: Uint8Array): { pages: Page[]; serial: number } {
  const pages: Page[] = [];
  let serial = -1;
  let at = 0;
  while (at < bytes.length) {
    if (!hasTag(bytes, at, 'OggS') || bytes[at + 4] !== 0) throw new Error('not an Ogg page');
    const segments = bytes[at + 26];
    if (segments === undefined || at + PAGE_HEADER_BYTES + segments > bytes.length) {
      throw new Error('a cut page header');
    }
    const pageSerial = u32le(bytes, at + 14);
    if (serial === -1) serial = pageSerial;
    else if (pageSerial !== serial) throw new Error('more than one logical stream');
    let body = 0;
    let packetsEnded = 0;
    let lacing = 0;
    for (let s = 0; s < segments; s += 1) {
      lacing = bytes[at + PAGE_HEADER_BYTES + s]!;
      body += lacing;
      if (lacing < 255) packetsEnded += 1;
    }
    const end = at + PAGE_HEADER_BYTES + segments + body;
    if (end > bytes.length) throw new Error('a cut page');
    pages.push({
      start: at,
      end,
      granule: granuleAt(bytes, at + 6),
      packetsEnded,
      lastPacketOpen: segments > 0 && lacing === 255,
    });
    at = end;
  }
  return { pages, serial };
}

/** The codec's header packets and timeline: Vorbis and Opus only. */
function codecOf(bytes: Uint8Array, first: Page): { headers: number; rate: number; skip: number } {
  const body = first.start + PAGE_HEADER_BYTES + bytes[first.start + 26]!;
  if (bytes[body] === 1 && hasTag(bytes, body + 1, 'vorbis')) {
    return { headers: 3, rate: u32le(bytes, body + 12), skip: 0 };
  }
  if (hasTag(bytes, body, 'OpusHead')) {
    return { headers: 2, rate: OPUS_RATE, skip: u16le(bytes, body + 10) };
  }
  throw new Error('a codec that is not split');
}

export function oggLayout(bytes: Uint8Array): SongLayout | null {
  if (!hasTag(bytes, 0, 'OggS')) return null;
  const { pages } = readPages(bytes);
  const first = pages[0];
  if (first === undefined) return null;
  const codec = codecOf(bytes, first);
  if (!(codec.rate > 0)) return null;
  // The header packets end a page of their own: the first audio page starts a fresh packet.
  let headerPages = 0;
  for (let ended = 0; ended < codec.headers; headerPages += 1) {
    const page = pages[headerPages];
    if (page === undefined) return null;
    ended += page.packetsEnded;
    if (ended > codec.headers || (ended === codec.headers && page.lastPacketOpen)) return null;
  }
  const audio = pages.slice(headerPages);
  if (audio.length === 0) return null;
  const head = bytes.slice(0, audio[0]!.start);
  // Where each audio page's sound begins: where the last page before it with a granule ends.
  const begins = new Float64Array(audio.length + 1);
  let reached = 0;
  for (let p = 0; p < audio.length; p += 1) {
    begins[p] = Math.max(0, reached - codec.skip);
    const { granule } = audio[p]!;
    if (granule !== NO_GRANULE) reached = Math.max(reached, granule);
  }
  const totalFrames = Math.max(0, reached - codec.skip);
  begins[audio.length] = totalFrames;
  return {
    rate: codec.rate,
    totalFrames,
    exact: true,
    unitCount: audio.length,
    frameAt: (u) => begins[u]!,
    piece: (from, to) => {
      const start = audio[from]!.start;
      const end = to >= audio.length ? bytes.length : audio[to]!.start;
      return joinBytes(head, bytes, start, end);
    },
  };
}
