import type { Theme, Tone } from '../controller/types';

/** A tone's colours in one theme. */
export interface ToneColors {
  border: string;
  glow: string;
  swatch: string;
}

// Placeholder palette until the full per-theme table lands.
export function toneColorsFor(theme: Theme, tone: Tone | undefined): ToneColors {
  void theme;
  void tone;
  return {
    border: 'rgba(255, 255, 255, 0.22)',
    glow: 'rgba(255, 255, 255, 0.12)',
    swatch: '#ffffff',
  };
}
