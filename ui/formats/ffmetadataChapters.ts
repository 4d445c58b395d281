import type { Marker } from '../model/types';
import { cueEnd } from './cueTiming';
import { groupBySlot, groupText } from './sameSlot';

/** ffmpeg's metadata format escapes "=", ";", "#", "\" and line ends with a backslash. */
export function escapeMetadata(text: string): string {
  return text.replace(/[=;#\\\n\r]/g, (char) => `\\${char}`);
}

const toMillis = (seconds: number) => Math.round(seconds * 1000);

/**
 * Chapters in ffmpeg's metadata format: ";FFMETADATA1", then per note a [CHAPTER] in
 * milliseconds, START at the note and END by the SRT export's rule, titled with the trimmed note.
 * Notes that start on the same millisecond share a chapter, their titles joined by " / "
 * (Matroska keeps only one chapter per start). No notes give the header alone.
 */
export function buildChapters(audioDuration: number, selection: readonly Marker[]): string {
  const groups = groupBySlot(selection, (m) => toMillis(m.time));
  const lines = [';FFMETADATA1'];
  groups.forEach((group, index) => {
    const start = group.notes[0]!.time;
    const end = cueEnd(audioDuration, start, groups[index + 1]?.notes[0]!.time);
    lines.push(
      '[CHAPTER]',
      'TIMEBASE=1/1000',
      `START=${group.slot}`,
      `END=${toMillis(end)}`,
      `title=${escapeMetadata(groupText(group.notes))}`,
    );
  });
  return lines.map((line) => `${line}\n`).join('');
}
