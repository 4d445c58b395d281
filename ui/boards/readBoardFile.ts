/**
 * Reading a board file chosen by the user, who may have been handed anything: every size the
 * archive declares is checked before it is allocated, board.json is inflated only up to what it
 * declares (64 MB at most) and checked against its CRC, and the song is taken as a slice of the
 * file itself, so opening a board costs reading it once for the song's CRC and no copy of it.
 *
 * Whether the song decodes is left to whoever opens the board: that needs the audio decoder.
 */
import { newId } from '../lib/uuid';
import { salvageMarkers } from '../controller/autosave/validateDraft';
import { crc32OfBlob } from './crc32';
import {
  BOARD_FILE_EXTENSION,
  BOARD_FILE_FORMAT,
  BOARD_JSON_NAME,
  MAX_BOARD_FILE_SIZE,
  songEntryName,
  type BoardFileBoard,
  type BoardFileSong,
} from './boardFile';
import {
  ZipError,
  entryDataRange,
  readEntryBytes,
  readZipDirectory,
  type ZipDirectory,
  type ZipEntry,
} from './zipDirectory';
import { METHOD_STORED } from './zipRecords';
import { finePeaksFromJson } from './finePeaksJson';
import { readBeatGrid } from '../music/beat/beatGrid';
import { readLyricLines } from '../controller/autosave/validateDraft';

/** The most board.json may declare: far above a board of 10,000 notes (a few MB). */
export const MAX_BOARD_JSON_SIZE = 64 * 1024 * 1024;
/**
 * The most a deflated song may declare. Board files keep their songs stored; a deflated one
 * (an archive made again by some other tool) has to be inflated into memory whole.
 */
export const MAX_INFLATED_SONG_SIZE = 256 * 1024 * 1024;

export interface BoardFileRead {
  board: BoardFileBoard;
  /** Notes too damaged to keep, left out as a restore leaves them out. */
  leftOut: number;
}

/** Why a board file was refused; each has its own sentence for the user. */
export type BoardFileProblem =
  | 'too-large'
  | 'not-board'
  | 'damaged'
  | 'encrypted'
  | 'unsupported'
  | 'board-too-large'
  | 'song-too-large'
  | 'missing-song'
  | 'newer'
  | 'unreadable';

const REASONS: Record<BoardFileProblem, string> = {
  'too-large': 'it is larger than 2 GB',
  'not-board': 'it is not a board file',
  damaged: 'it is damaged or incomplete',
  encrypted: 'it is encrypted',
  unsupported: 'it is a kind of zip archive that Shotmark cannot read',
  'board-too-large': 'its board.json is larger than 64 MB',
  'song-too-large': 'its song is compressed and larger than 256 MB',
  'missing-song': 'its song is missing',
  newer: 'it was saved by a newer Shotmark',
  unreadable: 'the file could not be read',
};

/** The sentence shown when `fileName` is refused for `problem`. */
export function boardFileErrorMessage(fileName: string, problem: BoardFileProblem): string {
  return `Shotmark could not open ${fileName}: ${REASONS[problem]}.`;
}

/** A refused board file: the message is the sentence for the user, naming the file. */
export class BoardFileError extends Error {
  constructor(
    fileName: string,
    readonly problem: BoardFileProblem,
    options?: ErrorOptions,
  ) {
    super(boardFileErrorMessage(fileName, problem), options);
    this.name = 'BoardFileError';
  }
}

/** Thrown inside the reader; given the file's name at the edge. */
class Refusal extends Error {
  constructor(readonly problem: BoardFileProblem) {
    super(problem);
  }
}

function refuse(problem: BoardFileProblem): never {
  throw new Refusal(problem);
}

type Fields = Record<string, unknown>;

function isObject(value: unknown): value is Fields {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isFiniteNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

/** Runs a step on the archive, naming what an entry too large for it means here. */
async function zipStep<T>(step: Promise<T>, tooLarge: BoardFileProblem): Promise<T> {
  try {
    return await step;
  } catch (error) {
    if (!(error instanceof ZipError)) throw error;
    switch (error.problem) {
      case 'not-zip':
        return refuse('not-board');
      case 'too-large':
        return refuse(tooLarge);
      default:
        return refuse(error.problem);
    }
  }
}

/** The one entry of that name; a name given twice makes the archive ambiguous. */
function entryNamed(directory: ZipDirectory, name: string, missing: BoardFileProblem): ZipEntry {
  const found = directory.entries.filter((entry) => entry.name === name);
  if (found.length === 0) refuse(missing);
  if (found.length > 1) refuse('damaged');
  return found[0]!;
}

function parseBoardJson(bytes: Uint8Array): unknown {
  try {
    return JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes));
  } catch {
    return refuse('damaged');
  }
}

function readFormat(content: Fields): void {
  const { format } = content;
  if (typeof format !== 'number') refuse('not-board');
  if (!Number.isSafeInteger(format) || format < 1) refuse('damaged');
  if (format > BOARD_FILE_FORMAT) refuse('newer');
}

/** The song's description; everything the board is drawn from must be sound. */
function readSong(value: unknown): BoardFileSong {
  if (!isObject(value)) refuse('damaged');
  const { name, size, duration, type, peaks } = value;
  // Only a name the writer could have written: no path, nothing to resolve against a folder.
  if (typeof name !== 'string' || songEntryName(name) !== name) refuse('damaged');
  if (!Number.isSafeInteger(size) || (size as number) < 0) refuse('damaged');
  if (!isFiniteNumber(duration) || duration <= 0) refuse('damaged');
  if (!Array.isArray(peaks) || peaks.length === 0) refuse('damaged');
  if (!peaks.every((peak) => typeof peak === 'number')) refuse('damaged');
  return {
    name,
    size: size as number,
    duration,
    type: typeof type === 'string' ? type : '',
    peaks: peaks as number[],
  };
}

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** The file's name without the board file extension, the title of a board that lost its own. */
function titleFromFileName(fileName: string): string {
  const base = fileName.endsWith(BOARD_FILE_EXTENSION)
    ? fileName.slice(0, -BOARD_FILE_EXTENSION.length)
    : fileName.replace(/\.[^.]*$/, '');
  return base.trim() === '' ? 'shotmark' : base.trim();
}

/**
 * The song: a slice of the file when stored (its CRC checked by reading it in slices), or, when
 * deflated, inflated up to the size it declares.
 */
async function readSongBlob(
  file: Blob,
  directory: ZipDirectory,
  entry: ZipEntry,
  song: BoardFileSong,
): Promise<Blob> {
  if (entry.size !== song.size) refuse('damaged');
  if (entry.method !== METHOD_STORED) {
    const bytes = await zipStep(
      readEntryBytes(file, directory, entry, MAX_INFLATED_SONG_SIZE),
      'song-too-large',
    );
    return new Blob([bytes], { type: song.type });
  }
  if (entry.compressedSize !== entry.size) refuse('damaged');
  const { start, end } = await zipStep(entryDataRange(file, directory, entry), 'damaged');
  const songBlob = file.slice(start, end, song.type);
  let crc: number;
  try {
    crc = await crc32OfBlob(songBlob);
  } catch {
    return refuse('unreadable');
  }
  if (crc !== entry.crc) refuse('damaged');
  return songBlob;
}

async function readBoard(
  file: Blob,
  fileName: string,
  makeId: () => string,
): Promise<BoardFileRead> {
  if (file.size > MAX_BOARD_FILE_SIZE) refuse('too-large');
  const directory = await zipStep(readZipDirectory(file), 'not-board');
  const jsonEntry = entryNamed(directory, BOARD_JSON_NAME, 'not-board');
  const json = await zipStep(
    readEntryBytes(file, directory, jsonEntry, MAX_BOARD_JSON_SIZE),
    'board-too-large',
  );
  const content = parseBoardJson(json);
  if (!isObject(content)) refuse('not-board');
  readFormat(content);
  const song = readSong(content.song);
  const notes = salvageMarkers(content.notes, song.duration, makeId);
  if (notes === null) refuse('damaged');
  const songEntry = entryNamed(directory, song.name, 'missing-song');
  const songBlob = await readSongBlob(file, directory, songEntry, song);
  const { id, title } = content;
  const finePeaks = finePeaksFromJson(content.finePeaks);
  const lyricLines = readLyricLines(content.lyrics);
  const beatGrid = content.beatGrid === undefined ? null : readBeatGrid(content.beatGrid);
  return {
    board: {
      // A board whose id is damaged is still the user's work: it comes in as a new board.
      id: typeof id === 'string' && UUID.test(id) ? id : makeId(),
      title: typeof title === 'string' && title.trim() !== '' ? title : titleFromFileName(fileName),
      markers: notes.markers,
      song,
      songBlob,
      ...(finePeaks ? { finePeaks } : {}),
      ...(lyricLines.length > 0 ? { lyricLines } : {}),
      ...(beatGrid ? { beatGrid } : {}),
    },
    leftOut: notes.leftOut,
  };
}

/**
 * Reads a board file. A file that cannot be opened fails with a `BoardFileError` whose message is
 * one sentence for the user naming the file ("Shotmark could not open x.shotmark: it is not a
 * board file."). Notes too damaged to keep are left out and counted; the rest are salvaged as a
 * restore salvages them.
 */
export async function readBoardFile(
  file: Blob,
  fileName: string,
  makeId: () => string = newId,
): Promise<BoardFileRead> {
  try {
    return await readBoard(file, fileName, makeId);
  } catch (error) {
    if (error instanceof Refusal) throw new BoardFileError(fileName, error.problem);
    // Anything else (a Blob that a browser could not read, say) still ends in a sentence.
    throw new BoardFileError(fileName, 'unreadable', { cause: error });
  }
}
