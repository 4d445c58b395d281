import { trimText } from '../lib/text';
import { audacityLabelText } from './audacityLabels';
import { srtPlainText } from './cueText';
import { noteFromOneLine, oneLineNote } from './oneLine';
import type { NotesFileKind } from './readNotesFile';
import { resolveMarkerName } from './resolveEdl';
import { noteLines } from './srtText';

/**
 * What a note's text becomes once written to a file of this kind and read back: the lines the
 * subtitle files keep, the one line of a label, a marker's name, the first line of a lyric.
 * An import compares a board's notes with a file's cues this way, so that a board's own export
 * is known for what it is.
 */
export function carriedNoteText(kind: NotesFileKind, note: string): string {
  switch (kind) {
    case 'srt':
      return srtPlainText(noteLines(note).join('\n'));
    case 'vtt':
      return noteLines(note).join('\n');
    case 'labels':
      return audacityLabelText(note);
    case 'resolve':
      return noteFromOneLine(resolveMarkerName(note));
    case 'kdenlive':
      return noteFromOneLine(oneLineNote(note));
    case 'lrc':
      return noteLines(note)[0] ?? '';
    case 'notes-text':
      return trimText(note).replace(/\r\n?/g, '\n');
    default:
      return trimText(note);
  }
}
