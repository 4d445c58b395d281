import writeXlsxFile from 'write-excel-file/browser';
import type { SheetData } from 'write-excel-file/browser';
import { describe, expect, it } from 'vitest';
import { cue } from '../testing/fixtures';
import { buildWorkbook } from './workbook';
import { readNotesBlob } from './readNotesBlob';

const AT_24 = { rate: '24', start: '01:00:00:00' } as const;

async function workbookFile(sheets: { name: string; data: SheetData }[]): Promise<File> {
  const blob = await writeXlsxFile(sheets.map((s) => ({ sheet: s.name, data: s.data }))).toBlob();
  return new File([blob], 'edited.xlsx');
}

const read = async (file: File) =>
  (await readNotesBlob(file, AT_24)).notes.map((n) => [Number(n.time.toFixed(3)), n.note]);

describe('reading a workbook back', () => {
  it("reads this app's own Cue Notes sheet, an edited note column included", async () => {
    const blob = await buildWorkbook('song.wav', [
      cue('a', 1.2346, { note: 'wide' }),
      cue('b', 65.5, { note: '' }),
    ]);
    expect(await read(new File([blob], 'song-shotmark-notes.xlsx'))).toEqual([
      [1.235, 'wide'],
      [65.5, ''],
    ]);
    expect(await read(new File([await buildWorkbook('song.wav', [])], 'empty.xlsx'))).toEqual([]);
  });

  it('reads any sheet whose header names a time and a note column, times written any way', async () => {
    const file = await workbookFile([
      { name: 'Cover', data: [['Shot list for the video']] },
      {
        name: 'Edit',
        data: [
          [],
          ['#', 'Start', 'Shot', 'Comment'],
          [1, '1:05.25', 'x', 'chorus'],
          [2, '0:01:05', 'x', 'verse'],
          [3, { value: 12.5, type: Number }, 'x', 'bridge'],
          [],
          [4, '7', 'x', null],
        ],
      },
    ]);
    expect(await read(file)).toEqual([
      [65.25, 'chorus'],
      [65, 'verse'],
      [12.5, 'bridge'],
      [7, ''],
    ]);
  });

  it.each([
    [
      [
        ['Time', 'Note'],
        ['1:75.00', 'x'],
      ],
      'Row 2 of edited.xlsx (sheet Sheet1) has minutes or seconds past 59.',
    ],
    [
      [
        ['Time', 'Note'],
        ['soon', 'x'],
      ],
      'Row 2 of edited.xlsx (sheet Sheet1) has no time',
    ],
    [
      [['When', 'What']],
      'edited.xlsx has no sheet whose header row names a time column and a note column.',
    ],
  ] as const)('refuses %j with a sentence naming the row', async (data, message) => {
    const file = await workbookFile([{ name: 'Sheet1', data: data as unknown as SheetData }]);
    await expect(readNotesBlob(file, AT_24)).rejects.toThrow(message);
  });
});
