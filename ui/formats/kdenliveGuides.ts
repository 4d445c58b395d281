import { TONES, type Marker } from '../model/types';
import { groupBySlot, groupText } from './sameSlot';
import { frameAt, frameRate, type TimecodeSettings } from './timecode';

/** One entry of Kdenlive's guide list. */
export interface KdenliveGuide {
  comment: string;
  pos: number;
  type: number;
}

/** A tone's guide category: its place in the tone order, 0 (neutral) to 8 (ocean). */
export function guideCategory(tone: string): number {
  return Math.max(
    0,
    TONES.findIndex((t) => t === tone),
  );
}

/**
 * The JSON guide list Kdenlive imports: per note its trimmed text, its frame at the chosen rate
 * and its tone's category. Kdenlive keeps one guide per frame, so notes that land on one frame
 * share a guide, their texts joined by " / " and categorised by the first. No notes give "[]".
 */
export function buildKdenliveGuides(
  selection: readonly Marker[],
  settings: Pick<TimecodeSettings, 'rate'>,
): string {
  const rate = frameRate(settings.rate);
  const guides: KdenliveGuide[] = groupBySlot(selection, (m) => frameAt(m.time, rate)).map(
    (group) => ({
      comment: groupText(group.notes),
      pos: group.slot,
      type: guideCategory(group.notes[0]!.tone),
    }),
  );
  return `${JSON.stringify(guides, null, 4)}\n`;
}
