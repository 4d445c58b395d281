import { execFile } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterEach, describe, expect, it } from 'vitest';
import {
  SCENE_FILE_NAME,
  SELECTED_NOTE_ID,
  seedStoryboardDraft,
} from '../../../scripts/storyboard-scene.mjs';
import { stopAll } from './support/app-process';
import { readGlyph, type GlyphReading } from './support/glyph-shape';
import { quitApp, reloadPage, startApp, waitForPage } from './support/launch';
import { REPO_ROOT } from './support/paths';
import { makeProfile } from './support/profile';
import { READ_STORED_DRAFT, SAVED_IN_PAGE_FORM, STORE_OPEN_BOARD } from './support/stored-draft';
import { readRgb, shootWindow, type RgbImage } from './support/window-shot';
import { windowGeometry } from './support/x11';

/**
 * Japanese and emoji in a note, in the real window: a desktop has fonts for them (the set-up
 * installs Noto CJK and Noto Color Emoji), and without those the engine draws each as an empty
 * box. The clapper board is grey even in colour, so a rainbow shows that emoji come from a
 * colour font. The note ends in a private-use character that no font has, so every run also
 * shows that the check tells a box when it sees one. Pictures go to test-output/host/.
 */
const SHOTS_DIR = join(REPO_ROOT, 'test-output', 'host');
const NO_FONT_HAS = '\u{10FFFD}';
const NOTE = `日本 🎬🌈 ${NO_FONT_HAS}`;
const NOTE_ID = 'scene-02';

/** Page script: puts NOTE as the text of one note of the stored draft. */
const REWRITE_NOTE = `
  const draft = ${READ_STORED_DRAFT};
  const board = {
    ...draft,
    markers: draft.markers.map((marker) =>
      marker.id === ${JSON.stringify(NOTE_ID)} ? { ...marker, note: ${JSON.stringify(NOTE)} } : marker,
    ),
  };
  ${STORE_OPEN_BOARD}
  return true;`;

interface CharBox {
  char: string;
  left: number;
  right: number;
  top: number;
  bottom: number;
}

/**
 * Page script: where each character of the note's card text is (viewport pixels). A character
 * reaches to where the next one begins, so neighbouring boxes never share a pixel column.
 */
const CHAR_BOXES = `
  const preview = [...document.querySelectorAll('.marker-callout__preview')].find(
    (element) => element.textContent === ${JSON.stringify(NOTE)},
  );
  if (!preview) return null;
  const text = preview.firstChild;
  const boxes = [];
  let offset = 0;
  for (const char of text.data) {
    const range = document.createRange();
    range.setStart(text, offset);
    range.setEnd(text, offset + char.length);
    const rect = range.getBoundingClientRect();
    boxes.push({ char, left: rect.left, right: rect.right, top: rect.top, bottom: rect.bottom });
    offset += char.length;
  }
  boxes.forEach((box, i) => { if (i + 1 < boxes.length) box.right = boxes[i + 1].left; });
  return boxes.filter((box) => box.char.trim() !== '');`;

/** Pixel columns and rows whose centres lie inside a box. */
const pixelSpan = (from: number, to: number): [number, number] => [
  Math.ceil(from - 0.5),
  Math.ceil(to - 0.5),
];

/** A grey picture from rows of digits (0 = the card's fill, 9 = the text's colour). */
function greyImage(rows: string[]): RgbImage {
  const width = rows[0]!.length;
  const data = Buffer.from(
    rows.flatMap((row) => [...row].flatMap((d) => Array(3).fill(Number(d) * 28))),
  );
  return { width, height: rows.length, data };
}

const whole = (image: RgbImage) => ({ left: 0, top: 0, right: image.width, bottom: image.height });

afterEach(stopAll);

describe('reading a character off the screen', () => {
  // Cells as the engine drew them: its boxes sit off-centre in their cells, so the side of a
  // box reaches into the next cell when two are adjacent (日本 with no CJK font).
  const cases: [string, string[], string][] = [
    [
      'a lone box',
      [
        '0000000000',
        '0599999998',
        '0580000058',
        '0580000058',
        '0580000058',
        '0580000058',
        '0599999997',
        '0000000000',
      ],
      'box',
    ],
    [
      'a box with its left neighbour reaching in',
      ['659999999', '658000005', '658000005', '658000005', '658000005', '658000005', '659999999'],
      'box',
    ],
    [
      'a box cut by the next cell',
      ['079999999', '076000007', '076000007', '076000007', '076000007', '076000007', '069999999'],
      'box',
    ],
    [
      '日 from a CJK font',
      [
        '000899999999970',
        '000874444445870',
        '000870000000870',
        '000870000000870',
        '000899999999970',
        '000874444444870',
        '000870000000870',
        '000870000000870',
        '000899999999970',
        '000650000000550',
      ],
      'glyph',
    ],
    [
      'a filled square',
      ['00000000', '00999900', '00999900', '00999900', '00999900', '00000000'],
      'glyph',
    ],
    ['nothing drawn', ['0000', '0100', '0000'], 'blank'],
  ];
  it.each(cases)('%s', (_, rows, shape) => {
    const image = greyImage(rows);
    expect(readGlyph(image, whole(image)).shape).toBe(shape);
  });
});

describe('fonts in the real host window', () => {
  it('a note with Japanese and an emoji draws glyphs, not empty boxes', async () => {
    mkdirSync(SHOTS_DIR, { recursive: true });
    const running = await startApp(makeProfile('fonts'));
    const options = { theme: 'contrast', fileName: SCENE_FILE_NAME, selectedId: SELECTED_NOTE_ID };
    await running.channel.run(
      `await (${seedStoryboardDraft.toString()})(${JSON.stringify(options)}); return true;`,
    );
    // The page restores the scene and saves it again once (in its own form); the note is
    // rewritten only after that save, so no save of the page's can overwrite it.
    await reloadPage(running);
    await waitForPage(running, SAVED_IN_PAGE_FORM, 20_000);
    await running.channel.run(REWRITE_NOTE);
    await reloadPage(running);
    const boxes = await waitForPage<CharBox[]>(running, CHAR_BOXES, 20_000);

    const path = join(SHOTS_DIR, 'fonts-in-a-note.png');
    await shootWindow(running, path);
    const image = await readRgb(path);
    const window = await windowGeometry(running.windowId);
    const pageTop = window.height - running.loaded.innerHeight;
    const readings: Record<string, GlyphReading> = {};
    for (const box of boxes) {
      const [left, right] = pixelSpan(box.left, box.right);
      const [top, bottom] = pixelSpan(box.top + pageTop, box.bottom + pageTop);
      readings[box.char] = readGlyph(image, { left, right, top, bottom });
    }
    // A close-up of the line for a person to look at.
    const line = boxes.map((box) => pixelSpan(box.left, box.right));
    const [top, bottom] = pixelSpan(boxes[0]!.top + pageTop, boxes[0]!.bottom + pageTop);
    await promisify(execFile)('convert', [
      path,
      '-crop',
      `${line.at(-1)![1] - line[0]![0] + 16}x${bottom - top + 8}+${line[0]![0] - 8}+${top - 4}`,
      '+repage',
      '-scale',
      '800%',
      join(SHOTS_DIR, 'fonts-in-a-note-close-up.png'),
    ]);

    const shapes = Object.fromEntries(
      Object.entries(readings).map(([char, reading]) => [char, reading.shape]),
    );
    expect(shapes).toEqual({
      日: 'glyph',
      本: 'glyph',
      '🎬': 'glyph',
      '🌈': 'glyph',
      [NO_FONT_HAS]: 'box',
    });
    // The card's text is grey on grey: coloured pixels come from the emoji font alone.
    expect(readings['日']!.colouredPixels).toBe(0);
    expect(readings['🌈']!.colouredPixels).toBeGreaterThan(20);
    expect(await quitApp(running)).toBe(0);
  });
});
