import type { Marker } from '../model/types';

let nextId = 0;

/** A cue note for export tests; confirmed unless `isDraft` is given. */
export function note(time: number, text: string, isDraft = false): Marker {
  nextId += 1;
  return { id: `n${nextId}`, time, note: text, tone: 'neutral', isDraft, createdAt: nextId };
}
