import type { Marker } from '../model/types';
import { formatClock } from '../lib/clock';
import { trimText } from '../lib/text';

/**
 * The plain-text list: a four-line header, then "{n}. {clock}  {note}" per note. The note is only
 * trimmed, so its inner line breaks continue on unnumbered lines. Every line ends with one LF.
 */
export function buildNotesText(
  audioDuration: number,
  audioFileName: string,
  selection: readonly Marker[],
): string {
  const lines = [
    'Shotmark Notes',
    `Audio File: ${audioFileName}`,
    `Duration: ${formatClock(audioDuration)}`,
    '',
  ];
  selection.forEach((marker, index) => {
    const note = trimText(marker.note);
    lines.push(`${index + 1}. ${formatClock(marker.time)}  ${note === '' ? '[empty note]' : note}`);
  });
  return lines.map((line) => `${line}\n`).join('');
}
