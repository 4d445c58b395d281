import { afterEach, describe, test } from 'vitest';
import type { Page } from 'playwright-core';
import { measureBoardInPage } from '../support/boardBoxes';
import { expectClearBoard } from '../support/clearBoard';
import { useServedPage } from '../support/pageFixture';
import { openRealisticBoard, realisticBoard } from '../support/realisticBoard';

const app = useServedPage();
let page: Page | undefined;

afterEach(async () => {
  await page?.close();
  page = undefined;
});

describe('a 60-note board keeps every card clear of the others and of the band', () => {
  const board = realisticBoard(60);

  test.each([
    { width: 1180, height: 720 },
    { width: 2560, height: 1440 },
  ])('at $width × $height', async (viewport) => {
    page = await app.newPage({ viewport });
    await openRealisticBoard(page, app.url, board);
    const figures = await measureBoardInPage(page, board.markers);
    expectClearBoard(figures);
  });
});
