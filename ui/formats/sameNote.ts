import { LINE_BREAK_MARK } from './oneLine';

/**
 * A note's words as every format keeps them: " · " marks read as line breaks, each line trimmed,
 * blank lines dropped, the rest joined by one space. Two notes with the same words are the same
 * note, whichever file they went through.
 */
function words(note: string): string {
  return note
    .split(LINE_BREAK_MARK)
    .join('\n')
    .split(/\r\n|[\r\n\u2028\u2029]/)
    .map((line) => line.trim())
    .filter((line) => line !== '')
    .join(' ');
}

/** True when two note texts are the same once each format's own line handling is set aside. */
export function sameNoteText(a: string, b: string): boolean {
  return words(a) === words(b);
}
