import { newId } from '../../lib/uuid';
import { sortByTime } from '../../model/sortByTime';
import { PEAK_FLOOR } from '../../audio/peaks';
import { CLICK_MODES, THEMES, TONES } from '../../model/types';
import type { BubblePosition, BubbleSize, ClickMode, Marker, Theme, Tone } from '../../model/types';
import type { FinePeaks } from '../../music/finePeaks';
import { readBeatGrid, type BeatGrid } from '../../music/beat/beatGrid';
import type { DraftSnapshot, ProjectInfo } from './draftSnapshot';

/**
 * A stored draft after checking and repair, ready to restore. Identical to the stored record
 * except that a missing or damaged `savedAt` becomes none ("Auto-save is active") instead of a
 * made-up time. `audioId` names the stored record of the song, none for a draft that held its
 * song itself.
 */
export type RestorableDraft = Omit<DraftSnapshot, 'savedAt'> & {
  savedAt: number | null;
  audioId: string | null;
};

/**
 * A usable record comes with the number of stored notes that were too damaged to restore and
 * were left out; a record without a usable song is refused whole.
 */
export type DraftValidation =
  { ok: true; snapshot: RestorableDraft; leftOut: number } | { ok: false };

type Fields = Record<string, unknown>;

/** Thrown inside validation only; turned into `{ ok: false }` at the edge. */
class Unusable extends Error {}

function refuse(): never {
  throw new Unusable();
}

function isObject(value: unknown): value is Fields {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isFiniteNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

function oneOf<T extends string>(value: unknown, allowed: readonly T[]): T | null {
  return allowed.find((candidate) => candidate === value) ?? null;
}

function readBlob(value: unknown): Blob {
  return typeof Blob !== 'undefined' && value instanceof Blob ? value : refuse();
}

function readProject(value: unknown, audioBlob: Blob): ProjectInfo {
  if (!isObject(value)) refuse();
  const { duration, fileName, fileSize, peaks } = value;
  if (!isFiniteNumber(duration) || duration <= 0) refuse();
  if (typeof fileName !== 'string') refuse();
  if (!Array.isArray(peaks) || peaks.length === 0) refuse();
  const finePeaks = readFinePeaks(value.finePeaks);
  return {
    duration,
    fileName,
    // The size is only a record of the file; the bytes themselves are the authority.
    fileSize:
      Number.isSafeInteger(fileSize) && (fileSize as number) >= 0
        ? (fileSize as number)
        : audioBlob.size,
    peaks: peaks.map(readPeak),
    ...(finePeaks ? { finePeaks } : {}),
  };
}

/**
 * The stored fine peaks, or none when they are missing or damaged: they are only the drawing of
 * the song, computed again from the song itself, so they never cost the draft.
 */
function readFinePeaks(value: unknown): FinePeaks | null {
  if (!isObject(value)) return null;
  const { framesPerPeak, sampleRate, data } = value;
  if (!Number.isSafeInteger(framesPerPeak) || (framesPerPeak as number) <= 0) return null;
  if (!isFiniteNumber(sampleRate) || sampleRate <= 0) return null;
  if (!(data instanceof Int8Array) || data.length === 0 || data.length % 2 !== 0) return null;
  return { framesPerPeak: framesPerPeak as number, sampleRate, data };
}

/**
 * One bar of the stored envelope. The envelope has no upper bound, so a decoded sample of
 * ±Infinity (a float WAV can hold one) gives an infinite peak that the app itself stores; it is
 * kept as written. A peak that is not a number at all is only a bar's height, not the user's
 * work, so it becomes the envelope's floor instead of costing the whole draft.
 */
function readPeak(value: unknown): number {
  return typeof value === 'number' && !Number.isNaN(value) ? value : PEAK_FLOOR;
}

function readPosition(value: unknown): BubblePosition | undefined {
  if (!isObject(value) || !isFiniteNumber(value.xRatio) || !isFiniteNumber(value.yRatio)) {
    return undefined;
  }
  return { xRatio: value.xRatio, yRatio: value.yRatio };
}

function readSize(value: unknown): BubbleSize | undefined {
  if (
    !isObject(value) ||
    !isFiniteNumber(value.widthRatio) ||
    !isFiniteNumber(value.heightRatio) ||
    value.widthRatio <= 0 ||
    value.heightRatio <= 0
  ) {
    return undefined;
  }
  return { widthRatio: value.widthRatio, heightRatio: value.heightRatio };
}

/**
 * One cue. Anything that carries the user's words or identity (id, time, note) must be intact,
 * or the cue cannot be restored; presentation details that are damaged fall back to their
 * defaults.
 */
function readMarker(value: unknown, duration: number): Marker {
  if (!isObject(value)) refuse();
  const { id, time, note } = value;
  if (typeof id !== 'string' || id.length === 0) refuse();
  if (!isFiniteNumber(time)) refuse();
  if (typeof note !== 'string') refuse();
  const marker: Marker = {
    id,
    // A time a hair outside the song (a decoder reporting a slightly shorter length) is kept
    // at the nearest end instead of losing the cue.
    time: Math.min(duration, Math.max(0, time)),
    note,
    tone: oneOf<Tone>(value.tone, TONES) ?? 'neutral',
    isDraft: value.isDraft === true,
    createdAt: isFiniteNumber(value.createdAt) ? value.createdAt : 0,
  };
  if (typeof value.isCollapsed === 'boolean') marker.isCollapsed = value.isCollapsed;
  const position = readPosition(value.bubblePosition);
  if (position) marker.bubblePosition = position;
  const size = readSize(value.bubbleSize);
  if (size) marker.bubbleSize = size;
  return marker;
}

/**
 * At most one cue may be a draft. When a damaged record holds several, the selected one (or else
 * the earliest) stays a draft and the others become confirmed cues: no note is dropped.
 */
function keepOneDraft(markers: Marker[], selectedId: string | null): Marker[] {
  const drafts = markers.filter((marker) => marker.isDraft);
  if (drafts.length <= 1) return markers;
  const keep = drafts.find((marker) => marker.id === selectedId) ?? drafts[0];
  return markers.map((marker) =>
    marker.isDraft && marker !== keep ? { ...marker, isDraft: false } : marker,
  );
}

/**
 * The stored cues that can be restored, and how many could not. A cue whose id repeats an
 * earlier one keeps its note under a new id rather than being dropped.
 */
function readMarkers(
  value: unknown,
  duration: number,
  makeId: () => string,
): { markers: Marker[]; leftOut: number } {
  if (!Array.isArray(value)) refuse();
  const markers: Marker[] = [];
  const ids = new Set<string>();
  let leftOut = 0;
  for (const entry of value as unknown[]) {
    let marker: Marker;
    try {
      marker = readMarker(entry, duration);
    } catch (error) {
      if (!(error instanceof Unusable)) throw error;
      leftOut += 1;
      continue;
    }
    if (ids.has(marker.id)) marker = { ...marker, id: makeId() };
    ids.add(marker.id);
    markers.push(marker);
  }
  return { markers: sortByTime(markers), leftOut };
}

/**
 * Notes read from elsewhere (a board file), salvaged exactly as a restore salvages them, with no
 * cue selected: damaged cues are counted and left out, times are kept inside the song, repeated
 * ids are renewed and only the earliest draft stays a draft. None when `value` is no list.
 */
export function salvageMarkers(
  value: unknown,
  duration: number,
  makeId: () => string = newId,
): { markers: Marker[]; leftOut: number } | null {
  if (!Array.isArray(value)) return null;
  const { markers, leftOut } = readMarkers(value, duration, makeId);
  return { markers: keepOneDraft(markers, null), leftOut };
}

function readDraft(
  record: unknown,
  fallbackTheme: Theme,
  fallbackMode: ClickMode,
  makeId: () => string,
): { snapshot: RestorableDraft; leftOut: number } {
  if (!isObject(record)) refuse();
  const audioBlob = readBlob(record.audioBlob);
  const project = readProject(record.project, audioBlob);
  const { markers: sorted, leftOut } = readMarkers(record.markers, project.duration, makeId);
  const selectedMarkerId =
    typeof record.selectedMarkerId === 'string' &&
    sorted.some((marker) => marker.id === record.selectedMarkerId)
      ? record.selectedMarkerId
      : null;
  const score = record.interactionScore;
  const snapshot: RestorableDraft = {
    // Only an armed controller writes, so a damaged flag means armed.
    autosaveArmed: typeof record.autosaveArmed === 'boolean' ? record.autosaveArmed : true,
    audioBlob,
    audioId: typeof record.audioId === 'string' ? record.audioId : null,
    clickMode: oneOf(record.clickMode, CLICK_MODES) ?? fallbackMode,
    interactionScore: Number.isSafeInteger(score) && (score as number) >= 0 ? (score as number) : 0,
    markers: keepOneDraft(sorted, selectedMarkerId),
    ...(Array.isArray(record.lyricLines) ? { lyricLines: readLyricLines(record.lyricLines) } : {}),
    ...beatGridOf(record.beatGrid),
    project,
    savedAt: isFiniteNumber(record.savedAt) ? record.savedAt : null,
    selectedMarkerId,
    theme: oneOf(record.theme, THEMES) ?? fallbackTheme,
  };
  return { snapshot, leftOut };
}

/** The stored beat grid, when there is one and it is sound; a damaged one is found again. */
function beatGridOf(value: unknown): { beatGrid?: BeatGrid } {
  const grid = value === undefined ? null : readBeatGrid(value);
  return grid ? { beatGrid: grid } : {};
}

/** The waiting lyric lines as stored; anything that is not a line of text is left out. */
export function readLyricLines(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return (value as unknown[]).filter(
    (line): line is string => typeof line === 'string' && line.trim() !== '',
  );
}

/**
 * Checks a record read from the draft store and repairs what can be repaired without losing
 * the user's work; cues too damaged to restore are counted and left out. Never throws; a record
 * it refuses is left for the caller to keep aside.
 */
export function validateDraft(
  record: unknown,
  fallbackTheme: Theme,
  fallbackMode: ClickMode,
  makeId: () => string = newId,
): DraftValidation {
  try {
    return { ok: true, ...readDraft(record, fallbackTheme, fallbackMode, makeId) };
  } catch {
    // Unusable, or a getter on an exotic object that threw: either way the record is refused.
    return { ok: false };
  }
}
