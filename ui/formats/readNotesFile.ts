import { readAudacityLabels } from './readAudacityLabels';
import { readChapters } from './readChapters';
import { readKdenliveGuides } from './readKdenliveGuides';
import { LineProblem, type ImportedCues } from './readLines';
import { readNotesText } from './readNotesText';
import { readResolveEdl } from './readResolveEdl';
import { readSrt } from './readSrt';
import { readWebVtt } from './readWebVtt';
import type { TimecodeSettings } from './timecode';

/** The kinds of file the import reads, told apart by their content. */
export type NotesFileKind =
  'empty' | 'srt' | 'vtt' | 'labels' | 'notes-text' | 'resolve' | 'chapters' | 'kdenlive';

/** The import files the chooser offers; the content decides how each is read. */
export const IMPORT_FILE_TYPES = '.srt,.vtt,.txt,.edl,.json';

/** Recognises a file by its first line that is not blank (and by its first character for JSON). */
export function notesFileKind(text: string): NotesFileKind | null {
  const trimmed = text.trim();
  if (trimmed === '') return 'empty';
  const first = trimmed.split(/\r\n|\r|\n/, 1)[0]!.trimEnd();
  if (/^WEBVTT(?:[ \t]|$)/.test(first)) return 'vtt';
  if (first === ';FFMETADATA1') return 'chapters';
  if (first === 'Shotmark Notes') return 'notes-text';
  if (first.startsWith('[') || first.startsWith('{')) return 'kdenlive';
  if (/^(?:TITLE|FCM):/i.test(first) || /^\d+\s+\S+\s+\S+\s+\S+.*\d{2}:\d{2}:\d{2}/.test(first)) {
    return 'resolve';
  }
  if (/^\d+$/.test(first)) return 'srt';
  if (/^[-+]?[\d.,]+(?:[eE][-+]?\d+)?\t/.test(first)) return 'labels';
  return null;
}

/** The line of the text where its first non-blank line is, counted from 1. */
function firstContentLine(text: string): number {
  return /^\s*/.exec(text)![0].split(/\r\n|\r|\n/).length;
}

/**
 * Reads an import file into cues, recognising its kind by content: SubRip, WebVTT, Audacity
 * labels, this app's text list, a Resolve marker EDL, ffmpeg chapters or Kdenlive guides. A
 * byte-order mark is skipped. A file that is none of them, or breaks its kind's rules, fails with
 * a sentence that names the line: "Line 14 of notes.srt is not a cue time line."
 */
export function readNotesFile(
  fileName: string,
  text: string,
  timecode: TimecodeSettings,
): ImportedCues & { kind: NotesFileKind } {
  const content = text.startsWith('\ufeff') ? text.slice(1) : text;
  const kind = notesFileKind(content);
  try {
    switch (kind) {
      case 'empty':
        return { kind, notes: [], precision: 0 };
      case 'srt':
        return { kind, ...readSrt(content) };
      case 'vtt':
        return { kind, ...readWebVtt(content) };
      case 'labels':
        return { kind, ...readAudacityLabels(content) };
      case 'notes-text':
        return { kind, ...readNotesText(content) };
      case 'resolve':
        return { kind, ...readResolveEdl(content, timecode) };
      case 'chapters':
        return { kind, ...readChapters(content) };
      case 'kdenlive':
        return { kind, ...readKdenliveGuides(content, timecode) };
      case null:
        throw new LineProblem(
          firstContentLine(content),
          'does not begin any file Shotmark imports (SRT, WebVTT, Audacity labels, a Shotmark text list, a Resolve EDL, ffmpeg chapters or Kdenlive guides)',
        );
    }
  } catch (error) {
    if (error instanceof LineProblem) {
      throw new Error(`Line ${error.line} of ${fileName} ${error.problem}.`, { cause: error });
    }
    throw error;
  }
}
