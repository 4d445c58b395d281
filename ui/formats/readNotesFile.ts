import { decodeText } from './decodeText';
import { readAudacityLabels } from './readAudacityLabels';
import { readChapters } from './readChapters';
import { readKdenliveGuides } from './readKdenliveGuides';
import { FileProblem, LineProblem, isDigits, type ImportedCues } from './readLines';
import { readLrc, startsWithLrcTag } from './readLrc';
import { readNotesText } from './readNotesText';
import { readResolveEdl } from './readResolveEdl';
import { readSrt, srtTiming } from './readSrt';
import { readWebVtt } from './readWebVtt';
import { frameRate, parseTimecode, type TimecodeSettings } from './timecode';

/** The kinds of file the import reads, told apart by their content. */
export type NotesFileKind =
  | 'empty'
  | 'srt'
  | 'vtt'
  | 'labels'
  | 'notes-text'
  | 'resolve'
  | 'chapters'
  | 'kdenlive'
  | 'lrc'
  | 'xlsx';

/** The import files the chooser offers; the content decides how each is read. */
export const IMPORT_FILE_TYPES = '.srt,.vtt,.txt,.edl,.json,.lrc,.xlsx';

/** What an import file gave: its cues, and the sentences the status adds about how it was read. */
export interface NotesFileCues extends ImportedCues {
  kind: NotesFileKind;
  /** Sentences about the reading: an encoding guessed, cues the format's rules dropped. */
  notices: string[];
  /** For frame-based files, the rate and start the frames were counted at ("at 24 fps from …"). */
  framing?: string;
}

/** " at 24 fps from 01:00:00:00": how a frame-based file's frames were counted. */
export function framingText(timecode: TimecodeSettings, start = timecode.start): string {
  return `at ${frameRate(timecode.rate).label} from ${start}`;
}

const LABEL_TIME = /^[-+]?(?:\d+(?:[.,]\d*)?|[.,]\d+)(?:[eE][-+]?\d+)?$/;

/** An EDL's first line: TITLE: or FCM:, or an event (a number, then words, then timecodes). */
function isEdlStart(line: string): boolean {
  if (/^(?:TITLE|FCM):/i.test(line)) return true;
  const words = line.trim().split(/\s+/);
  return (
    words.length >= 8 && isDigits(words[0]!) && parseTimecode(words[words.length - 1]!) !== null
  );
}

/** Recognises a file by its first line that is not blank (and by its first character for JSON). */
export function notesFileKind(text: string): NotesFileKind | null {
  const start = firstContentIndex(text);
  if (start >= text.length) return 'empty';
  const lineEnd = text.slice(start).search(/\r|\n/);
  const first = (lineEnd < 0 ? text.slice(start) : text.slice(start, start + lineEnd)).trimEnd();
  if (first.startsWith('WEBVTT')) return 'vtt';
  if (first === ';FFMETADATA1') return 'chapters';
  if (first === 'Shotmark Notes') return 'notes-text';
  if (startsWithLrcTag(first)) return 'lrc';
  if (first.startsWith('[') || first.startsWith('{')) return 'kdenlive';
  if (isEdlStart(first)) return 'resolve';
  if (isDigits(first.trim()) || srtTiming(first)) return 'srt';
  const tab = first.indexOf('\t');
  if (tab > 0 && LABEL_TIME.test(first.slice(0, tab).trim())) return 'labels';
  return null;
}

/** Where the first line that is not blank starts. */
function firstContentIndex(text: string): number {
  let lineStart = 0;
  for (let i = 0; i < text.length; i += 1) {
    const char = text[i]!;
    if (char === '\n' || char === '\r') lineStart = i + 1;
    else if (!/\s/.test(char)) return lineStart;
  }
  return text.length;
}

/** The number of line ends before an offset, counting CR LF once. */
function lineEndsBefore(text: string, offset: number): number {
  let count = 0;
  for (let i = 0; i < offset; i += 1) {
    if (text[i] === '\n' || (text[i] === '\r' && text[i + 1] !== '\n')) count += 1;
  }
  return count;
}

const cues = (count: number) => (count === 1 ? '1 cue' : `${count} cues`);

function readKind(kind: NotesFileKind, content: string, timecode: TimecodeSettings): ImportedCues {
  switch (kind) {
    case 'srt':
      return readSrt(content);
    case 'vtt':
      return readWebVtt(content);
    case 'labels':
      return readAudacityLabels(content);
    case 'notes-text':
      return readNotesText(content);
    case 'resolve':
      return readResolveEdl(content, timecode);
    case 'chapters':
      return readChapters(content);
    case 'kdenlive':
      return readKdenliveGuides(content, timecode);
    case 'lrc':
      return readLrc(content);
    default:
      return { notes: [], precision: 0 };
  }
}

/**
 * Reads an import file into cues, recognising its kind by content: SubRip, WebVTT, Audacity
 * labels, this app's text list, a Resolve or Avid marker EDL, ffmpeg chapters, Kdenlive guides
 * or LRC lyrics. Bytes are decoded by `decodeText` (a guessed Windows-1252 is said in the
 * notices); a byte-order mark and leading blank lines are skipped, and line numbers still count
 * from the top of the file. A file that is none of these, or breaks its kind's rules, fails with
 * a sentence that names the line: "Line 14 of notes.srt is not a cue time line."
 */
export function readNotesFile(
  fileName: string,
  content: string | Uint8Array,
  timecode: TimecodeSettings,
): NotesFileCues {
  const notices: string[] = [];
  let text: string;
  if (typeof content === 'string') text = content;
  else {
    const decoded = decodeText(content);
    text = decoded.text;
    if (decoded.encoding === 'Windows-1252') {
      notices.push(`${fileName} was not UTF-8; it was read as Windows-1252.`);
    }
  }
  if (text.startsWith('\ufeff')) text = text.slice(1);
  const start = firstContentIndex(text);
  const skippedLines = lineEndsBefore(text, start);
  const body = text.slice(start);
  const kind = notesFileKind(body);
  try {
    if (kind === null) {
      throw new LineProblem(
        1,
        'does not begin any file Shotmark imports (SRT, WebVTT, Audacity labels, a Shotmark text list, an EDL, ffmpeg chapters, Kdenlive guides or LRC lyrics)',
      );
    }
    const read = readKind(kind, body, timecode);
    if (read.leftOut) {
      notices.push(
        `${cues(read.leftOut)} of ${fileName} ${read.leftOut === 1 ? 'is' : 'are'} not valid WebVTT and ${read.leftOut === 1 ? 'was' : 'were'} left out.`,
      );
    }
    const result: NotesFileCues = { ...read, kind, notices };
    if (kind === 'resolve') result.framing = framingText(timecode);
    if (kind === 'kdenlive') result.framing = framingText(timecode, '00:00:00:00');
    return result;
  } catch (error) {
    if (error instanceof LineProblem) {
      const line = error.line + skippedLines;
      throw new Error(`Line ${line} of ${fileName} ${error.problem}.`, { cause: error });
    }
    if (error instanceof FileProblem) {
      throw new Error(`${fileName} ${error.problem}.`, { cause: error });
    }
    throw error;
  }
}
