import { describe, expect, it } from 'vitest';
import { planPieces, SHORTEST_PIECE_SECONDS } from './planPieces';
import { songLayout, type SongLayout } from './songLayout';
import { wavBytes } from '../../testing/wavBytes';

const text = (value: string) => Uint8Array.from(value, (c) => c.charCodeAt(0));

function concat(parts: Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

/** An Ogg page holding `packets` (each ending on the page) with `granule` and `serial`. */
function oggPage(packets: Uint8Array[], granule: number, serial = 7): Uint8Array {
  const lacing: number[] = [];
  for (const packet of packets) {
    let left = packet.length;
    while (left >= 255) {
      lacing.push(255);
      left -= 255;
    }
    lacing.push(left);
  }
  const head = new Uint8Array(27 + lacing.length);
  head.set(text('OggS'), 0);
  const view = new DataView(head.buffer);
  if (granule < 0) {
    view.setUint32(6, 0xffffffff, true);
    view.setUint32(10, 0xffffffff, true);
  } else {
    view.setUint32(6, granule % 2 ** 32, true);
    view.setUint32(10, Math.floor(granule / 2 ** 32), true);
  }
  view.setUint32(14, serial, true);
  head[26] = lacing.length;
  head.set(lacing, 27);
  return concat([head, ...packets]);
}

function vorbisId(rate: number): Uint8Array {
  const id = new Uint8Array(30);
  id.set([1, ...text('vorbis')], 0);
  new DataView(id.buffer).setUint32(12, rate, true);
  return id;
}

/** A Vorbis file: the id page, the comment and setup page, then pages of 1,000 frames each. */
function vorbisFile(audioPages: number, rate = 44_100): Uint8Array {
  const pages = [
    oggPage([vorbisId(rate)], 0),
    oggPage([text('\x03vorbis'), text('\x05vorbis')], 0),
  ];
  for (let p = 1; p <= audioPages; p += 1) pages.push(oggPage([new Uint8Array(300 + p)], p * 1000));
  return concat(pages);
}

/** An MPEG-1 layer III frame at 128 kbit/s, 44.1 kHz, stereo: 417 bytes, 1,152 frames. */
function mp3Frame(body: (frame: Uint8Array) => void = () => {}): Uint8Array {
  const frame = new Uint8Array(417);
  frame.set([0xff, 0xfb, 0x90, 0x00], 0);
  body(frame);
  return frame;
}

function wavFile(frames: number, channels = 2, rate = 8_000, dataSize?: number): Uint8Array {
  return wavBytes(frames, {
    channels,
    sampleRate: rate,
    level: (i, c) => (((i * channels + c) % 251) - 125) / 126,
    before: { id: 'LIST', body: text('INFO') },
    dataSize,
  });
}

function layoutOf(bytes: Uint8Array): SongLayout {
  const layout = songLayout(bytes);
  if (layout === null) throw new Error('no layout');
  return layout;
}

describe('songLayout', () => {
  it('reads an Ogg Vorbis file as its audio pages, each piece led by the header pages', () => {
    const file = vorbisFile(5);
    const layout = layoutOf(file);
    expect([layout.rate, layout.totalFrames, layout.unitCount]).toEqual([44_100, 5000, 5]);
    expect([0, 1, 2, 5].map((u) => layout.frameAt(u))).toEqual([0, 1000, 2000, 5000]);
    const headerBytes = 28 + 30 + 29 + 14;
    const piece = layout.piece(2, 4);
    expect(piece.subarray(0, headerBytes)).toEqual(file.subarray(0, headerBytes));
    expect(songLayout(piece)?.unitCount).toBe(2);
    // The last piece runs to the end of the file.
    expect(layout.piece(4, 5).length).toBe(headerBytes + (file.length - file.lastIndexOf(79)));
  });

  it('counts an Ogg Opus file at 48 kHz less its pre-skip, and skips pages where no packet ends', () => {
    const head = new Uint8Array(19);
    head.set(text('OpusHead'), 0);
    head[9] = 2;
    new DataView(head.buffer).setUint16(10, 312, true);
    const file = concat([
      oggPage([head], 0),
      oggPage([text('OpusTags')], 0),
      oggPage([new Uint8Array(40)], 960 * 50 + 312),
      oggPage([], -1),
      oggPage([new Uint8Array(40)], 960 * 100 + 312),
    ]);
    const layout = layoutOf(file);
    expect(layout.rate).toBe(48_000);
    expect(layout.totalFrames).toBe(96_000);
    expect([0, 1, 2, 3].map((u) => layout.frameAt(u))).toEqual([0, 48_000, 48_000, 96_000]);
  });

  it.each([
    ['two logical streams', concat([vorbisFile(2), oggPage([new Uint8Array(9)], 9000, 8)])],
    ['a codec it does not cut (FLAC in Ogg)', oggPage([text('\x7fFLAC')], 0)],
    ['a cut page', vorbisFile(3).subarray(0, -5)],
    ['a page out of step', concat([vorbisFile(2), text('junk')])],
  ])('leaves an Ogg file with %s to be decoded whole', (_name, file) => {
    expect(songLayout(file)).toBeNull();
  });

  it('reads an MP3 as its frames after the ID3 tag, leaving out an information frame and a trailing tag', () => {
    const id3 = concat([text('ID3'), new Uint8Array([4, 0, 0, 0, 0, 1, 0]), new Uint8Array(128)]);
    const info = mp3Frame((frame) => frame.set(text('Info'), 36));
    const frames = Array.from({ length: 6 }, () => mp3Frame());
    const file = concat([id3, info, ...frames, text('TAG'), new Uint8Array(125)]);
    const layout = layoutOf(file);
    expect([layout.rate, layout.unitCount, layout.totalFrames]).toEqual([44_100, 7, 6 * 1152]);
    expect([0, 1, 2, 7].map((u) => layout.frameAt(u))).toEqual([0, 0, 1152, 6 * 1152]);
    expect(layout.piece(2, 4)).toEqual(concat([frames[1]!, frames[2]!]));
    expect(layout.piece(6, 7)).toEqual(frames[5]);
  });

  it.each([
    ['a single frame header (chance)', concat([mp3Frame(), new Uint8Array(417)])],
    ['garbage well past the frames', concat([mp3Frame(), mp3Frame(), new Uint8Array(9000)])],
    ['no frames at all', new Uint8Array(2000)],
  ])('finds no MP3 layout in %s', (_name, file) => {
    expect(songLayout(file)).toBeNull();
  });

  it('reads a WAV as runs of frames, each piece a WAVE file of its own', () => {
    const file = wavFile(10_000);
    const layout = layoutOf(file);
    expect([layout.rate, layout.totalFrames, layout.unitCount]).toEqual([8000, 10_000, 3]);
    expect(layout.frameAt(3)).toBe(10_000);
    const piece = layout.piece(1, 3);
    const inner = layoutOf(piece);
    expect([inner.rate, inner.totalFrames]).toEqual([8000, 10_000 - 4096]);
    const dataAt = file.length - 10_000 * 4;
    expect(piece.subarray(piece.length - 5904 * 4)).toEqual(file.subarray(dataAt + 4096 * 4));
    expect(new DataView(piece.buffer).getUint32(4, true)).toBe(piece.length - 8);
  });

  it('reads a WAV whose writer left the data size at 0 up to the end of the file', () => {
    expect(layoutOf(wavFile(5000, 1, 8000, 0)).totalFrames).toBe(5000);
  });
});

describe('planPieces', () => {
  /** A layout of `seconds` of sound in units of 0.1 s. */
  function steady(seconds: number): SongLayout {
    const rate = 1000;
    return {
      rate,
      totalFrames: seconds * rate,
      exact: true,
      unitCount: seconds * 10,
      frameAt: (u) => u * 100,
      piece: () => new Uint8Array(0),
    };
  }

  it.each([
    [2 * SHORTEST_PIECE_SECONDS - 1, 1],
    [240, 4],
    [3600, 60],
  ])(
    'cuts %i s of sound into %i pieces that cover it, each after the first led by 0.5 s',
    (seconds, count) => {
      const pieces = planPieces(steady(seconds));
      expect(pieces).toHaveLength(count);
      expect(pieces[0]!.from).toBe(0);
      expect(pieces.at(-1)!.to).toBe(seconds * 10);
      for (let i = 1; i < pieces.length; i += 1) {
        expect(pieces[i]!.from).toBe(pieces[i - 1]!.to - 5);
        expect(pieces[i]!.begins).toBe(pieces[i]!.from * 100);
      }
    },
  );
});
