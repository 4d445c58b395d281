import { describe, expect, test } from 'vitest';
import { THEMES, TONES, type Theme, type Tone } from '../model/types';
import { TONE_PALETTE, toneColorsFor } from './tones';

describe('toneColorsFor', () => {
  test.each<[Theme, Tone, string, string, string]>([
    ['contrast', 'neutral', 'rgba(255, 255, 255, 0.22)', 'rgba(255, 255, 255, 0.12)', '#ffffff'],
    ['contrast', 'sky', '#7dedff', 'rgba(125, 237, 255, 0.26)', '#7dedff'],
    ['contrast', 'ocean', '#72b8ff', 'rgba(114, 184, 255, 0.24)', '#72b8ff'],
    ['future', 'neutral', 'rgba(151, 229, 255, 0.2)', 'rgba(151, 229, 255, 0.12)', '#d9fbff'],
    ['future', 'sky', '#8ef4ff', 'rgba(142, 244, 255, 0.28)', '#8ef4ff'],
    ['future', 'rose', '#ff9fcb', 'rgba(255, 159, 203, 0.25)', '#ff9fcb'],
    ['dark', 'neutral', 'rgba(255, 255, 255, 0.18)', 'rgba(255, 255, 255, 0.08)', '#e6ebff'],
    ['dark', 'sky', '#93aeff', 'rgba(147, 174, 255, 0.24)', '#93aeff'],
    ['dark', 'lime', '#bdf37a', 'rgba(189, 243, 122, 0.2)', '#bdf37a'],
  ])('%s / %s', (theme, tone, border, glow, swatch) => {
    expect(toneColorsFor(theme, tone)).toEqual({ border, glow, swatch });
  });

  test('every theme has all nine tones, coloured tones sharing border and swatch', () => {
    for (const theme of THEMES) {
      expect(Object.keys(TONE_PALETTE[theme])).toEqual([...TONES]);
      for (const tone of TONES.filter((t) => t !== 'neutral')) {
        const { border, swatch } = TONE_PALETTE[theme][tone];
        expect(border).toBe(swatch);
      }
    }
  });

  test('a missing or unknown tone reads as neutral in the current theme', () => {
    for (const theme of THEMES) {
      const neutral = TONE_PALETTE[theme].neutral;
      expect(toneColorsFor(theme, undefined)).toEqual(neutral);
      expect(toneColorsFor(theme, 'magenta' as Tone)).toEqual(neutral);
    }
  });

  test('an unknown theme falls back to the default contrast palette', () => {
    expect(toneColorsFor('sepia' as Theme, 'sky')).toEqual(TONE_PALETTE.contrast.sky);
  });
});
