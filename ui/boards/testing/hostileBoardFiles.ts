/**
 * Board files that a reader must refuse, or accept only in part, each with what should happen.
 * Used by the reader's unit tests and by the browser end-to-end test that opens each one in the
 * page. Built in memory from the real writer and a small zip assembler that can make the headers
 * lie; nothing here depends on a browser or on Node.
 *
 * A file over 2 GB cannot be a fixture: see the reader's unit test.
 */
import { wavBytes } from '../../testing/wavBytes';
import { deflateSync } from 'fflate';
import { crc32 } from '../crc32';
import {
  BOARD_JSON_NAME,
  boardFileContent,
  writeBoardFile,
  type BoardFileBoard,
  type BoardFileContent,
} from '../boardFile';
import { boardFileErrorMessage, type BoardFileProblem } from '../readBoardFile';
import {
  FLAG_ENCRYPTED,
  FLAG_UTF8_NAME,
  METHOD_DEFLATED,
  METHOD_STORED,
  centralHeader,
  endOfDirectory,
  localHeader,
  type ZipEntryHeader,
} from '../zipRecords';

export interface HostileBoardFile {
  label: string;
  fileName: string;
  bytes: Uint8Array<ArrayBuffer>;
  /** The reader's exact message, or null when the reader accepts the file. */
  error: string | null;
  /** Why the reader refuses it; null when it accepts it. */
  problem: BoardFileProblem | null;
  /** For an accepted file: how many of its notes are left out, and how many are kept. */
  leftOut?: number;
  kept?: number;
  /** Accepted by the reader, but its song does not decode: the opener must refuse it. */
  opener?: boolean;
}

export const SAMPLE_BOARD_ID = '6f1f0e52-2d4b-4c59-9f55-3d3f5b2c8a10';
export const SAMPLE_SONG_NAME = 'Night Drive.wav';
/** The sample song's length in seconds. */
export const SAMPLE_DURATION = 0.5;

/** A short 16-bit mono WAV (a swelling 220 Hz tone), which any audio decoder accepts. */
export function sampleWav(seconds = SAMPLE_DURATION, sampleRate = 8000): Uint8Array<ArrayBuffer> {
  return wavBytes(Math.round(seconds * sampleRate), {
    sampleRate,
    level: (i) => {
      const t = i / sampleRate;
      const swell = 0.2 + 0.7 * Math.abs(Math.sin(Math.PI * t * 2));
      return swell * Math.sin(2 * Math.PI * 220 * t);
    },
  });
}

/** The envelope of the sample song, 2400 bars as the app computes them. */
export function samplePeaks(): number[] {
  return Array.from({ length: 2400 }, (_, i) => 0.05 + 0.9 * Math.abs(Math.sin(i / 40)));
}

/** A sound board of the sample song with three notes, which the reader opens whole. */
export function sampleBoard(song: Uint8Array<ArrayBuffer> = sampleWav()): BoardFileBoard {
  return {
    id: SAMPLE_BOARD_ID,
    title: 'Night Drive',
    markers: [
      { id: 'a1', time: 0.1, note: 'Wide on the road', tone: 'sky', isDraft: false, createdAt: 1 },
      {
        id: 'a2',
        time: 0.25,
        note: 'Close-up, hands on the wheel',
        tone: 'rose',
        isDraft: false,
        createdAt: 2,
        isCollapsed: true,
        bubblePosition: { xRatio: 0.4, yRatio: 0.1 },
        bubbleSize: { widthRatio: 0.2, heightRatio: 0.15 },
      },
      { id: 'a3', time: 0.4, note: 'Tail lights', tone: 'neutral', isDraft: true, createdAt: 3 },
    ],
    song: {
      name: SAMPLE_SONG_NAME,
      size: song.length,
      duration: SAMPLE_DURATION,
      type: 'audio/wav',
      peaks: samplePeaks(),
    },
    songBlob: new Blob([song], { type: 'audio/wav' }),
  };
}

/** One entry of an archive assembled by hand; `local` and `central` make its headers lie. */
export interface RawEntry {
  name: string;
  content: Uint8Array<ArrayBuffer>;
  deflate?: boolean;
  local?: Partial<ZipEntryHeader>;
  central?: Partial<ZipEntryHeader>;
}

/** A zip archive of the entries, headers as true as their overrides let them be. */
export function rawZip(entries: readonly RawEntry[]): Uint8Array<ArrayBuffer> {
  const pieces: Uint8Array[] = [];
  const directory: Uint8Array[] = [];
  let offset = 0;
  for (const entry of entries) {
    const data = entry.deflate ? deflateSync(entry.content) : entry.content;
    const header: ZipEntryHeader = {
      name: new TextEncoder().encode(entry.name),
      method: entry.deflate ? METHOD_DEFLATED : METHOD_STORED,
      flags: FLAG_UTF8_NAME,
      crc: crc32(entry.content),
      compressedSize: data.length,
      size: entry.content.length,
      dosTime: 0,
      dosDate: 33,
    };
    const local = localHeader({ ...header, ...entry.local });
    directory.push(centralHeader({ ...header, ...entry.central }, offset));
    pieces.push(local, data);
    offset += local.length + data.length;
  }
  const directorySize = directory.reduce((sum, record) => sum + record.length, 0);
  return concat([...pieces, ...directory, endOfDirectory(entries.length, directorySize, offset)]);
}

function concat(parts: readonly Uint8Array[]): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

const text = (value: string) => new TextEncoder().encode(value);
const json = (value: unknown) => text(JSON.stringify(value));

/** board.json of the sample board, changed by `change`. */
function sampleContent(change: (content: BoardFileContent) => unknown = (c) => c): unknown {
  return change(structuredClone(boardFileContent(sampleBoard(), '0.1.0')));
}

/** A board file of the sample song whose board.json is `content` and whose song is `song`. */
function boardZip(
  content: unknown,
  song: Uint8Array<ArrayBuffer> = sampleWav(),
  songName = SAMPLE_SONG_NAME,
): Uint8Array<ArrayBuffer> {
  return rawZip([
    { name: BOARD_JSON_NAME, content: json(content), deflate: true },
    { name: songName, content: song },
  ]);
}

const GIGABYTES_3 = 3 * 1024 * 1024 * 1024;

/** Every hostile board file, with what the reader and the opener make of it. */
export async function hostileBoardFiles(): Promise<HostileBoardFile[]> {
  const sound = new Uint8Array(await (await writeBoardFile(sampleBoard(), '0.1.0')).arrayBuffer());
  const songLength = sampleWav().length;
  const refused = (
    label: string,
    fileName: string,
    problem: BoardFileProblem,
    bytes: Uint8Array<ArrayBuffer>,
  ): HostileBoardFile => ({
    label,
    fileName,
    bytes,
    error: boardFileErrorMessage(fileName, problem),
    problem,
  });
  const flipped = (bytes: Uint8Array<ArrayBuffer>, at: number) => {
    const copy = bytes.slice();
    copy[at] = copy[at]! ^ 0xff;
    return copy;
  };
  const garbage = Uint8Array.from({ length: 4096 }, (_, i) => (i * 2654435761) >>> 24);

  return [
    refused('not a zip', 'song list.shotmark', 'not-board', text('Intro, verse, chorus.\n')),
    refused('an empty file', 'empty.shotmark', 'not-board', new Uint8Array(0)),
    refused('a truncated zip', 'cut.shotmark', 'damaged', sound.slice(0, sound.length >> 1)),
    refused('a zip missing its last bytes', 'short.shotmark', 'damaged', sound.slice(0, -5)),
    refused(
      'a zip without board.json',
      'only song.shotmark',
      'not-board',
      rawZip([{ name: SAMPLE_SONG_NAME, content: sampleWav() }]),
    ),
    refused(
      'board.json declaring 3 GB',
      'huge board.shotmark',
      'board-too-large',
      rawZip([
        {
          name: BOARD_JSON_NAME,
          content: json(sampleContent()),
          deflate: true,
          local: { size: GIGABYTES_3 },
          central: { size: GIGABYTES_3 },
        },
        { name: SAMPLE_SONG_NAME, content: sampleWav() },
      ]),
    ),
    refused(
      'a stored song declaring 3 GB',
      'huge song.shotmark',
      'damaged',
      rawZip([
        {
          name: BOARD_JSON_NAME,
          content: json(sampleContent((c) => ({ ...c, song: { ...c.song, size: GIGABYTES_3 } }))),
          deflate: true,
        },
        {
          name: SAMPLE_SONG_NAME,
          content: sampleWav(),
          local: { size: GIGABYTES_3, compressedSize: GIGABYTES_3 },
          central: { size: GIGABYTES_3, compressedSize: GIGABYTES_3 },
        },
      ]),
    ),
    refused(
      'a deflated song declaring 1 GB',
      'packed song.shotmark',
      'song-too-large',
      rawZip([
        {
          name: BOARD_JSON_NAME,
          content: json(sampleContent((c) => ({ ...c, song: { ...c.song, size: 2 ** 30 } }))),
          deflate: true,
        },
        {
          name: SAMPLE_SONG_NAME,
          content: sampleWav(),
          deflate: true,
          local: { size: 2 ** 30 },
          central: { size: 2 ** 30 },
        },
      ]),
    ),
    refused(
      'board.json inflating far past the size it declares',
      'bomb.shotmark',
      'damaged',
      rawZip([
        {
          name: BOARD_JSON_NAME,
          content: new Uint8Array(32 * 1024 * 1024),
          deflate: true,
          local: { size: 1024 * 1024 },
          central: { size: 1024 * 1024 },
        },
        { name: SAMPLE_SONG_NAME, content: sampleWav() },
      ]),
    ),
    refused(
      'local and central headers declaring different sizes',
      'two sizes.shotmark',
      'damaged',
      rawZip([
        { name: BOARD_JSON_NAME, content: json(sampleContent()), deflate: true },
        { name: SAMPLE_SONG_NAME, content: sampleWav(), local: { size: songLength - 1 } },
      ]),
    ),
    refused(
      'board.json failing its CRC',
      'bad crc.shotmark',
      'damaged',
      rawZip([
        {
          name: BOARD_JSON_NAME,
          content: json(sampleContent()),
          deflate: true,
          local: { crc: 0x1234 },
          central: { crc: 0x1234 },
        },
        { name: SAMPLE_SONG_NAME, content: sampleWav() },
      ]),
    ),
    // The song is the archive's last entry, followed by the directory (a 46-byte header and the
    // name of each entry) and the end record (22 bytes): this changes its hundredth byte from the end.
    refused(
      'song bytes changed after writing',
      'bit flip.shotmark',
      'damaged',
      flipped(
        sound,
        sound.length - 22 - (46 + BOARD_JSON_NAME.length) - (46 + SAMPLE_SONG_NAME.length) - 100,
      ),
    ),
    refused(
      'an encrypted entry',
      'locked.shotmark',
      'encrypted',
      rawZip([
        {
          name: BOARD_JSON_NAME,
          content: json(sampleContent()),
          deflate: true,
          local: { flags: FLAG_UTF8_NAME | FLAG_ENCRYPTED },
          central: { flags: FLAG_UTF8_NAME | FLAG_ENCRYPTED },
        },
        { name: SAMPLE_SONG_NAME, content: sampleWav() },
      ]),
    ),
    refused(
      'an unknown compression method',
      'lzma.shotmark',
      'unsupported',
      rawZip([
        {
          name: BOARD_JSON_NAME,
          content: json(sampleContent()),
          local: { method: 14 },
          central: { method: 14 },
        },
        { name: SAMPLE_SONG_NAME, content: sampleWav() },
      ]),
    ),
    refused(
      'a missing song',
      'no song.shotmark',
      'missing-song',
      rawZip([{ name: BOARD_JSON_NAME, content: json(sampleContent()), deflate: true }]),
    ),
    refused(
      'a song named with a path',
      'traversal.shotmark',
      'damaged',
      boardZip(
        sampleContent((c) => ({ ...c, song: { ...c.song, name: '../Night Drive.wav' } })),
        sampleWav(),
        '../Night Drive.wav',
      ),
    ),
    refused(
      'board.json that is not JSON',
      'not json.shotmark',
      'damaged',
      rawZip([
        { name: BOARD_JSON_NAME, content: text('{"format": 1, "notes": ['), deflate: true },
        { name: SAMPLE_SONG_NAME, content: sampleWav() },
      ]),
    ),
    refused('board.json that is a list', 'list.shotmark', 'not-board', boardZip([1, 2, 3])),
    refused('board.json that is a string', 'string.shotmark', 'not-board', boardZip('board')),
    refused(
      'board.json without a format',
      'no format.shotmark',
      'not-board',
      boardZip(
        sampleContent((c) => Object.fromEntries(Object.entries(c).filter(([k]) => k !== 'format'))),
      ),
    ),
    refused(
      'a format from the future',
      'future.shotmark',
      'newer',
      boardZip(sampleContent((c) => ({ ...c, format: 2, song: 'kept elsewhere' }))),
    ),
    refused(
      'a song lasting no time',
      'no duration.shotmark',
      'damaged',
      boardZip(sampleContent((c) => ({ ...c, song: { ...c.song, duration: 0 } }))),
    ),
    refused(
      'a song without peaks',
      'no peaks.shotmark',
      'damaged',
      boardZip(sampleContent((c) => ({ ...c, song: { ...c.song, peaks: [] } }))),
    ),
    refused(
      'peaks that are not numbers',
      'text peaks.shotmark',
      'damaged',
      boardZip(sampleContent((c) => ({ ...c, song: { ...c.song, peaks: ['0.5', 0.4] } }))),
    ),
    refused(
      'notes that are not a list',
      'notes object.shotmark',
      'damaged',
      boardZip(sampleContent((c) => ({ ...c, notes: { a1: 'Wide on the road' } }))),
    ),
    {
      label: 'notes failing the draft checks',
      fileName: 'damaged notes.shotmark',
      bytes: boardZip(
        sampleContent((c) => ({
          ...c,
          notes: [
            ...c.notes,
            { time: 0.2, note: 'no id', tone: 'sky', isDraft: false, createdAt: 4 },
            { id: 'b2', time: 'soon', note: 'no time', tone: 'sky', isDraft: false, createdAt: 5 },
            'a note that is a string',
          ],
        })),
      ),
      error: null,
      problem: null,
      leftOut: 3,
      kept: 3,
    },
    {
      label: 'a song that does not decode',
      fileName: 'noise.shotmark',
      bytes: boardZip(
        sampleContent((c) => ({ ...c, song: { ...c.song, size: garbage.length } })),
        garbage,
      ),
      error: null,
      problem: null,
      leftOut: 0,
      kept: 3,
      opener: true,
    },
  ];
}
