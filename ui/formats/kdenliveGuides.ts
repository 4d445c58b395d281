import type { Marker } from '../model/types';
import { KDENLIVE_CATEGORY_OF_TONE } from './kdenliveCategories';
import { oneLineNote } from './oneLine';
import { groupBySlot, groupText } from './sameSlot';
import { frameAt, frameRate, type TimecodeSettings } from './timecode';

/** One entry of Kdenlive's guide list. */
export interface KdenliveGuide {
  comment: string;
  pos: number;
  type: number;
}

/** A tone's guide category: the Kdenlive default category nearest its colour. */
export function guideCategory(tone: string): number {
  return KDENLIVE_CATEGORY_OF_TONE[tone as keyof typeof KDENLIVE_CATEGORY_OF_TONE] ?? 0;
}

/**
 * The JSON guide list Kdenlive imports: per note its text on one line (line breaks as " · "), its
 * frame at the chosen rate and its tone's category. Kdenlive keeps one guide per frame, so notes
 * that land on one frame share a guide, their texts joined by " / " and categorised by the first.
 * No notes give "[]".
 */
export function buildKdenliveGuides(
  selection: readonly Marker[],
  settings: Pick<TimecodeSettings, 'rate'>,
): string {
  const rate = frameRate(settings.rate);
  const guides: KdenliveGuide[] = groupBySlot(selection, (m) => frameAt(m.time, rate)).map(
    (group) => ({
      comment: groupText(group.notes, (m) => oneLineNote(m.note)),
      pos: group.slot,
      type: guideCategory(group.notes[0]!.tone),
    }),
  );
  return `${JSON.stringify(guides, null, 4)}\n`;
}
