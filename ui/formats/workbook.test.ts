import { strFromU8, unzipSync } from 'fflate';
import readExcelFile from 'read-excel-file/node';
import { describe, expect, it } from 'vitest';
import { selectConfirmedNotes } from './selection';
import { note } from '../testing/fixtures';
import { buildWorkbook, CELL_TEXT_TOO_LONG, roundToThousandths } from './workbook';

async function workbookBytes(fileName: string, markers: ReturnType<typeof note>[]) {
  const blob = await buildWorkbook(fileName, selectConfirmedNotes(markers));
  return new Uint8Array(await blob.arrayBuffer());
}

/** Every cell of the first sheet as reference → {kind, raw}, parsed straight from the XML. */
function rawCells(bytes: Uint8Array): Map<string, { kind: string; xml: string }> {
  const files = unzipSync(bytes);
  const sheet = strFromU8(files['xl/worksheets/sheet1.xml']!);
  const cells = new Map<string, { kind: string; xml: string }>();
  for (const match of sheet.matchAll(/<c r="([A-Z]+\d+)"([^>]*?)(?:\/>|>(.*?)<\/c>)/g)) {
    const kind = /t="([^"]+)"/.exec(match[2] ?? '')?.[1] ?? 'n';
    cells.set(match[1]!, { kind, xml: match[3] ?? '' });
  }
  return cells;
}

describe('workbook export', () => {
  it('writes one sheet "Cue Notes" with the header and one typed row per confirmed note', async () => {
    const bytes = await workbookBytes('song.mp3', [
      note(12.5, 'later'),
      note(1.2346, '  opening shot \n close-up  '),
      note(3, 'draft', true),
      note(1.2346, '   '),
    ]);
    const sheets = await readExcelFile(Buffer.from(bytes), { trim: false });
    expect(sheets.map((s) => s.sheet)).toEqual(['Cue Notes']);
    expect(sheets[0]!.data).toEqual([
      ['Index', 'Timestamp', 'Seconds', 'Note', 'Audio'],
      [1, '0:01.23', 1.235, 'opening shot \n close-up', 'song.mp3'],
      [2, '0:01.23', 1.235, null, 'song.mp3'],
      [3, '0:12.50', 12.5, 'later', 'song.mp3'],
    ]);

    const cells = rawCells(bytes);
    const kinds = ['A', 'B', 'C', 'D', 'E'].map((col) => cells.get(`${col}2`)?.kind);
    expect(kinds).toEqual(['n', 's', 'n', 's', 's']);
    // The empty note still has its Note cell, as empty text.
    expect(cells.get('D3')).toEqual({ kind: 'inlineStr', xml: '<is><t></t></is>' });
    expect(cells.size).toBe(20);
  });

  it('has no cells at all, not even the header, without confirmed notes', async () => {
    const bytes = await workbookBytes('song.mp3', [note(1, 'draft', true)]);
    const files = unzipSync(bytes);
    const sheet = strFromU8(files['xl/worksheets/sheet1.xml']!);
    expect(sheet).toContain('<sheetData/>');
    expect(sheet).not.toContain('<c ');
    expect(sheet).not.toMatch(/<dimension ref="(?!A1")/);
    const sheets = await readExcelFile(Buffer.from(bytes));
    expect(sheets.map((s) => s.sheet)).toEqual(['Cue Notes']);
    expect(sheets[0]!.data).toEqual([]);
  });

  it('adds no styles, widths, frozen panes or properties of its own', async () => {
    const files = unzipSync(await workbookBytes('song.mp3', [note(1, 'a'), note(2, '')]));
    const sheet = strFromU8(files['xl/worksheets/sheet1.xml']!);
    expect(sheet).not.toMatch(/ s="|<cols>|<pane |<sheetViews>/);
    expect(Object.keys(files).filter((name) => name.startsWith('docProps/'))).toEqual([]);
  });

  it('keeps markup and astral characters in text cells', async () => {
    const text = '<b>&"quote"</b> 🎬 -->';
    const sheets = await readExcelFile(
      Buffer.from(await workbookBytes('a&b.mp3', [note(1, text)])),
    );
    expect(sheets[0]!.data[1]).toEqual([1, '0:01.00', 1, text, 'a&b.mp3']);
  });

  it.each([
    ['control characters', 'bell\u0007 nul\u0000 esc\u001b del\u007f c1\u0085\u0090'],
    ['text that looks like an escape', '_x0041_ and _x005F_ and _x00e9__x0042_'],
    ['U+FFFD and noncharacters', '\uFFFD \uFFFE \uFDD0 \u{1FFFE} \u{10FFFF}'],
    ['unpaired surrogates', 'high \uD83C alone, low \uDFAC alone, \uDFAC\uD83C reversed'],
  ])('reads back %s exactly, in the note and the file name', async (_, text) => {
    const sheets = await readExcelFile(
      Buffer.from(await workbookBytes(`clip ${text}.mp3`, [note(1, `a ${text} z`)])),
    );
    expect(sheets[0]!.data[1]![3]).toBe(`a ${text} z`);
    expect(sheets[0]!.data[1]![4]).toBe(`clip ${text}.mp3`);
  });

  it('spells CR as an escape, since XML readers would turn a literal CR into LF', async () => {
    const files = unzipSync(await workbookBytes('s.mp3', [note(1, 'one\rtwo')]));
    const strings = strFromU8(files['xl/sharedStrings.xml']!);
    expect(strings).toContain('one_x000D_two');
    expect(strings).not.toContain('\r');
  });

  it('accepts 32767 code units in a cell and refuses 32768', async () => {
    const longest = '🎬'.repeat(16383) + 'x'; // 32767 UTF-16 code units
    const sheets = await readExcelFile(
      Buffer.from(await workbookBytes('s.mp3', [note(1, longest)])),
    );
    expect(sheets[0]!.data[1]![3]).toBe(longest);

    await expect(workbookBytes('s.mp3', [note(1, `${longest}y`)])).rejects.toThrow(
      CELL_TEXT_TOO_LONG,
    );
    await expect(workbookBytes('x'.repeat(32768), [note(1, 'a')])).rejects.toThrow(
      'Text length must not exceed 32767 characters',
    );
  });

  it('rounds seconds to thousandths with ties going up', () => {
    expect([1.2346, 1.2344, 2.0625, 0, 59.9995].map(roundToThousandths)).toEqual([
      1.235, 1.234, 2.063, 0, 60,
    ]);
  });
});
