import { noteLines } from './srtText';

/**
 * Between the lines of a note written on one line: editors show a marker's name on one line, and
 * a comment with line breaks overprints Kdenlive's ruler.
 */
export const LINE_BREAK_MARK = ' · ';

/** The note's non-empty lines, each trimmed, joined by " · ". */
export function oneLineNote(note: string): string {
  return noteLines(note).join(LINE_BREAK_MARK);
}

/** A name written on one line back as a note: each " · " a line break again. */
export function noteFromOneLine(text: string): string {
  return text.split(LINE_BREAK_MARK).join('\n');
}
