import type { Feature } from 'write-excel-file/browser';

/**
 * The writer leaves out cells whose text is empty; an empty note still gets its Note cell, as an
 * empty inline text cell placed right after the row's Seconds cell (column C). A patch of the
 * writer's sheet XML: `writerPins.test.ts` fails when an upgrade changes what it relies on.
 * `emptyRowNumbers`: sheet row numbers (the header is row 1), ascending.
 */
export function emptyNoteCells(
  emptyRowNumbers: readonly number[],
): Feature<File | Blob | ArrayBuffer> {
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
