import { formatClock } from '../../lib/clock';
import type { Marker } from '../../model/types';
import type { AppState } from '../state';
import type { BeatGrid } from '../../music/beat/beatGrid';

// Undo and redo of board changes. A step keeps the cue list before and after one change (lists
// are never edited in place, so keeping them costs no copy). Steps are found by comparing cue
// lists, so every way the board changes is covered, including changes no key or button names
// (an empty draft cleared when its editor closes).

/** The history keeps at least this many steps; the oldest go first. */
export const HISTORY_LIMIT = 256;

export type StepKind =
  | 'plant'
  | 'delete'
  | 'confirm'
  | 'edit'
  | 'tone'
  | 'collapse'
  | 'expand'
  | 'move'
  | 'resize'
  | 'retime'
  | 'clear'
  | 'import'
  | 'change'
  | 'grid';

export interface HistoryStep {
  kind: StepKind;
  /** The one cue the step is about, when there is one. */
  cueId: string | null;
  /** How many cues the step touched (for the steps about many). */
  count: number;
  before: readonly Marker[];
  after: readonly Marker[];
  /** The lyric lines waiting before and after, for a step that placed (or took back) one. */
  lyrics?: { before: readonly string[]; after: readonly string[] };
  /** The beat grid before and after a fix of it (×2, ÷2, a shift, bar 1). */
  grid?: { before: BeatGrid; after: BeatGrid };
}

export interface BoardHistory {
  past: readonly HistoryStep[];
  future: readonly HistoryStep[];
  /**
   * Whether the newest step may still grow: a drag, resize, re-time or typing run goes on as
   * one step until another action seals it.
   */
  open: boolean;
}

export const EMPTY_HISTORY: BoardHistory = { past: [], future: [], open: false };

/** Kinds whose consecutive changes of the same cue make one step. */
const GROWING: ReadonlySet<StepKind> = new Set(['edit', 'move', 'resize', 'retime']);

function sameSpot(a: Marker, b: Marker): boolean {
  return (
    a.bubblePosition?.xRatio === b.bubblePosition?.xRatio &&
    a.bubblePosition?.yRatio === b.bubblePosition?.yRatio
  );
}

function sameSize(a: Marker, b: Marker): boolean {
  return (
    a.bubbleSize?.widthRatio === b.bubbleSize?.widthRatio &&
    a.bubbleSize?.heightRatio === b.bubbleSize?.heightRatio
  );
}

/** What changed in one cue, or null when nothing a user sees did. */
function cueChange(a: Marker, b: Marker): StepKind | null {
  if (a.time !== b.time) return 'retime';
  if (a.note !== b.note) return 'edit';
  if (a.isDraft !== b.isDraft) return 'confirm';
  if (a.tone !== b.tone) return 'tone';
  if (!sameSize(a, b)) return 'resize';
  if (!sameSpot(a, b)) return 'move';
  if ((a.isCollapsed ?? false) !== (b.isCollapsed ?? false)) {
    return b.isCollapsed === true ? 'collapse' : 'expand';
  }
  return null;
}

/** The step that turns one cue list into the other, or null when they show the same board. */
export function describeChange(
  before: readonly Marker[],
  after: readonly Marker[],
): HistoryStep | null {
  if (before === after) return null;
  const old = new Map(before.map((m) => [m.id, m]));
  const added: Marker[] = [];
  const changed: [Marker, StepKind][] = [];
  for (const marker of after) {
    const was = old.get(marker.id);
    if (was === undefined) {
      added.push(marker);
      continue;
    }
    old.delete(marker.id);
    if (was === marker) continue;
    const kind = cueChange(was, marker);
    if (kind !== null) changed.push([marker, kind]);
  }
  const removed = [...old.values()];
  const touched = added.length + removed.length + changed.length;
  if (touched === 0) return null;
  const step = (kind: StepKind, cueId: string | null): HistoryStep => ({
    kind,
    cueId,
    count: touched,
    before,
    after,
  });
  if (touched === 1) {
    if (added.length === 1) return step('plant', added[0]!.id);
    if (removed.length === 1) return step('delete', removed[0]!.id);
    const [marker, kind] = changed[0]!;
    return step(kind, marker.id);
  }
  if (after.length === 0) return step('clear', null);
  if (removed.length === 0 && changed.length === 0) return step('import', null);
  return step('change', null);
}

/** Adds a change to the history; redo steps are dropped, since the board took another way. */
export function recordChange(
  history: BoardHistory,
  before: readonly Marker[],
  after: readonly Marker[],
  lyrics?: HistoryStep['lyrics'],
): BoardHistory {
  const described = describeChange(before, after);
  if (described === null) return history;
  const step = lyrics === undefined ? described : { ...described, lyrics };
  const last = history.past.at(-1);
  if (
    history.open &&
    last !== undefined &&
    GROWING.has(step.kind) &&
    last.kind === step.kind &&
    last.cueId === step.cueId &&
    last.after === before
  ) {
    return { past: [...history.past.slice(0, -1), { ...last, after }], future: [], open: true };
  }
  const past = [...history.past, step];
  return {
    past: past.length > HISTORY_LIMIT ? past.slice(past.length - HISTORY_LIMIT) : past,
    future: [],
    open: GROWING.has(step.kind),
  };
}

/** Adds a fix of the beat grid to the history, as a step of its own; redo steps are dropped. */
export function recordGridChange(
  history: BoardHistory,
  markers: readonly Marker[],
  before: BeatGrid,
  after: BeatGrid,
): BoardHistory {
  const step: HistoryStep = {
    kind: 'grid',
    cueId: null,
    count: 0,
    before: markers,
    after: markers,
    grid: { before, after },
  };
  const past = [...history.past, step];
  return {
    past: past.length > HISTORY_LIMIT ? past.slice(past.length - HISTORY_LIMIT) : past,
    future: [],
    open: false,
  };
}

/** Ends the growing step, so the next change starts a step of its own. */
export function sealHistory(history: BoardHistory): BoardHistory {
  return history.open ? { ...history, open: false } : history;
}

const KIND_WORDS: Record<StepKind, string> = {
  plant: 'planting',
  delete: 'delete',
  confirm: 'confirm',
  edit: 'note edit',
  tone: 'colour change',
  collapse: 'collapse',
  expand: 'expand',
  move: 'move',
  resize: 'resize',
  retime: 're-time',
  clear: 'clearing',
  import: 'import',
  change: 'change',
  grid: 'beat grid fix',
};

function cueNotes(count: number): string {
  return count === 1 ? '1 cue note' : `${count} cue notes`;
}

/** "Undid delete of the cue at 1:12.40." and the like; `shown` is the board after the move. */
function stepStatus(verb: 'Undid' | 'Redid', step: HistoryStep, shown: readonly Marker[]): string {
  const words = KIND_WORDS[step.kind];
  if (step.kind === 'grid') return `${verb} the ${words}.`;
  if (step.cueId === null) return `${verb} ${words} of ${cueNotes(step.count)}.`;
  const id = step.cueId;
  const cue =
    shown.find((m) => m.id === id) ?? [...step.before, ...step.after].find((m) => m.id === id);
  return `${verb} ${words} of the cue at ${formatClock(cue?.time ?? 0)}.`;
}

/**
 * The board as it was, or will be again, around one step. The cue the step changed is selected
 * where it still exists; no editor stays open. Points, arming, playback and the song are left
 * alone.
 */
function showBoard(
  state: AppState,
  step: HistoryStep,
  markers: readonly Marker[],
  verb: 'Undid' | 'Redid',
): AppState {
  const selected =
    step.cueId !== null && markers.some((m) => m.id === step.cueId) ? step.cueId : null;
  // A lyric line placed by the step goes back to the head of the waiting lines, or out again.
  const grid =
    step.grid === undefined ? {} : { beatGrid: step.grid[verb === 'Undid' ? 'before' : 'after'] };
  const lyrics =
    step.lyrics === undefined
      ? {}
      : { lyricLines: [...step.lyrics[verb === 'Undid' ? 'before' : 'after']] };
  return {
    ...state,
    ...lyrics,
    ...grid,
    markers: [...markers],
    selectedMarkerId: selected,
    editingMarkerId: null,
    statusText: stepStatus(verb, step, markers),
  };
}

/** Takes back the newest step; null when there is nothing to undo. */
export function undoStep(
  state: AppState,
  history: BoardHistory,
): { state: AppState; history: BoardHistory } | null {
  const step = history.past.at(-1);
  if (step === undefined) return null;
  return {
    state: showBoard(state, step, step.before, 'Undid'),
    history: { past: history.past.slice(0, -1), future: [...history.future, step], open: false },
  };
}

/** Makes the newest undone step again; null when there is nothing to redo. */
export function redoStep(
  state: AppState,
  history: BoardHistory,
): { state: AppState; history: BoardHistory } | null {
  const step = history.future.at(-1);
  if (step === undefined) return null;
  return {
    state: showBoard(state, step, step.after, 'Redid'),
    history: { past: [...history.past, step], future: history.future.slice(0, -1), open: false },
  };
}
