import { formatClock } from '../../lib/clock';
import { sortByTime } from '../../model/sortByTime';
import type { Marker } from '../../model/types';
import type { ImportedCues } from '../../formats/readLines';
import { carriedNoteText } from '../../formats/carriedText';
import type { NotesFileKind } from '../../formats/readNotesFile';
import { sameNoteText } from '../../formats/sameNote';
import { armIfReady } from '../autosave/autosaveRules';
import type { OperationEnv } from '../env';
import type { AppState } from '../state';
import { bumpScore } from './score';

/** Each imported note scores as a planted one. */
const POINTS_PER_IMPORTED_NOTE = 5;

export const IMPORT_ARMED = 'Auto-save is now armed.';

const notes = (count: number) => (count === 1 ? '1 note' : `${count} notes`);

/** What an import read besides its cues: sentences about the reading, and its frame counting. */
export interface ImportReading {
  /** Full sentences added after the count (an encoding guessed, cues the format dropped). */
  notices?: readonly string[];
  /** For frame-based files: "at 24 fps from 01:00:00:00". */
  framing?: string;
  /** The kind of file, which decides what of a note's text it carries. */
  kind?: NotesFileKind;
}

/** How many cues came in, and how many were left out as outside the song or already there. */
export interface ImportCounts {
  imported: number;
  outside: number;
  alreadyThere: number;
}

/**
 * The status after an import: how many notes came in (from which file, and for frame-based files
 * at which rate and start), how many were already on the board, how many lay outside the song,
 * then the reading's own sentences.
 */
export function importStatus(
  fileName: string,
  counts: ImportCounts,
  duration: number,
  reading: ImportReading = {},
): string {
  const { imported, outside, alreadyThere } = counts;
  const from = `${fileName}${reading.framing ? ` ${reading.framing}` : ''}`;
  const notices = (reading.notices ?? []).map((sentence) => ` ${sentence}`).join('');
  if (imported === 0 && outside === 0 && alreadyThere === 0) {
    return `${fileName} holds no notes to import.${notices}`;
  }
  const outsideText =
    outside === 0
      ? ''
      : ` ${outside === 1 ? '1 was' : `${outside} were`} outside the song (0:00.00 to ${formatClock(duration)}) and left out.`;
  const there = alreadyThere === 1 ? '1 was' : `${alreadyThere} were`;
  if (imported === 0) {
    const reason =
      alreadyThere === 0
        ? ''
        : ` ${alreadyThere === 1 ? 'the one note was' : `all ${alreadyThere} were`} already on the board.`;
    return `No notes imported from ${from}:${reason}${outsideText}${notices}`;
  }
  const already = alreadyThere === 0 ? '' : `; ${there} already on the board`;
  return `Imported ${notes(imported)} from ${from}${already}.${outsideText}${notices}`;
}

/**
 * True when the board holds a note at the same time (to the file's precision) with the same
 * text: the text this kind of file carries of it, or the same words.
 */
function alreadyOnBoard(
  markers: readonly Marker[],
  time: number,
  note: string,
  cues: ImportedCues & ImportReading,
): boolean {
  // A hair over the precision, for the rounding of the times' own arithmetic.
  const slack = cues.precision + 1e-9;
  const { kind } = cues;
  return markers.some(
    (marker) =>
      Math.abs(marker.time - time) <= slack &&
      ((kind !== undefined && carriedNoteText(kind, marker.note) === note) ||
        sameNoteText(marker.note, note)),
  );
}

/**
 * Merges the cues read from a file into the board as one change: each cue inside the song
 * becomes a confirmed note, appended and sorted as planting sorts (after notes already at the
 * same time). A time outside the song by no more than the file's own precision (half a frame,
 * half a millisecond) is the song's start or end; any other time outside the song is left out
 * and counted, never moved. A cue the board already holds (the same time to the file's precision
 * and the same text) is skipped and counted, so importing a board's own export changes nothing.
 * Selection, editor and playhead stay as they are. Imported notes score as planted ones, and
 * may arm auto-save.
 */
export function importNotes(
  state: AppState,
  fileName: string,
  cues: ImportedCues & ImportReading,
  env: OperationEnv,
): AppState {
  const audio = state.loadedAudio;
  if (!audio) return state;
  const added: Marker[] = [];
  let outside = 0;
  let alreadyThere = 0;
  for (const cue of cues.notes) {
    const inside = cue.time >= -cues.precision && cue.time <= audio.duration + cues.precision;
    if (!inside || !Number.isFinite(cue.time)) {
      outside += 1;
      continue;
    }
    const time = Math.min(Math.max(cue.time, 0), audio.duration);
    if (alreadyOnBoard(state.markers, time, cue.note, cues)) {
      alreadyThere += 1;
      continue;
    }
    added.push({
      id: env.newId(),
      time,
      note: cue.note,
      tone: cue.tone,
      isDraft: false,
      createdAt: env.now(),
    });
  }
  const status = importStatus(
    fileName,
    { imported: added.length, outside, alreadyThere },
    audio.duration,
    cues,
  );
  if (added.length === 0) return { ...state, statusText: status, errorText: null };
  const merged: AppState = {
    ...bumpScore(state, POINTS_PER_IMPORTED_NOTE * added.length),
    markers: sortByTime([...state.markers, ...added]),
    statusText: status,
    errorText: null,
  };
  // An import that arms auto-save says so after its own report, which would otherwise give way
  // to the arming sentence at once.
  const armed = armIfReady(merged);
  return armed === merged ? merged : { ...armed, statusText: `${status} ${IMPORT_ARMED}` };
}
