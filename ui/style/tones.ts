import { THEMES, TONES, type Theme, type Tone } from '../model/types';

/** A tone's colours in one theme, as style-sheet colour texts. */
export interface ToneColors {
  /** The card frame's 1 px border. */
  border: string;
  /** The ring in the card frame's shadow (3 px when selected). */
  glow: string;
  /** The swatch fill in the tone picker and the colour of the card's time. */
  swatch: string;
}

/** A coloured tone uses one colour for border and swatch, and that colour at low opacity as glow. */
function solid(hex: string, glow: string): ToneColors {
  return { border: hex, glow, swatch: hex };
}

/** The nine tones in each theme, in the order of the tone enumeration. */
export const TONE_PALETTE: Readonly<Record<Theme, Readonly<Record<Tone, ToneColors>>>> = {
  contrast: {
    neutral: {
      border: 'rgba(255, 255, 255, 0.22)',
      glow: 'rgba(255, 255, 255, 0.12)',
      swatch: '#ffffff',
    },
    sky: solid('#7dedff', 'rgba(125, 237, 255, 0.26)'),
    mint: solid('#6fffd2', 'rgba(111, 255, 210, 0.22)'),
    sun: solid('#ffd76f', 'rgba(255, 215, 111, 0.24)'),
    rose: solid('#ff9dc5', 'rgba(255, 157, 197, 0.24)'),
    violet: solid('#c6abff', 'rgba(198, 171, 255, 0.24)'),
    coral: solid('#ff9f86', 'rgba(255, 159, 134, 0.24)'),
    lime: solid('#b9ff6b', 'rgba(185, 255, 107, 0.22)'),
    ocean: solid('#72b8ff', 'rgba(114, 184, 255, 0.24)'),
  },
  future: {
    neutral: {
      border: 'rgba(151, 229, 255, 0.2)',
      glow: 'rgba(151, 229, 255, 0.12)',
      swatch: '#d9fbff',
    },
    sky: solid('#8ef4ff', 'rgba(142, 244, 255, 0.28)'),
    mint: solid('#84ffd6', 'rgba(132, 255, 214, 0.26)'),
    sun: solid('#ffd880', 'rgba(255, 216, 128, 0.24)'),
    rose: solid('#ff9fcb', 'rgba(255, 159, 203, 0.25)'),
    violet: solid('#bba7ff', 'rgba(187, 167, 255, 0.24)'),
    coral: solid('#ffab8e', 'rgba(255, 171, 142, 0.26)'),
    lime: solid('#c3ff77', 'rgba(195, 255, 119, 0.24)'),
    ocean: solid('#7ac7ff', 'rgba(122, 199, 255, 0.25)'),
  },
  dark: {
    neutral: {
      border: 'rgba(255, 255, 255, 0.18)',
      glow: 'rgba(255, 255, 255, 0.08)',
      swatch: '#e6ebff',
    },
    sky: solid('#93aeff', 'rgba(147, 174, 255, 0.24)'),
    mint: solid('#8ef1cf', 'rgba(142, 241, 207, 0.22)'),
    sun: solid('#ffcf7c', 'rgba(255, 207, 124, 0.22)'),
    rose: solid('#ff9ab6', 'rgba(255, 154, 182, 0.22)'),
    violet: solid('#c0b0ff', 'rgba(192, 176, 255, 0.22)'),
    coral: solid('#ffac92', 'rgba(255, 172, 146, 0.22)'),
    lime: solid('#bdf37a', 'rgba(189, 243, 122, 0.2)'),
    ocean: solid('#7fb3ff', 'rgba(127, 179, 255, 0.22)'),
  },
};

function isKnown<T extends string>(list: readonly T[], value: unknown): value is T {
  return typeof value === 'string' && (list as readonly string[]).includes(value);
}

/**
 * The colours of `tone` in `theme`. A missing tone reads as "neutral". A tone or theme outside
 * the enumerations can only come from a damaged stored draft; such a note is shown as "neutral"
 * (and an unknown theme as "contrast", the default theme) so the card stays readable.
 */
export function toneColorsFor(theme: Theme, tone: Tone | undefined): ToneColors {
  const palette = isKnown(THEMES, theme) ? TONE_PALETTE[theme] : TONE_PALETTE.contrast;
  return isKnown(TONES, tone) ? palette[tone] : palette.neutral;
}
