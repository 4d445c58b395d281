import { trimmedLength } from '../lib/text';
import type { AppState } from './state';
import { AUTOSAVE_THRESHOLD, type Marker } from '../model/types';
import type { BeatShown } from '../screens/viewProps';
import { tempoText, usableGrid } from '../music/grid/snap';

/** The note-length bonus grows by one per 28 trimmed code units and stops at 12. */
const NOTE_BONUS_CAP = 12;
const NOTE_BONUS_STEP = 28;
const POINTS_PER_CUE = 3;

type ScoreInputs = Pick<AppState, 'interactionScore' | 'markers' | 'selectedMarkerId'>;

/**
 * Total trimmed note length per cue list. Lists are never edited in place, so the list object
 * is a safe key; the score is read on every drawn frame while the playhead moves.
 */
const noteLengthCache = new WeakMap<readonly Marker[], number>();

function totalTrimmedLength(markers: readonly Marker[]): number {
  let total = noteLengthCache.get(markers);
  if (total === undefined) {
    total = 0;
    for (const marker of markers) total += trimmedLength(marker.note);
    noteLengthCache.set(markers, total);
  }
  return total;
}

/** The measure of real work that arms auto-save. */
export function workScore(state: ScoreInputs): number {
  const totalNoteLength = totalTrimmedLength(state.markers);
  const noteBonus = Math.min(NOTE_BONUS_CAP, Math.floor(totalNoteLength / NOTE_BONUS_STEP));
  return (
    state.interactionScore +
    POINTS_PER_CUE * state.markers.length +
    noteBonus +
    (state.selectedMarkerId !== null ? 1 : 0)
  );
}

let savedAtFormat: Intl.DateTimeFormat | null = null;

/** A time of day in the user's locale and time zone: numeric hour, two-digit minute. */
export function formatSavedAt(savedAt: number): string {
  savedAtFormat ??= new Intl.DateTimeFormat(undefined, { hour: 'numeric', minute: '2-digit' });
  return savedAtFormat.format(savedAt);
}

/** The auto-save line of the status rail. */
export function autosaveText(
  state: ScoreInputs & Pick<AppState, 'autosaveArmed' | 'isAutosaving' | 'savedAt'>,
): string {
  if (!state.autosaveArmed) {
    return `Auto-save arms after enough real storyboard work (${workScore(state)}/${AUTOSAVE_THRESHOLD})`;
  }
  if (state.isAutosaving) return 'Auto-saving...';
  if (state.savedAt !== null) return `Auto-saved ${formatSavedAt(state.savedAt)}`;
  return 'Auto-save is active';
}

export function markerCount(state: Pick<AppState, 'markers'>): number {
  return state.markers.length;
}

export function canNukeNotes(state: Pick<AppState, 'markers'>): boolean {
  return state.markers.length > 0;
}

/** What the top bar says of the song's beat: its search, its tempo and meter, or none found. */
export function beatShown(state: AppState): BeatShown {
  if (state.beatSearch !== null) return { kind: 'finding', share: state.beatSearch };
  const grid = state.beatGrid;
  if (grid === null) return { kind: 'none' };
  return usableGrid(grid) ? { kind: 'found', text: tempoText(grid) } : { kind: 'unsteady' };
}
