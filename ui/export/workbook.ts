import writeXlsxFile from 'write-excel-file/browser';
import type { Feature, SheetData } from 'write-excel-file/browser';
import type { Marker } from '../model/types';
import { formatClock } from '../lib/clock';
import { trimText } from '../lib/text';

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

// Code units the writer would drop (XML 1.0 can't carry them, or discourages them) or that an XML
// reader would change (CR becomes LF). Unpaired surrogates and a plane's last two code points
// are dropped too; they are found by looking at the pairs below. A literal "_x" + four hex digits
// + "_" would be taken for an escape.
const ESCAPED_UNITS = '\\0-\\x08\\x0B-\\x1F\\x7F-\\x84\\x86-\\x9F\\uFDD0-\\uFDEF\\uFFFD-\\uFFFF';
const ESCAPED_ALONE = new RegExp(`[${ESCAPED_UNITS}]`);
const NEEDS_ESCAPE = new RegExp(`[${ESCAPED_UNITS}\\uD800-\\uDFFF]|_x[0-9A-Fa-f]{4}_`);
const UNDERSCORE_ESCAPE = /^x[0-9A-Fa-f]{4}_/;

function escapedUnit(code: number): string {
  return `_x${code.toString(16).toUpperCase().padStart(4, '0')}_`;
}

/**
 * The text as a workbook text cell must spell it so that readers get every code unit back.
 * Spreadsheet XML writes any UTF-16 code unit as "_xHHHH_" (Excel itself writes CR as "_x000D_"),
 * and an underscore that would start such a sequence as "_x005F_". Without this the writer
 * silently drops control characters, U+FFFD, unpaired surrogates and noncharacters, readers turn
 * CR into LF, and a note or file name containing "_x0041_" reads back as "A".
 */
export function escapeCellText(text: string): string {
  if (!NEEDS_ESCAPE.test(text)) return text;
  let result = '';
  for (let i = 0; i < text.length; i += 1) {
    const unit = text[i]!;
    const code = text.charCodeAt(i);
    if (code >= 0xd800 && code <= 0xdbff) {
      const next = text.charCodeAt(i + 1);
      const paired = next >= 0xdc00 && next <= 0xdfff;
      // A pair stays as it is unless it is a plane's last two code points (U+1FFFE, U+10FFFF…),
      // noncharacters the writer drops.
      if (paired && !((code & 0x3f) === 0x3f && next >= 0xdffe)) {
        result += unit + text[i + 1]!;
      } else if (paired) {
        result += escapedUnit(code) + escapedUnit(next);
      } else {
        result += escapedUnit(code);
        continue;
      }
      i += 1;
    } else if (code >= 0xdc00 && code <= 0xdfff) {
      result += escapedUnit(code);
    } else if (ESCAPED_ALONE.test(unit)) {
      result += escapedUnit(code);
    } else if (unit === '_' && UNDERSCORE_ESCAPE.test(text.slice(i + 1, i + 7))) {
      result += escapedUnit(code);
    } else {
      result += unit;
    }
  }
  return result;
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

/**
 * The writer leaves out cells whose text is empty; an empty note still gets its Note cell, as an
 * empty inline text cell placed right after the row's Seconds cell (column C).
 */
function emptyNoteCells(rows: readonly WorkbookRow[]): Feature<File | Blob | ArrayBuffer> {
  const emptyRowNumbers = rows.filter((row) => row.note === '').map((row) => row.index + 1);
  return {
    files: {
      transform: {
        'xl/worksheets/sheet{id}.xml': {
          transform: (content) => {
            let result = '';
            let cursor = 0;
            for (const rowNumber of emptyRowNumbers) {
              // Rows come in ascending order, so each search starts where the last one ended.
              const start = content.indexOf(`<c r="C${rowNumber}"`, cursor);
              const end = start < 0 ? -1 : content.indexOf('</c>', start);
              if (end < 0) throw new Error(`Missing Seconds cell in workbook row ${rowNumber}`);
              const after = end + '</c>'.length;
              result += content.slice(cursor, after);
              result += `<c r="D${rowNumber}" t="inlineStr"><is><t></t></is></c>`;
              cursor = after;
            }
            return result + content.slice(cursor);
          },
        },
      },
    },
  };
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
    { features: [emptyNoteCells(rows)] },
  ).toBlob();
}
