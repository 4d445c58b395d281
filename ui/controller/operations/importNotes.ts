import { formatClock } from '../../lib/clock';
import { sortByTime } from '../../model/sortByTime';
import type { Marker } from '../../model/types';
import type { ImportedCues } from '../../formats/readLines';
import { armIfReady } from '../autosave/autosaveRules';
import type { OperationEnv } from '../env';
import type { AppState } from '../state';
import { bumpScore } from './score';

/** Each imported note scores as a planted one. */
const POINTS_PER_IMPORTED_NOTE = 5;

export const IMPORT_ARMED = 'Auto-save is now armed.';

const notes = (count: number) => (count === 1 ? '1 note' : `${count} notes`);

/** The status after an import: how many notes came in, and how many lay outside the song. */
export function importStatus(
  fileName: string,
  imported: number,
  leftOut: number,
  duration: number,
): string {
  if (imported === 0 && leftOut === 0) return `${fileName} holds no notes to import.`;
  const outside =
    leftOut === 0
      ? ''
      : ` ${leftOut === 1 ? '1 was' : `${leftOut} were`} outside the song (0:00.00 to ${formatClock(duration)}) and left out.`;
  if (imported === 0) return `No notes imported from ${fileName}:${outside}`;
  return `Imported ${notes(imported)} from ${fileName}.${outside}`;
}

/**
 * Merges the cues read from a file into the board as one change: each cue inside the song
 * becomes a confirmed note, appended and sorted as planting sorts (after notes already at the
 * same time). A time outside the song by no more than the file's own precision (half a frame,
 * half a millisecond) is the song's start or end; any other time outside the song is left out
 * and counted, never moved. Selection, editor and playhead stay as they are. Imported notes score as
 * planted ones, and may arm auto-save.
 */
export function importNotes(
  state: AppState,
  fileName: string,
  cues: ImportedCues,
  env: OperationEnv,
): AppState {
  const audio = state.loadedAudio;
  if (!audio) return state;
  const added: Marker[] = [];
  for (const cue of cues.notes) {
    const inside = cue.time >= -cues.precision && cue.time <= audio.duration + cues.precision;
    if (!inside || !Number.isFinite(cue.time)) continue;
    added.push({
      id: env.newId(),
      time: Math.min(Math.max(cue.time, 0), audio.duration),
      note: cue.note,
      tone: cue.tone,
      isDraft: false,
      createdAt: env.now(),
    });
  }
  const status = importStatus(
    fileName,
    added.length,
    cues.notes.length - added.length,
    audio.duration,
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
