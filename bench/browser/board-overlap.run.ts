// How readable a director's board is, measured from the boxes in the document: in Chromium at
// four window sizes, boards of 25, 60 and 120 notes of realistic texts over a 4-minute song,
// each opened fresh at its size as a restored draft. Printed per board: card-on-card overlap,
// card-on-band overlap (px², goal 0 for both), cue dots on a card, notes whose first line shows
// in full, cards in the document and how many of them are chips. Prints figures; asserts nothing.
import { test } from 'vitest';
import { measureBoardInPage, type BoardFigures } from '../../tests/e2e/support/boardBoxes';
import { useServedPage } from '../../tests/e2e/support/pageFixture';
import { openRealisticBoard, realisticBoard } from '../../tests/e2e/support/realisticBoard';

const SIZES = [
  { width: 1280, height: 720 },
  { width: 1600, height: 960 },
  { width: 1920, height: 1080 },
  { width: 2560, height: 1440 },
];
const NOTE_COUNTS = [25, 60, 120];

const served = useServedPage();

function row(cells: readonly string[], widths: readonly number[]): string {
  return cells
    .map((cell, i) => (i < 2 ? cell.padEnd(widths[i]!) : cell.padStart(widths[i]!)))
    .join('  ');
}

test('card overlaps and readable first lines on realistic boards', async () => {
  const results: { size: string; notes: number; figures: BoardFigures }[] = [];
  for (const size of SIZES) {
    for (const count of NOTE_COUNTS) {
      const board = realisticBoard(count);
      const page = await served.newPage({ viewport: size });
      await openRealisticBoard(page, served.url, board);
      const figures = await measureBoardInPage(page, board.markers);
      await page.close();
      results.push({ size: `${size.width} × ${size.height}`, notes: count, figures });
    }
  }
  const widths = [12, 6, 16, 16, 13, 18, 6, 6];
  const head = row(
    [
      'window',
      'notes',
      'card-on-card px²',
      'card-on-band px²',
      'dots on cards',
      'first line in full',
      'cards',
      'chips',
    ],
    widths,
  );
  const lines = results.map(
    ({ size, notes, figures: f }) =>
      row(
        [
          size,
          String(notes),
          String(Math.round(f.cardOnCard)),
          String(Math.round(f.cardOnBand)),
          String(f.dotsOnCards),
          `${f.firstLinesInFull} / ${f.notes}`,
          String(f.cards),
          String(f.chips),
        ],
        widths,
      ) + (f.settled ? '' : '  (still changing when measured)'),
  );
  const ways = results.map(
    ({ size, notes, figures: f }) =>
      `  ${size}, ${notes} notes: ${Object.entries(f.firstLineWays)
        .map(([way, n]) => `${way} ${n}`)
        .join(', ')}`,
  );
  process.stdout.write(
    `\nBoards in Chromium, measured from the document's boxes (goal: 0 px² for both overlaps):\n` +
      `${head}\n${lines.join('\n')}\n` +
      `How each card shows its note's first line:\n${ways.join('\n')}\n`,
  );
});
