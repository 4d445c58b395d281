import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchBrowser } from '../support/browser';
import {
  boardFigures,
  noteProbes,
  readBoardExpression,
  type BoardReading,
} from '../support/boardBoxes';

/**
 * The board measure on hand-made pages of the work area's elements: what it counts as an
 * overlap, and when it says a note's first line shows in full.
 */

let browser: Browser;
let page: Page;

beforeAll(async () => {
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1000, height: 600 } });
});

afterAll(async () => {
  await browser.close();
});

const STYLE = `
  body { margin: 0; font: 16px/1.35 sans-serif; }
  .workspace { position: absolute; left: 0; top: 0; width: 1000px; height: 600px; overflow: hidden; }
  .workspace__svg { position: absolute; inset: 0; width: 1000px; height: 600px; }
  .marker-callout { position: absolute; }
  .marker-callout__frame { height: 100%; box-sizing: border-box; padding: 8px; border: 1px solid #888;
    background: #fff; display: flex; flex-direction: column; }
  .marker-callout__preview { flex: 1; min-height: 0; overflow: auto; white-space: pre-wrap; }
  .marker-anchor { position: absolute; width: 16px; height: 16px; margin: -8px 0 0 -8px;
    border-radius: 50%; background: #000; z-index: 6; }
`;

interface CardSpec {
  left: number;
  top: number;
  width: number;
  height: number;
  time: string;
  text: string;
  chip?: boolean;
  previewStyle?: string;
}

function cardHtml(c: CardSpec): string {
  return `<div class="marker-callout${c.chip === true ? ' is-chip' : ''}"
      style="left:${c.left}px;top:${c.top}px;width:${c.width}px;height:${c.height}px">
    <div class="marker-callout__frame">
      <button class="marker-callout__time">${c.time}</button>
      <div class="marker-callout__preview" style="${c.previewStyle ?? ''}">${c.text}</div>
    </div>
  </div>`;
}

/** A work area with a band 100 px high from y 250, and the cards and dots given. */
async function showBoard(cards: CardSpec[], dots: { x: number; y: number }[] = []) {
  await page.setContent(`<style>${STYLE}</style>
    <div class="workspace">
      <svg class="workspace__svg" viewBox="0 0 1000 600" preserveAspectRatio="none">
        <rect x="0" y="250" width="1000" height="100" rx="50" ry="50" />
      </svg>
      ${cards.map(cardHtml).join('')}
      ${dots.map((d) => `<button class="marker-anchor" style="left:${d.x}px;top:${d.y}px"></button>`).join('')}
    </div>`);
}

const read = (notes: { id: string; time: number; note: string }[]) =>
  page.evaluate<BoardReading>(readBoardExpression(noteProbes(notes)));

describe('overlaps', () => {
  test('sums card over card and card over band, counts dots on frames and chips', async () => {
    await showBoard(
      [
        { left: 10, top: 10, width: 200, height: 100, time: '0:01.00', text: 'A' },
        // 20 × 30 px over the first card.
        { left: 190, top: 80, width: 100, height: 60, time: '0:02.00', text: 'B', chip: true },
        // 40 px into the band, which starts at 250.
        { left: 400, top: 160, width: 100, height: 130, time: '0:03.00', text: 'C' },
        // Touching the first card's right edge, 0.3 px into it: a rounding sliver, no overlap.
        { left: 209.7, top: 10, width: 80, height: 65, time: '0:04.00', text: 'D' },
      ],
      [
        { x: 450, y: 200 },
        // Beside a card's corner, its round shape clear of the frame.
        { x: 506, y: 154 },
      ],
    );
    const notes = ['A', 'B', 'C', 'D'].map((note, i) => ({ id: note, time: i + 1, note }));
    const figures = boardFigures(await read(notes), notes.length);
    expect(figures).toMatchObject({
      cardOnCard: 20 * 30,
      cardOnBand: 100 * 40,
      dotsOnCards: 1,
      cards: 4,
      chips: 1,
      firstLinesInFull: 4,
      band: { left: 0, top: 250, right: 1000, bottom: 350 },
    });
  });
});

const CLAMP = (lines: number) =>
  `display: -webkit-box; -webkit-box-orient: vertical; -webkit-line-clamp: ${lines}; overflow: hidden; flex: none`;

describe('first lines in full', () => {
  const base = { left: 20, top: 20, width: 240, height: 120, time: '0:01.00' };
  test.each([
    {
      name: 'a two-line note whose lines both fit',
      note: 'Bridge\neveryone freezes mid-jump',
      card: { text: 'Bridge\neveryone freezes mid-jump' },
      way: 'full',
    },
    {
      name: 'a first line that wraps, with spaces hanging at its soft breaks',
      note: 'Slow dolly in on the bassist with smoke and lights behind him',
      // At this width a space at a break reaches about 5 px past the text's box.
      card: { text: 'Slow dolly in on the bassist with smoke and lights behind him', width: 236 },
      way: 'full',
    },
    {
      name: 'white space that the card shows differently',
      note: '  Macro shots   of guitar strings \n\nkeep it shallow',
      card: { text: 'Macro shots of guitar strings\nkeep it shallow' },
      way: 'full',
    },
    {
      name: 'an ellipsis on one line',
      note: 'Handheld run through the corridor, lens flares',
      card: {
        text: 'Handheld run through the corridor, lens flares',
        previewStyle: 'white-space: nowrap; overflow: hidden; text-overflow: ellipsis',
      },
      way: 'clipped',
    },
    {
      name: 'a first line longer than the card is high',
      note: 'Prompt: neon-lit alley at night, rain on chrome, 35mm anamorphic, teal and orange grade',
      card: {
        text: 'Prompt: neon-lit alley at night, rain on chrome, 35mm anamorphic, teal and orange grade',
        height: 70,
      },
      way: 'clipped',
    },
    {
      name: 'a line clamp that leaves room for its ellipsis after the first line',
      note: 'Crowd from the stage, backlit, arms up high\nthen cut to black',
      card: {
        text: 'Crowd from the stage, backlit, arms up high\nthen cut to black',
        previewStyle: CLAMP(2),
      },
      way: 'full',
    },
    {
      // The first line fills the one line shown, so the ellipsis takes the place of its end.
      name: 'a line clamp whose ellipsis falls on the first line',
      note: 'Crowd from the stage,\nthen cut to black',
      card: {
        text: 'Crowd from the stage,\nthen cut to black',
        width: 200,
        previewStyle: CLAMP(1),
      },
      way: 'clipped',
    },
    {
      name: 'a chip that shows a short label',
      note: 'Drone rise over the parking lot',
      card: { text: 'Dro...', chip: true, height: 60 },
      way: 'not in text',
    },
    {
      name: 'a card without text',
      note: 'Title',
      card: { text: '', time: '' },
      way: 'not in text',
    },
  ])('$name: $way', async ({ note, card, way }) => {
    await showBoard([{ ...base, ...card }]);
    const reading = await read([{ id: 'n', time: 1, note }]);
    expect(reading.cards.map((c) => c.firstLine)).toEqual([way]);
  });

  test('a first line under a later card, or under a dot, is not shown in full', async () => {
    const notes = [
      { id: 'a', time: 1, note: 'Close-up on the singer’s hands' },
      { id: 'b', time: 2, note: 'Whip pan to the drummer' },
      { id: 'c', time: 3, note: 'Overhead of the band' },
    ];
    await showBoard(
      [
        { ...base, text: notes[0]!.note },
        // Over the right end of the first card's text.
        { ...base, left: 200, top: 40, time: '0:02.00', text: notes[1]!.note },
        { ...base, left: 600, top: 20, time: '0:03.00', text: notes[2]!.note },
      ],
      [{ x: 640, y: 60 }],
    );
    const reading = await read(notes);
    expect(reading.cards.map((c) => c.firstLine)).toEqual(['under a card', 'full', 'under a dot']);
    expect(boardFigures(reading, notes.length).firstLinesInFull).toBe(1);
  });
});
