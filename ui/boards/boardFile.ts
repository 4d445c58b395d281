/**
 * The board file (`{title}.shotmark`): one board, its song included, as a zip archive that any
 * zip tool can open.
 *
 * - `board.json` (deflated): the format version, the app that wrote it, the board's id and title,
 *   every note with every field, and the song's name, size, duration, media type and peaks.
 * - the song file, byte for byte, under its own name (stored: audio is compressed already, and a
 *   stored entry is read back as a slice of the file, without copying or inflating it).
 *
 * The song's entry name is its file name made safe: no path separators or other characters that
 * file systems refuse, never "." or "..", never "board.json". The reader accepts only names that
 * are already safe in this sense, so it never trusts a path.
 */
import { deflateSync } from 'fflate';
import type { Marker } from '../model/types';
import { crc32, crc32OfBlob } from './crc32';
import {
  FLAG_UTF8_NAME,
  METHOD_DEFLATED,
  METHOD_STORED,
  dosDateTime,
  zipArchive,
  type ZipEntryHeader,
} from './zipRecords';
import { finePeaksToJson, type FinePeaksJson } from './finePeaksJson';
import type { FinePeaks } from '../music/finePeaks';
import type { BeatGrid } from '../music/beat/beatGrid';

/** The format version written in board.json; a reader refuses versions newer than its own. */
export const BOARD_FILE_FORMAT = 1;
export const BOARD_FILE_EXTENSION = '.shotmark';
export const BOARD_FILE_MEDIA_TYPE = 'application/x-shotmark';
export const BOARD_JSON_NAME = 'board.json';
/** Board files above this size are refused before any of them is read (and never written). */
export const MAX_BOARD_FILE_SIZE = 2 * 1024 * 1024 * 1024;

export interface BoardFileSong {
  name: string;
  /** The song file's size in bytes. */
  size: number;
  /** Seconds. */
  duration: number;
  /** The song file's media type ("audio/mpeg"), or "" when unknown. */
  type: string;
  peaks: number[];
}

export interface BoardFileBoard {
  /** The board's id (a UUID), which tells whether the library holds this board already. */
  id: string;
  title: string;
  /** Every field of every note: id, time, note, tone, isDraft, createdAt and the optional ones. */
  markers: Marker[];
  song: BoardFileSong;
  /** The song file, byte for byte; its media type is `song.type`. */
  songBlob: Blob;
  /** The song's min/max pairs for zoomed drawing, when computed: opening needs no decode then. */
  finePeaks?: FinePeaks | null;
  /** Lyric lines still waiting to be placed on the board. */
  lyricLines?: string[];
  /** The song's beat grid, when found or set. */
  beatGrid?: BeatGrid | null;
}

/** board.json as written. */
export interface BoardFileContent {
  format: number;
  app: { name: string; version: string };
  id: string;
  title: string;
  notes: Marker[];
  song: BoardFileSong;
  finePeaks?: FinePeaksJson;
  lyrics?: string[];
  beatGrid?: BeatGrid;
}

/** Characters that some file system refuses in a name: separators, wildcards, controls. */
function isUnsafe(character: string): boolean {
  const code = character.charCodeAt(0);
  return code < 0x20 || (code >= 0x7f && code <= 0x9f) || '/\\:*?"<>|'.includes(character);
}
/** The longest file name most file systems take, in UTF-8 bytes. */
const MAX_NAME_BYTES = 255;

const encoder = new TextEncoder();

function utf8Length(text: string): number {
  return encoder.encode(text).length;
}

/**
 * `text` as a name any file system takes: unsafe characters become "_", and white space around
 * it, dots leading it (which would hide the file) and dots trailing it (which some systems drop)
 * go. A name too long keeps its extension (up to 16 characters) and loses the end of its stem.
 * May give "".
 */
function portableName(text: string, maxBytes: number): string {
  const cleaned = Array.from(text, (character) => (isUnsafe(character) ? '_' : character))
    .join('')
    .trim()
    .replace(/^\.+/, '')
    .replace(/[.\s]+$/, '');
  if (utf8Length(cleaned) <= maxBytes) return cleaned;
  const dot = cleaned.lastIndexOf('.');
  const extension = dot > 0 && cleaned.length - dot <= 16 ? cleaned.slice(dot) : '';
  let budget = maxBytes - utf8Length(extension);
  let stem = '';
  for (const character of cleaned.slice(0, cleaned.length - extension.length)) {
    budget -= utf8Length(character);
    if (budget < 0) break;
    stem += character;
  }
  return `${stem.replace(/[.\s]+$/, '')}${extension}`;
}

/** The name a board's file is offered under: `{title}.shotmark`, made safe, never empty. */
export function boardFileName(title: string): string {
  const base = portableName(title, MAX_NAME_BYTES - BOARD_FILE_EXTENSION.length);
  return `${base === '' ? 'shotmark' : base}${BOARD_FILE_EXTENSION}`;
}

/**
 * The name a song is kept under inside a board file: its file name made safe, "song" when
 * nothing is left of it, and never the name of board.json (in any case, for tools that extract
 * to file systems that ignore case).
 */
export function songEntryName(name: string): string {
  const safe = portableName(name, MAX_NAME_BYTES - 'song-'.length);
  if (safe === '') return 'song';
  return safe.toLowerCase() === BOARD_JSON_NAME ? `song-${safe}` : safe;
}

/**
 * A peak as JSON keeps it. JSON has no infinities or NaN: an infinite peak (a float WAV can hold
 * an infinite sample) is written as the largest finite number, which draws the same full bar,
 * and a peak that is no number as 0.
 */
function writablePeak(peak: number): number {
  if (Number.isNaN(peak)) return 0;
  if (peak === Infinity) return Number.MAX_VALUE;
  if (peak === -Infinity) return -Number.MAX_VALUE;
  return peak;
}

/** A note with exactly the fields a `Marker` has, the optional ones only when present. */
function writableNote(marker: Marker): Marker {
  const note: Marker = {
    id: marker.id,
    time: marker.time,
    note: marker.note,
    tone: marker.tone,
    isDraft: marker.isDraft,
    createdAt: marker.createdAt,
  };
  if (marker.isCollapsed !== undefined) note.isCollapsed = marker.isCollapsed;
  if (marker.bubblePosition) {
    const { xRatio, yRatio } = marker.bubblePosition;
    note.bubblePosition = { xRatio, yRatio };
  }
  if (marker.bubbleSize) {
    const { widthRatio, heightRatio } = marker.bubbleSize;
    note.bubbleSize = { widthRatio, heightRatio };
  }
  return note;
}

/** board.json for a board. The song's name is its entry name and its size that of its bytes. */
export function boardFileContent(board: BoardFileBoard, appVersion: string): BoardFileContent {
  return {
    format: BOARD_FILE_FORMAT,
    app: { name: 'Shotmark', version: appVersion },
    id: board.id,
    title: board.title,
    notes: board.markers.map(writableNote),
    song: {
      name: songEntryName(board.song.name),
      size: board.songBlob.size,
      duration: board.song.duration,
      type: board.song.type,
      peaks: board.song.peaks.map(writablePeak),
    },
    ...(board.finePeaks ? { finePeaks: finePeaksToJson(board.finePeaks) } : {}),
    ...(board.lyricLines?.length ? { lyrics: [...board.lyricLines] } : {}),
    ...(board.beatGrid ? { beatGrid: board.beatGrid } : {}),
  };
}

function entryHeader(
  name: string,
  method: number,
  crc: number,
  compressedSize: number,
  size: number,
  date: Date,
): ZipEntryHeader {
  return {
    name: encoder.encode(name),
    method,
    flags: FLAG_UTF8_NAME,
    crc,
    compressedSize,
    size,
    ...dosDateTime(date),
  };
}

/**
 * The board file of a board, as a Blob of type `application/x-shotmark`. The song's bytes are
 * read once for their CRC and referenced, not copied, by the result. Fails with a sentence for
 * the user when the file would be over 2 GB, which no reader would open.
 */
export async function writeBoardFile(board: BoardFileBoard, appVersion: string): Promise<Blob> {
  const tooLarge = () =>
    new Error(`Shotmark could not save ${board.title}: the board file would be larger than 2 GB.`);
  const size = board.songBlob.size;
  if (size > MAX_BOARD_FILE_SIZE) throw tooLarge();
  const content = boardFileContent(board, appVersion);
  const json = encoder.encode(JSON.stringify(content));
  const deflated = deflateSync(json, { level: 6 });
  const songCrc = await crc32OfBlob(board.songBlob);
  const now = new Date();
  const file = zipArchive(
    [
      {
        header: entryHeader(
          BOARD_JSON_NAME,
          METHOD_DEFLATED,
          crc32(json),
          deflated.length,
          json.length,
          now,
        ),
        data: deflated,
      },
      {
        header: entryHeader(content.song.name, METHOD_STORED, songCrc, size, size, now),
        data: board.songBlob,
      },
    ],
    BOARD_FILE_MEDIA_TYPE,
  );
  if (file.size > MAX_BOARD_FILE_SIZE) throw tooLarge();
  return file;
}
