import type { Marker } from '../model/types';
import { trimText } from '../lib/text';

/** Audacity reads a tab as the end of a field, so tabs and line breaks become spaces. */
export function audacityLabelText(note: string): string {
  return trimText(note).replace(/\r\n|[\r\n\u2028\u2029\t]/g, ' ');
}

/**
 * Audacity's label track as text, which Sonic Visualiser reads too: one point label per note,
 * "start TAB end TAB label" in seconds with six decimals, start equal to end. No notes give an
 * empty file, an empty label track.
 */
export function buildAudacityLabels(selection: readonly Marker[]): string {
  return selection
    .map((marker) => {
      const at = marker.time.toFixed(6);
      return `${at}\t${at}\t${audacityLabelText(marker.note)}\n`;
    })
    .join('');
}
