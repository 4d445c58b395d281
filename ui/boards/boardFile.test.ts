// @vitest-environment node
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { strFromU8, unzipSync } from 'fflate';
import { afterAll, describe, expect, test } from 'vitest';
import { requireTool } from '../testing/tools';
import {
  BOARD_FILE_FORMAT,
  BOARD_FILE_MEDIA_TYPE,
  boardFileName,
  songEntryName,
  writeBoardFile,
} from './boardFile';
import { sampleBoard, sampleWav } from './testing/hostileBoardFiles';

describe('boardFileName', () => {
  test.each([
    ['Night Drive', 'Night Drive.shotmark'],
    ['AC/DC: Back in Black?', 'AC_DC_ Back in Black_.shotmark'],
    ['a\\b*c"d<e>f|g', 'a_b_c_d_e_f_g.shotmark'],
    ['tab\there\nnewline\u0000nul\u007fdel\u0085nel', 'tab_here_newline_nul_del_nel.shotmark'],
    ['  spaced out  ', 'spaced out.shotmark'],
    ['.hidden', 'hidden.shotmark'],
    ['trailing dots...', 'trailing dots.shotmark'],
    ['Nuit blanche — été 🌙', 'Nuit blanche — été 🌙.shotmark'],
    ['', 'shotmark.shotmark'],
    ['   ', 'shotmark.shotmark'],
    ['...', 'shotmark.shotmark'],
    ['..', 'shotmark.shotmark'],
  ])('%j gives %j', (title, name) => {
    expect(boardFileName(title)).toBe(name);
  });

  test('a long title is cut to a name of at most 255 UTF-8 bytes, whole characters only', () => {
    const name = boardFileName('🌙'.repeat(100));
    expect(new TextEncoder().encode(name).length).toBeLessThanOrEqual(255);
    expect(name).toMatch(/^(🌙)+\.shotmark$/u);
  });
});

describe('songEntryName', () => {
  test.each([
    ['Night Drive.mp3', 'Night Drive.mp3'],
    ['../../etc/passwd', '_.._etc_passwd'],
    ['/abs/song.wav', '_abs_song.wav'],
    ['C:\\Music\\song.wav', 'C__Music_song.wav'],
    ['..', 'song'],
    ['', 'song'],
    ['board.json', 'song-board.json'],
    ['BOARD.JSON', 'song-BOARD.JSON'],
  ])('%j is kept as %j', (name, entry) => {
    expect(songEntryName(name)).toBe(entry);
    // A safe name is its own safe name: the reader accepts exactly these.
    expect(songEntryName(entry)).toBe(entry);
  });

  test('a long name keeps its extension', () => {
    const name = songEntryName(`${'é'.repeat(300)}.flac`);
    expect(name.endsWith('é.flac')).toBe(true);
    expect(new TextEncoder().encode(name).length).toBeLessThanOrEqual(255);
  });
});

describe('writeBoardFile', () => {
  const dir = mkdtempSync(join(tmpdir(), 'shotmark-board-file-'));
  afterAll(() => rmSync(dir, { recursive: true, force: true }));

  test('writes a zip of board.json (deflated) and the song (stored, byte for byte)', async () => {
    const song = sampleWav();
    const board = sampleBoard(song);
    const file = await writeBoardFile(board, '0.1.0');
    expect(file.type).toBe(BOARD_FILE_MEDIA_TYPE);
    const bytes = new Uint8Array(await file.arrayBuffer());

    const entries = unzipSync(bytes);
    expect(Object.keys(entries)).toEqual(['board.json', 'Night Drive.wav']);
    expect(entries['Night Drive.wav']).toEqual(song);
    expect(JSON.parse(strFromU8(entries['board.json']!))).toEqual({
      format: BOARD_FILE_FORMAT,
      app: { name: 'Shotmark', version: '0.1.0' },
      id: board.id,
      title: 'Night Drive',
      notes: board.markers,
      song: { ...board.song, size: song.length },
    });

    // Another zip reader checks every CRC and names each entry's method.
    const path = join(dir, 'Night Drive.shotmark');
    writeFileSync(path, bytes);
    const listing = execFileSync(requireTool(['python3'], 'python3'), [
      '-c',
      'import sys, zipfile\n' +
        'z = zipfile.ZipFile(sys.argv[1])\n' +
        'assert z.testzip() is None\n' +
        'for i in z.infolist(): print(i.filename, i.compress_type, i.file_size)',
      path,
    ]).toString();
    expect(listing).toBe(
      `board.json 8 ${entries['board.json']!.length}\nNight Drive.wav 0 ${song.length}\n`,
    );
  });

  test('keeps only the fields of a note, and writes infinite peaks as the largest number', async () => {
    const board = sampleBoard();
    const extra = { ...board.markers[0]!, selected: true } as (typeof board.markers)[number];
    board.markers = [extra];
    board.song.peaks = [0.5, Infinity, NaN];
    const entries = unzipSync(
      new Uint8Array(await (await writeBoardFile(board, 'x')).arrayBuffer()),
    );
    const content = JSON.parse(strFromU8(entries['board.json']!));
    expect(Object.keys(content.notes[0])).toEqual([
      'id',
      'time',
      'note',
      'tone',
      'isDraft',
      'createdAt',
    ]);
    expect(content.song.peaks).toEqual([0.5, Number.MAX_VALUE, 0]);
  });

  test('a song that needs a safe name is written, and named in board.json, under that name', async () => {
    const board = sampleBoard();
    board.song.name = '../Night/Drive.wav';
    const entries = unzipSync(
      new Uint8Array(await (await writeBoardFile(board, 'x')).arrayBuffer()),
    );
    expect(Object.keys(entries)).toEqual(['board.json', '_Night_Drive.wav']);
    expect(JSON.parse(strFromU8(entries['board.json']!)).song.name).toBe('_Night_Drive.wav');
  });
});
