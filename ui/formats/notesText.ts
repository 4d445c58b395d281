import type { Marker } from '../model/types';
import { formatClock } from '../lib/clock';
import { trimText } from '../lib/text';

/** What the text list writes for an empty note. */
export const EMPTY_NOTE_TEXT = '[empty note]';

/** A line that would read as the start of an entry: "{n}. {m:ss.hh}  ", after any spaces. */
export const ENTRY_LIKE = /^ *\d+\. \d+:\d{2}\.\d{2} {2}/;

/** A note that reads as the empty-note text after any number of backslashes. */
export const ESCAPED_EMPTY_NOTE = /^\\*\[empty note\]$/;

/**
 * A note's text as the list writes it, so that the reader gives it back: lines end with LF (a
 * CR or CR LF inside a note is a line end too); a continuation line that would read as the next
 * entry gets one more space in front; a note that reads "[empty note]" (after any backslashes)
 * gets one more backslash, since that text alone stands for an empty note.
 */
export function listNoteText(note: string): string {
  const trimmed = trimText(note);
  if (trimmed === '') return EMPTY_NOTE_TEXT;
  if (ESCAPED_EMPTY_NOTE.test(trimmed)) return `\\${trimmed}`;
  return trimmed
    .split(/\r\n|\r|\n/)
    .map((line, index) => (index > 0 && ENTRY_LIKE.test(line) ? ` ${line}` : line))
    .join('\n');
}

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
    lines.push(`${index + 1}. ${formatClock(marker.time)}  ${listNoteText(marker.note)}`);
  });
  return lines.map((line) => `${line}\n`).join('');
}
