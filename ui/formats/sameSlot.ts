import type { Marker } from '../model/types';
import { trimText } from '../lib/text';

/** Selected notes that land on one frame (or one millisecond), written as one entry. */
export interface SlotGroup {
  slot: number;
  notes: Marker[];
}

/**
 * Groups a time-sorted selection by slot. Editors keep one marker per frame and Matroska one
 * chapter per start, so notes that share a slot travel together instead of one silently
 * replacing the other.
 */
export function groupBySlot(
  selection: readonly Marker[],
  slotOf: (marker: Marker) => number,
): SlotGroup[] {
  const groups: SlotGroup[] = [];
  for (const marker of selection) {
    const slot = slotOf(marker);
    const last = groups[groups.length - 1];
    if (last && last.slot === slot) last.notes.push(marker);
    else groups.push({ slot, notes: [marker] });
  }
  return groups;
}

/** Between the texts of notes that share a slot. */
export const SHARED_SLOT_SEPARATOR = ' / ';

/** The trimmed texts of a group's notes, the empty ones left out, joined by " / ". */
export function groupText(
  notes: readonly Marker[],
  textOf = (m: Marker) => trimText(m.note),
): string {
  return notes
    .map(textOf)
    .filter((text) => text !== '')
    .join(SHARED_SLOT_SEPARATOR);
}
