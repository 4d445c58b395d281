import { expect } from 'vitest';
import type { BoardFigures } from './boardBoxes';

/**
 * The board's rule, held alike in Chromium and in the desktop window: the measure saw the band
 * and some cards (a cue may show only its dot), the board had stopped changing, and no card lies
 * over another card or over the band, nor a cue dot on a card. A failure lists the largest
 * overlaps.
 */
export function expectClearBoard(figures: BoardFigures): void {
  expect(figures.band).not.toBeNull();
  expect(figures.cards).toBeGreaterThan(0);
  expect(
    {
      settled: figures.settled,
      cardOnCard: Math.round(figures.cardOnCard),
      cardOnBand: Math.round(figures.cardOnBand),
      dotsOnCards: figures.dotsOnCards,
    },
    `the largest overlaps:\n${figures.worst.join('\n')}`,
  ).toEqual({ settled: true, cardOnCard: 0, cardOnBand: 0, dotsOnCards: 0 });
}
