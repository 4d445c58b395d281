import type { Marker } from '../controller/types';

/** The confirmed notes, ordered by time; notes at the same time keep their list order. */
export function selectConfirmedNotes(markers: readonly Marker[]): Marker[] {
  // Array#sort is stable, so equal times keep the order of the filtered copy.
  return markers.filter((marker) => !marker.isDraft).sort((a, b) => a.time - b.time);
}
