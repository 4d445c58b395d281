import writeXlsxFile from 'write-excel-file/browser';
import type { SheetData } from 'write-excel-file/browser';
import type { Marker } from '../model/types';
import { formatClock } from '../lib/clock';
import { trimText } from '../lib/text';
import { escapeCellText } from './xlsx/cellText';
import { emptyNoteCells } from './xlsx/emptyNoteCells';

export const WORKBOOK_SHEET_NAME = 'Cue Notes';
export const WORKBOOK_HEADERS = ['Index', 'Timestamp', 'Seconds', 'Note', 'Audio'] as const;

/** The most UTF-16 code units one XLSX cell can hold. */
export const MAX_CELL_TEXT_LENGTH = 32767;
export const CELL_TEXT_TOO_LONG = 'Text length must not exceed 32767 characters';

/** One sheet row per note: number, clock text, seconds, trimmed note, audio file name. */
export interface WorkbookRow {
  index: number;
  timestamp: string;
  seconds: number;
  note: string;
  audio: string;
}

/** Seconds to the nearest thousandth; Math.round sends a tie to the larger value. */
export function roundToThousandths(seconds: number): number {
  return Math.round(seconds * 1000) / 1000;
}

export function workbookRows(audioFileName: string, selection: readonly Marker[]): WorkbookRow[] {
  return selection.map((marker, index) => ({
    index: index + 1,
    timestamp: formatClock(marker.time),
    seconds: roundToThousandths(marker.time),
    note: trimText(marker.note),
    audio: audioFileName,
  }));
}

/**
 * The sheet's cells. With no notes there is no row at all, not even the header, so the sheet's
 * used range stays the single cell A1.
 */
export function workbookSheetData(rows: readonly WorkbookRow[]): SheetData {
  if (rows.length === 0) return [];
  for (const row of rows) {
    for (const text of [row.timestamp, row.note, row.audio]) {
      if (text.length > MAX_CELL_TEXT_LENGTH) throw new Error(CELL_TEXT_TOO_LONG);
    }
  }
  return [
    [...WORKBOOK_HEADERS],
    ...rows.map((row) => [
      { value: row.index, type: Number },
      { value: row.timestamp, type: String },
      { value: row.seconds, type: Number },
      { value: escapeCellText(row.note), type: String },
      { value: escapeCellText(row.audio), type: String },
    ]),
  ];
}

/** The XLSX workbook of the selected notes, as a blob of the spreadsheet media type. */
export async function buildWorkbook(
  audioFileName: string,
  selection: readonly Marker[],
): Promise<Blob> {
  const rows = workbookRows(audioFileName, selection);
  const data = workbookSheetData(rows);
  return writeXlsxFile(
    data,
    { sheet: WORKBOOK_SHEET_NAME },
    {
      features: [emptyNoteCells(rows.filter((row) => row.note === '').map((row) => row.index + 1))],
    },
  ).toBlob();
}
