// @vitest-environment node
import { Zip, ZipDeflate, strToU8, unzipSync } from 'fflate';
import { describe, expect, test } from 'vitest';
import type { Marker } from '../model/types';
import { writeBoardFile, type BoardFileBoard } from './boardFile';
import { BoardFileError, boardFileErrorMessage, readBoardFile } from './readBoardFile';
import {
  SAMPLE_BOARD_ID,
  hostileBoardFiles,
  rawZip,
  sampleBoard,
  sampleWav,
} from './testing/hostileBoardFiles';

async function bytesOf(blob: Blob): Promise<Uint8Array> {
  return new Uint8Array(await blob.arrayBuffer());
}

/** Whether two Blobs hold the same bytes (compared natively: megabytes element by element are slow). */
async function sameBytes(a: Blob, b: Blob | Uint8Array): Promise<boolean> {
  const other = b instanceof Uint8Array ? b : await bytesOf(b);
  return Buffer.from(await bytesOf(a)).equals(Buffer.from(other));
}

/** Counts ids handed out, so a test can see which notes were given new ones. */
function idMaker(): () => string {
  let next = 0;
  return () => `00000000-0000-4000-8000-${String((next += 1)).padStart(12, '0')}`;
}

async function roundTrip(board: BoardFileBoard) {
  const file = await writeBoardFile(board, '0.1.0');
  return readBoardFile(file, 'x.shotmark');
}

/** Song bytes that are no audio at all but cover every byte value. */
function songBytes(length: number): Uint8Array<ArrayBuffer> {
  return Uint8Array.from({ length }, (_, i) => (i * 7 + (i >> 8)) & 0xff);
}

const fullNote: Marker = {
  id: 'n1',
  time: 12.5,
  note: 'Wide shot\nthen push in',
  tone: 'violet',
  isDraft: false,
  createdAt: 1_700_000_000_123,
  isCollapsed: true,
  bubblePosition: { xRatio: 0.125, yRatio: -0.25 },
  bubbleSize: { widthRatio: 0.3, heightRatio: 0.2 },
};
const bareNote: Marker = {
  id: 'n2',
  time: 30,
  note: '',
  tone: 'neutral',
  isDraft: true,
  createdAt: 0,
};

describe('a written board reads back as it was', () => {
  const board = (change: Partial<BoardFileBoard>, song = songBytes(100_000)): BoardFileBoard => ({
    id: SAMPLE_BOARD_ID,
    title: 'Night Drive',
    markers: [fullNote, bareNote],
    song: {
      name: 'Night Drive.mp3',
      size: song.length,
      duration: 200,
      type: 'audio/mpeg',
      peaks: [0.05, 0.5, 1],
    },
    songBlob: new Blob([song], { type: 'audio/mpeg' }),
    ...change,
  });

  test.each<[string, Partial<BoardFileBoard>]>([
    ['every note field present, and none of the optional ones', {}],
    ['no notes', { markers: [] }],
    [
      'collapsed given as false',
      { markers: [{ ...bareNote, isCollapsed: false, isDraft: false }] },
    ],
    [
      'unicode in the title, the notes and the song name',
      {
        title: 'Nuit blanche — 夜 🌙 \u202eRTL',
        markers: [{ ...fullNote, note: '🎬 Plan séquence, « caméra à l’épaule »\u2028ligne' }],
        song: {
          name: 'Café del Mar – été 🌙.mp3',
          size: 100_000,
          duration: 200,
          type: 'audio/mpeg',
          peaks: [0.05, 0.75],
        },
      },
    ],
    [
      'a song of unknown type',
      { song: { name: 's', size: 100_000, duration: 200, type: '', peaks: [1] } },
    ],
    [
      'the fine peaks of the song, so opening needs no decode',
      {
        finePeaks: {
          framesPerPeak: 256,
          sampleRate: 44_100,
          data: Int8Array.from([-128, 127, -1, 0, 64, -64]),
        },
      },
    ],
  ])('%s', async (_, change) => {
    const written = board(change);
    const { board: read, leftOut } = await roundTrip(written);
    expect(leftOut).toBe(0);
    expect({ ...read, songBlob: null }).toEqual({ ...written, songBlob: null });
    expect(read.songBlob.type).toBe(written.song.type);
    expect(await sameBytes(read.songBlob, written.songBlob)).toBe(true);
  });

  test('an empty song, and one of a few megabytes, come back byte for byte', async () => {
    for (const song of [new Uint8Array(0), songBytes(9 * 1024 * 1024 + 17)]) {
      const { board: read } = await roundTrip(board({}, song));
      expect(read.song.size).toBe(song.length);
      expect(await sameBytes(read.songBlob, song)).toBe(true);
    }
  });

  test('notes come back salvaged as a restore salvages them', async () => {
    const written = board({
      markers: [
        { ...fullNote, id: 'late', time: 200.25 },
        { ...bareNote, id: 'first draft', time: 5 },
        { ...bareNote, id: 'second draft', time: 6 },
        { ...bareNote, id: 'first draft', time: 7, isDraft: false, note: 'same id' },
      ],
    });
    const makeId = idMaker();
    const read = await readBoardFile(await writeBoardFile(written, '0.1.0'), 'x.shotmark', makeId);
    expect(read.leftOut).toBe(0);
    expect(read.board.markers.map(({ id, time, isDraft }) => ({ id, time, isDraft }))).toEqual([
      { id: 'first draft', time: 5, isDraft: true },
      { id: 'second draft', time: 6, isDraft: false },
      { id: '00000000-0000-4000-8000-000000000001', time: 7, isDraft: false },
      { id: 'late', time: 200, isDraft: false },
    ]);
  });
});

describe('what a board file that is not quite sound becomes', () => {
  test('a damaged id makes a new board; a missing title comes from the file name', async () => {
    const file = rawZip([
      {
        name: 'board.json',
        content: strToU8(JSON.stringify({ ...boardJson(), id: '../../x', title: '   ' })),
        deflate: true,
      },
      { name: 'Night Drive.wav', content: sampleWav() },
    ]);
    const { board } = await readBoardFile(new Blob([file]), 'Tour mix.shotmark', idMaker());
    expect(board.id).toBe('00000000-0000-4000-8000-000000000001');
    expect(board.title).toBe('Tour mix');
  });

  test('an archive made again by another zip tool (deflated song, data descriptors, extra entries) opens', async () => {
    const original = unzipSync(await bytesOf(await writeBoardFile(sampleBoard(), '0.1.0')));
    const chunks: BlobPart[] = [];
    const zip = new Zip((error, chunk) => {
      if (error) throw error;
      chunks.push(chunk as Uint8Array<ArrayBuffer>);
    });
    for (const [name, data] of Object.entries({ 'notes.txt': strToU8('hi'), ...original })) {
      const entry = new ZipDeflate(name, { level: 9 });
      zip.add(entry);
      entry.push(data, true);
    }
    zip.end();
    const { board, leftOut } = await readBoardFile(new Blob(chunks), 'again.shotmark');
    expect(leftOut).toBe(0);
    expect(board.markers).toEqual(sampleBoard().markers);
    expect(await sameBytes(board.songBlob, sampleWav())).toBe(true);
  });

  test('an archive whose end record carries the longest comment opens', async () => {
    const written = await bytesOf(await writeBoardFile(sampleBoard(), '0.1.0'));
    const file = new Uint8Array(written.length + 0xffff).fill(0x50);
    file.set(written);
    // The comment's length is the end record's last field; the comment follows it.
    file[written.length - 2] = 0xff;
    file[written.length - 1] = 0xff;
    const { board } = await readBoardFile(new Blob([file]), 'commented.shotmark');
    expect(board.title).toBe('Night Drive');
  });
});

function boardJson() {
  const board = sampleBoard();
  return {
    format: 1,
    app: { name: 'Shotmark', version: '0.1.0' },
    id: board.id,
    title: board.title,
    notes: board.markers,
    song: board.song,
  };
}

describe('hostile board files', async () => {
  const files = await hostileBoardFiles();

  test.each(files.filter((file) => file.error !== null).map((file) => [file.label, file] as const))(
    'refuses %s',
    async (_, hostile) => {
      const reading = readBoardFile(new Blob([hostile.bytes]), hostile.fileName);
      await expect(reading).rejects.toThrow(new BoardFileError(hostile.fileName, hostile.problem!));
      await expect(reading).rejects.toHaveProperty('message', hostile.error);
      await expect(reading).rejects.toHaveProperty('problem', hostile.problem);
    },
  );

  test.each(files.filter((file) => file.error === null).map((file) => [file.label, file] as const))(
    'accepts %s, keeping what can be kept',
    async (_, hostile) => {
      const { board, leftOut } = await readBoardFile(new Blob([hostile.bytes]), hostile.fileName);
      expect(leftOut).toBe(hostile.leftOut);
      expect(board.markers).toHaveLength(hostile.kept!);
      expect(board.songBlob.size).toBe(board.song.size);
    },
  );

  test('a file over 2 GB is refused before any of it is read', async () => {
    let reads = 0;
    const huge = {
      size: 2 * 1024 * 1024 * 1024 + 1,
      type: '',
      slice: () => {
        reads += 1;
        return new Blob([]);
      },
    } as unknown as Blob;
    await expect(readBoardFile(huge, 'huge.shotmark')).rejects.toThrow(
      boardFileErrorMessage('huge.shotmark', 'too-large'),
    );
    expect(reads).toBe(0);
  });

  test('a file that cannot be read gives a sentence, not the browser error', async () => {
    const failing = {
      size: 1000,
      type: '',
      slice: () => ({
        arrayBuffer: () => Promise.reject(new DOMException('gone', 'NotReadableError')),
      }),
    } as unknown as Blob;
    await expect(readBoardFile(failing, 'gone.shotmark')).rejects.toThrow(
      'Shotmark could not open gone.shotmark: the file could not be read.',
    );
  });
});
