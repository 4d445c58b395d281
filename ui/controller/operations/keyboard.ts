import { clamp } from '../../lib/clamp';
import { formatClock } from '../../lib/clock';
import { sortByTime } from '../../model/sortByTime';
import type { Marker } from '../../model/types';
import type { OperationEnv } from '../env';
import type { AppState } from '../state';
import { bumpScore } from './score';

/**
 * M: a confirmed cue at the time heard, planted as a press plants (new id, sorted in, 5 points,
 * "Cue planted at {time}.") but without opening its editor or touching playback and the
 * playhead. The new cue is selected, so the arrows go on from it.
 */
export function dropCueAt(state: AppState, time: number, env: OperationEnv): AppState {
  const audio = state.loadedAudio;
  if (!audio) return state;
  const marker: Marker = {
    createdAt: env.now(),
    id: env.newId(),
    isDraft: false,
    note: '',
    tone: 'neutral',
    time: clamp(Number.isFinite(time) ? time : 0, 0, audio.duration),
  };
  return {
    ...bumpScore(state, 5),
    markers: sortByTime([...state.markers, marker]),
    selectedMarkerId: marker.id,
    statusText: `Cue planted at ${formatClock(marker.time)}.`,
  };
}

/** A cue closer to the playhead than this counts as at the playhead (the player rounds). */
const AT_PLAYHEAD_S = 0.001;

/**
 * The cue before or after the selected one in time order; with none selected, the nearest cue
 * before or after the playhead (a cue at the playhead is neither). Null at either end.
 */
export function neighbourCue(state: AppState, direction: -1 | 1): Marker | null {
  const { markers } = state;
  const at = markers.findIndex((m) => m.id === state.selectedMarkerId);
  if (at >= 0) return markers[at + direction] ?? null;
  const time = state.currentTime;
  if (direction === 1) return markers.find((m) => m.time > time + AT_PLAYHEAD_S) ?? null;
  return markers.findLast((m) => m.time < time - AT_PLAYHEAD_S) ?? null;
}
