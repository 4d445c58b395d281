import { LineProblem, plainNote, type ImportedCues, type ImportedNote } from './readLines';

/** "{n}. {m:ss.hh}  {note}"; the note may hold a CR, which "." would not match without the s flag. */
const NOTE_LINE = /^(\d+)\. (\d+):(\d{2})\.(\d{2}) {2}(.*)$/s;

/**
 * This app's text list: "Shotmark Notes", "Audio File: …", "Duration: …", an empty line, then
 * "{n}. {m:ss.hh}  {note}" per note; lines that do not start the next number continue the note
 * above. "[empty note]" reads back empty. Lines are split at LF only, since a note may hold a
 * CR; a CR just before a line's LF is dropped.
 */
export function readNotesText(text: string): ImportedCues {
  const lines = text.split('\n').map((line) => line.replace(/\r$/, ''));
  if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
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
      const time = Number(match[2]) * 60 + Number(match[3]) + Number(match[4]) / 100;
      notes.push(plainNote(time, match[5]!));
    } else if (notes.length === 0) {
      throw new LineProblem(i + 1, 'is not a numbered note line such as "1. 0:04.25  Wide shot"');
    } else {
      const last = notes[notes.length - 1]!;
      last.note = `${last.note}\n${line}`;
    }
  }
  for (const note of notes) if (note.note === '[empty note]') note.note = '';
  return { notes, precision: 0.01 };
}
