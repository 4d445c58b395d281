import { FileProblem } from './readLines';
import { readNotesFile, type NotesFileCues } from './readNotesFile';
import { RowProblem, readWorkbook } from './readWorkbook';
import type { TimecodeSettings } from './timecode';

/** The bytes every XLSX workbook (a zip archive) starts with. */
const ZIP_SIGNATURE = [0x50, 0x4b, 0x03, 0x04];

/**
 * Reads a chosen import file: an XLSX workbook by its zip signature, any other file as text by
 * `readNotesFile`. Fails with a sentence that names the file and the line or row.
 */
export async function readNotesBlob(
  file: Blob & { name: string },
  timecode: TimecodeSettings,
): Promise<NotesFileCues> {
  const buffer = await file.arrayBuffer();
  const bytes = new Uint8Array(buffer);
  if (!ZIP_SIGNATURE.every((byte, i) => bytes[i] === byte)) {
    return readNotesFile(file.name, bytes, timecode);
  }
  try {
    return { ...(await readWorkbook(buffer)), kind: 'xlsx', notices: [] };
  } catch (error) {
    if (error instanceof RowProblem) {
      throw new Error(`Row ${error.row} of ${file.name} (sheet ${error.sheet}) ${error.problem}.`, {
        cause: error,
      });
    }
    if (error instanceof FileProblem) {
      throw new Error(`${file.name} ${error.problem}.`, { cause: error });
    }
    throw error;
  }
}
