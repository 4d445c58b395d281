import readXlsxFile from 'read-excel-file/browser';
import type { Sheet } from 'read-excel-file/browser';
import { FileProblem, plainNote, type ImportedCues, type ImportedNote } from './readLines';
import { WORKBOOK_SHEET_NAME } from './workbook';

/** What is wrong on one row of a sheet; the row is counted from 1, as the spreadsheet shows it. */
export class RowProblem extends Error {
  constructor(
    readonly row: number,
    readonly sheet: string,
    readonly problem: string,
  ) {
    super(`Row ${row} of sheet ${sheet} ${problem}`);
  }
}

type Cell = Sheet['data'][number][number];

const TIME_HEADER = /^(?:seconds|secs?|time|timestamp|timecode|start(?: time)?|cue time|in)$/i;
const NOTE_HEADER = /^(?:notes?|cue notes?|comments?|text|description|lyrics?)$/i;

/** Seconds from Excel's day count where a time-formatted cell came back as a date. */
const EXCEL_EPOCH_MS = Date.UTC(1899, 11, 30);

/**
 * A time as a sheet may hold it: a number of seconds, a time-formatted cell, or text: "m:ss.hh",
 * "h:mm:ss" (a fraction of a second allowed) or seconds. Null when it is none of these.
 */
export function cellSeconds(cell: Cell): number | null | 'past 59' {
  if (typeof cell === 'number') return Number.isFinite(cell) && cell >= 0 ? cell : null;
  if (cell instanceof Date) {
    const seconds = (cell.getTime() - EXCEL_EPOCH_MS) / 1000;
    return Number.isFinite(seconds) && seconds >= 0 ? Math.round(seconds * 1000) / 1000 : null;
  }
  if (typeof cell !== 'string') return null;
  const parts = cell.trim().split(':');
  if (parts.length > 3) return null;
  const last = parts[parts.length - 1]!;
  if (!/^\d+(?:[.,]\d+)?$/.test(last) || !parts.slice(0, -1).every((p) => /^\d+$/.test(p))) {
    return null;
  }
  const seconds = Number(last.replace(',', '.'));
  const [first = 0, second] = parts.slice(0, -1).map(Number);
  if (parts.length > 1 && seconds >= 60) return 'past 59';
  if (parts.length === 3 && second! > 59) return 'past 59';
  const total =
    parts.length === 3
      ? first * 3600 + second! * 60 + seconds
      : parts.length === 2
        ? first * 60 + seconds
        : seconds;
  return Number.isFinite(total) ? total : null;
}

const headerText = (cell: Cell | undefined) => (typeof cell === 'string' ? cell.trim() : '');

/** The time and note columns a sheet's header row names, or null. */
function sheetColumns(sheet: Sheet): { header: number; time: number; note: number } | null {
  const header = sheet.data.findIndex((row) => row.some((cell) => cell !== null && cell !== ''));
  if (header < 0) return null;
  const names = sheet.data[header]!.map(headerText);
  if (sheet.sheet === WORKBOOK_SHEET_NAME) {
    const seconds = names.indexOf('Seconds');
    const note = names.indexOf('Note');
    if (seconds >= 0 && note >= 0) return { header, time: seconds, note };
  }
  const time = names.findIndex((name) => TIME_HEADER.test(name));
  const note = names.findIndex((name) => NOTE_HEADER.test(name));
  return time >= 0 && note >= 0 ? { header, time, note } : null;
}

/** A sheet's rows below its header as cues; empty rows are skipped. */
function sheetCues(
  sheet: Sheet,
  columns: { header: number; time: number; note: number },
): ImportedNote[] {
  const notes: ImportedNote[] = [];
  for (let r = columns.header + 1; r < sheet.data.length; r += 1) {
    const row = sheet.data[r]!;
    const timeCell = row[columns.time] ?? null;
    const noteCell = row[columns.note] ?? null;
    if ((timeCell === null || timeCell === '') && (noteCell === null || noteCell === '')) continue;
    const seconds = cellSeconds(timeCell);
    if (seconds === 'past 59')
      throw new RowProblem(r + 1, sheet.sheet, 'has minutes or seconds past 59');
    if (seconds === null) {
      throw new RowProblem(r + 1, sheet.sheet, 'has no time such as 1:05.25, 0:01:05 or 65.25');
    }
    const note =
      noteCell === null ? '' : typeof noteCell === 'string' ? noteCell : String(noteCell);
    notes.push(plainNote(seconds, note));
  }
  return notes;
}

/**
 * The cues of a workbook: this app's own "Cue Notes" sheet (its Seconds and Note columns) when
 * there is one, else the first sheet whose header row names a time column (Time, Seconds, Start,
 * Timestamp, …) and a note column (Note, Comment, Text, …). A file with no such sheet is refused.
 */
export async function readWorkbook(data: ArrayBuffer): Promise<ImportedCues> {
  let sheets: Sheet[];
  try {
    sheets = await readXlsxFile(data);
  } catch {
    throw new FileProblem('is not a workbook Shotmark can read');
  }
  const ordered = [
    ...sheets.filter((s) => s.sheet === WORKBOOK_SHEET_NAME),
    ...sheets.filter((s) => s.sheet !== WORKBOOK_SHEET_NAME),
  ];
  const own = ordered[0]?.sheet === WORKBOOK_SHEET_NAME ? ordered[0] : undefined;
  if (own && own.data.length === 0) return { notes: [], precision: 0.001 };
  for (const sheet of ordered) {
    const columns = sheetColumns(sheet);
    if (columns) return { notes: sheetCues(sheet, columns), precision: 0.001 };
  }
  throw new FileProblem('has no sheet whose header row names a time column and a note column');
}
