import type { Tone } from '../model/types';

/*
 * Kdenlive 22.12's default guide categories and the tones they stand for. Each tone is written
 * as the category whose default colour is nearest its swatch (distance in CIELAB, swatches of the
 * default theme); neutral, which has no colour, is written as category 0, Kdenlive's own default.
 * A category reads back as the tone written to it (the nearer one where two tones share it), and
 * the categories no tone is written to as the nearest tone.
 *
 *   category  Kdenlive colour     tones written to it   read back as
 *   0         #9b59b6 purple      neutral, violet       neutral
 *   1         #3daee9 blue        sky, ocean            ocean
 *   2         #1abc9c teal        -                     mint
 *   3         #1cdc9a green       mint                  mint
 *   4         #c9ce3b olive       lime                  lime
 *   5         #fdbc4b amber       sun                   sun
 *   6         #f39c1f orange      -                     sun
 *   7         #f47750 coral       coral                 coral
 *   8         #da4453 red         rose                  rose
 *
 * Neutral reads back from 0 rather than violet: every guide a Kdenlive user adds is category 0.
 */

export const KDENLIVE_CATEGORY_OF_TONE: Readonly<Record<Tone, number>> = {
  neutral: 0,
  sky: 1,
  mint: 3,
  sun: 5,
  rose: 8,
  violet: 0,
  coral: 7,
  lime: 4,
  ocean: 1,
};

export const TONE_OF_KDENLIVE_CATEGORY: readonly Tone[] = [
  'neutral',
  'ocean',
  'mint',
  'mint',
  'lime',
  'sun',
  'sun',
  'coral',
  'rose',
];
