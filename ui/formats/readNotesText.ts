import { LineProblem, linesOf, plainNote, type ImportedCues, type ImportedNote } from './readLines';
import { EMPTY_NOTE_TEXT, ENTRY_LIKE, ESCAPED_EMPTY_NOTE } from './notesText';

/** "{n}. {m:ss.hh}  {note}". */
const NOTE_LINE = /^(\d+)\. (\d+):(\d{2})\.(\d{2}) {2}(.*)$/;

/** The note as written back to the note itself: the list writer's escapes undone. */
function unescapedNote(text: string): string {
  if (text === EMPTY_NOTE_TEXT) return '';
  return ESCAPED_EMPTY_NOTE.test(text) ? text.slice(1) : text;
}

/**
 * This app's text list: "Shotmark Notes", "Audio File: …", "Duration: …", an empty line, then
 * "{n}. {m:ss.hh}  {note}" per note; lines that do not start the next number continue the note
 * above, a continuation line that looks like an entry losing the one space the writer put in
 * front. "[empty note]" reads back empty. Lines end at CR LF, CR or LF.
 */
export function readNotesText(text: string): ImportedCues {
  const lines = linesOf(text);
  if (lines[0] !== 'Shotmark Notes') throw new LineProblem(1, 'is not "Shotmark Notes"');
  if (!lines[1]?.startsWith('Audio File: ')) {
    throw new LineProblem(2, 'is not the "Audio File:" line');
  }
  // A file name may hold a line break, so the duration line is the first one that looks like it.
  let i = 2;
  while (i < lines.length && !/^Duration: \d+:\d{2}\.\d{2}$/.test(lines[i]!)) i += 1;
  if (i >= lines.length) throw new LineProblem(3, 'is not the "Duration:" line');
  i += 1;
  if (i < lines.length && lines[i] !== '') throw new LineProblem(i + 1, 'is not empty');
  const notes: ImportedNote[] = [];
  for (i += 1; i < lines.length; i += 1) {
    const line = lines[i]!;
    const match = NOTE_LINE.exec(line);
    if (match && Number(match[1]) === notes.length + 1) {
      const seconds = Number(match[3]);
      if (seconds > 59) throw new LineProblem(i + 1, 'has seconds past 59');
      const time = Number(match[2]) * 60 + seconds + Number(match[4]) / 100;
      if (!Number.isFinite(time)) throw new LineProblem(i + 1, 'has a time too large to read');
      notes.push(plainNote(time, match[5]!));
    } else if (notes.length === 0) {
      throw new LineProblem(i + 1, 'is not a numbered note line such as "1. 0:04.25  Wide shot"');
    } else {
      const last = notes[notes.length - 1]!;
      last.note = `${last.note}\n${ENTRY_LIKE.test(line) && line.startsWith(' ') ? line.slice(1) : line}`;
    }
  }
  for (const note of notes) note.note = unescapedNote(note.note);
  return { notes, precision: 0.01 };
}
