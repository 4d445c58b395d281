import type { OperationEnv } from '../controller/env';
import { initialState, type AppState } from '../controller/state';
import type { LoadedAudio, Marker } from '../model/types';

/** Ids "id-1", "id-2", … and a clock that starts at 1000 ms and ticks by one per call. */
export function testEnv(): OperationEnv {
  let id = 0;
  let now = 1000;
  return { newId: () => `id-${++id}`, now: () => now++ };
}

export function song(duration = 200, fileName = 'song.wav'): LoadedAudio {
  return {
    duration,
    fileName,
    fileSize: 1234,
    objectUrl: `blob:${fileName}`,
    peaks: [0.5, 0.5],
    sourceBlob: new Blob(['x'], { type: 'audio/wav' }),
  };
}

export function cue(id: string, time: number, overrides: Partial<Marker> = {}): Marker {
  return { id, time, note: '', tone: 'neutral', isDraft: false, createdAt: 0, ...overrides };
}

/** A state with a song loaded and the given cues and overrides. */
export function stateWith(overrides: Partial<AppState> = {}): AppState {
  return {
    ...initialState('contrast', 'quick', false),
    loadedAudio: song(),
    interactionScore: 4,
    ...overrides,
  };
}

let nextNoteId = 0;

/** A note with a fresh id and creation order, for export tests; confirmed unless `isDraft`. */
export function note(time: number, text: string, isDraft = false): Marker {
  nextNoteId += 1;
  return cue(`n${nextNoteId}`, time, { note: text, isDraft, createdAt: nextNoteId });
}
