import { expect, test } from 'vitest';
import { REVEAL_SHARE, SMALL_BOARD, SMALL_BOARD_SHARE, cuesToShow } from './revealPace';

test.each([
  ['a board of a thousand notes comes in shares of 500', 0, 1000, SMALL_BOARD_SHARE],
  ['its last part comes whole', 500, 1000, 1000],
  ['a board of ten thousand comes in smaller shares', 0, 10_000, REVEAL_SHARE],
  ['just past the small board, the smaller shares', 0, SMALL_BOARD + 1, REVEAL_SHARE],
  ['a few notes come at once', 0, 40, 40],
])('%s', (_, shown, total, next) => {
  expect(cuesToShow(shown, total)).toBe(next);
});
