import { clamp } from '../../lib/clamp';
import { formatClock } from '../../lib/clock';
import { isBlank, trimmedLength } from '../../lib/text';
import type { OperationEnv } from '../env';
import type { AppState } from '../state';
import { sortByTime } from '../../model/sortByTime';
import type { BubblePosition, BubbleSize, Marker, Tone } from '../../model/types';
import { bumpScore } from './score';

// Cue-note operations. Each takes the state and gives back a new one; lists and records are
// rebuilt, never edited. An id that names no cue changes nothing, so the selection and the open
// editor always name a cue that exists.

export const STATUS_DRAFT_REMINDER =
  'Finish the current draft note and press Enter before planting another one.';
export const STATUS_EMPTY_DRAFT_CLEARED = 'Empty draft cleared.';
export const STATUS_CUE_REMOVED = 'Cue removed.';
export const STATUS_CUE_COLLAPSED = 'Cue collapsed into compact view.';
export const STATUS_CUE_EXPANDED = 'Cue expanded.';

function findMarker(state: AppState, id: string): Marker | undefined {
  return state.markers.find((m) => m.id === id);
}

function replaceMarker(state: AppState, id: string, change: (m: Marker) => Marker): AppState {
  return { ...state, markers: state.markers.map((m) => (m.id === id ? change(m) : m)) };
}

function closeEditorOf(state: AppState, id: string): AppState {
  return state.editingMarkerId === id ? { ...state, editingMarkerId: null } : state;
}

/**
 * A press inside the waveform band. The hold-Space jump is decided by the playback layer before
 * this runs, since the Space flags live there.
 */
export function onWaveformPress(state: AppState, fraction: number, env: OperationEnv): AppState {
  if (!state.loadedAudio) return state;
  if (state.clickMode === 'normal') {
    const draft = state.markers.find((m) => m.isDraft);
    if (draft) {
      return {
        ...state,
        selectedMarkerId: draft.id,
        editingMarkerId: draft.id,
        editingPlace: 'card',
        statusText: STATUS_DRAFT_REMINDER,
      };
    }
  }
  return plantMarker(state, fraction, env);
}

/** Plants a cue at the fraction of the song, selects it, opens its editor and moves the playhead. */
export function plantMarker(state: AppState, fraction: number, env: OperationEnv): AppState {
  const audio = state.loadedAudio;
  if (!audio) return state;
  const isDraft = state.clickMode === 'normal';
  const marker: Marker = {
    createdAt: env.now(),
    id: env.newId(),
    isDraft,
    note: '',
    tone: 'neutral',
    time: clamp(audio.duration * fraction, 0, audio.duration),
  };
  const clock = formatClock(marker.time);
  return {
    ...bumpScore(state, 5),
    markers: sortByTime([...state.markers, marker]),
    selectedMarkerId: marker.id,
    editingMarkerId: marker.id,
    editingPlace: 'card',
    currentTime: marker.time,
    statusText: isDraft
      ? `Draft planted at ${clock}. Type your note and press Enter to lock it in.`
      : `Cue planted at ${clock}.`,
  };
}

/** Points for a note edit: 1 per started 18 code units of change in trimmed length, 1 to 3. */
export function notePoints(oldNote: string, newNote: string): number {
  const delta = Math.abs(trimmedLength(newNote) - trimmedLength(oldNote));
  if (delta === 0) return 1;
  return Math.max(1, Math.min(3, Math.ceil(delta / 18)));
}

export function onChangeMarkerNote(state: AppState, id: string, text: string): AppState {
  const marker = findMarker(state, id);
  if (!marker) return state;
  return bumpScore(
    replaceMarker(state, id, (m) => ({ ...m, note: text })),
    notePoints(marker.note, text),
  );
}

export function deleteMarker(state: AppState, id: string): AppState {
  if (!findMarker(state, id)) return state;
  return {
    ...bumpScore(state, 1),
    markers: state.markers.filter((m) => m.id !== id),
    selectedMarkerId: state.selectedMarkerId === id ? null : state.selectedMarkerId,
    editingMarkerId: state.editingMarkerId === id ? null : state.editingMarkerId,
    statusText: STATUS_CUE_REMOVED,
  };
}

/** Enter in the editor: an empty note is cleared away, anything else is locked in. */
export function onConfirmMarker(state: AppState, id: string): AppState {
  const marker = findMarker(state, id);
  if (!marker) return state;
  if (isBlank(marker.note)) {
    return { ...deleteMarker(state, id), statusText: STATUS_EMPTY_DRAFT_CLEARED };
  }
  return {
    ...bumpScore(
      replaceMarker(state, id, (m) => ({ ...m, isDraft: false })),
      2,
    ),
    selectedMarkerId: id,
    editingMarkerId: null,
    statusText: `Cue confirmed at ${formatClock(marker.time)}.`,
  };
}

/** The editor lost focus: an empty draft goes away, anything else stays selected. */
export function onStopEditingMarker(state: AppState, id: string): AppState {
  const marker = findMarker(state, id);
  if (!marker) return state;
  if (marker.isDraft && isBlank(marker.note)) return deleteMarker(state, id);
  return { ...closeEditorOf(state, id), selectedMarkerId: id };
}

export function onEditMarker(state: AppState, id: string): AppState {
  if (!findMarker(state, id)) return state;
  return {
    ...replaceMarker(state, id, (m) => ({ ...m, isCollapsed: false })),
    selectedMarkerId: id,
    editingMarkerId: id,
    editingPlace: 'card',
  };
}

export function onToggleMarkerCollapse(state: AppState, id: string, collapsed: boolean): AppState {
  const marker = findMarker(state, id);
  if (!marker) return state;
  if ((marker.isCollapsed ?? false) === collapsed) return state;
  if (collapsed && isBlank(marker.note)) return state;
  const changed = replaceMarker(state, id, (m) => ({ ...m, isCollapsed: collapsed }));
  const selected = { ...changed, selectedMarkerId: id };
  return {
    ...bumpScore(collapsed ? closeEditorOf(selected, id) : selected, 1),
    statusText: collapsed ? STATUS_CUE_COLLAPSED : STATUS_CUE_EXPANDED,
  };
}

export function onChangeMarkerTone(state: AppState, id: string, tone: Tone): AppState {
  if (!findMarker(state, id)) return state;
  return bumpScore(
    { ...replaceMarker(state, id, (m) => ({ ...m, tone })), selectedMarkerId: id },
    1,
  );
}

/** Sent continually while a card is dragged: no selection, points or status. */
export function onDragMarker(state: AppState, id: string, position: BubblePosition): AppState {
  if (!findMarker(state, id)) return state;
  return replaceMarker(state, id, (m) => ({ ...m, bubblePosition: position }));
}

export function onResizeMarker(
  state: AppState,
  id: string,
  position: BubblePosition,
  size: BubbleSize,
): AppState {
  if (!findMarker(state, id)) return state;
  return replaceMarker(state, id, (m) => ({ ...m, bubblePosition: position, bubbleSize: size }));
}

export function onSelectMarker(state: AppState, id: string): AppState {
  if (!findMarker(state, id) || state.selectedMarkerId === id) return state;
  return { ...state, selectedMarkerId: id };
}

/** One press closes the open editor; the next clears the selection. */
export function onWorkspaceBackgroundPress(state: AppState): AppState {
  if (state.editingMarkerId !== null) return onStopEditingMarker(state, state.editingMarkerId);
  if (state.selectedMarkerId !== null) return { ...state, selectedMarkerId: null };
  return state;
}
