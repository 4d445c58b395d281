import { sortByTime } from '../model/sortByTime';
import type { Marker } from '../model/types';

/** The confirmed notes, ordered by time; notes at the same time keep their list order. */
export function selectConfirmedNotes(markers: readonly Marker[]): Marker[] {
  return sortByTime(markers.filter((marker) => !marker.isDraft));
}
