import type { Marker } from '../model/types';
import { formatSrtTimestamp } from '../lib/clock';
import { cueEnd } from './cueTiming';
import { srtCueText } from './srtText';

/** "hh:mm:ss.ttt": the SRT timestamp with a point before the milliseconds. */
export function vttTimestamp(seconds: number): string {
  return formatSrtTimestamp(seconds).replace(',', '.');
}

/**
 * Cue text with "&", "<" and ">" as character references: WebVTT reads "<" as a tag, "&" as a
 * reference, and a line holding "-->" as the next cue's timing.
 */
export function escapeVttText(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

/**
 * WebVTT subtitles: "WEBVTT", then per note a cue with the SRT export's times and text. No notes
 * give the header alone, a valid file without cues.
 */
export function buildWebVtt(audioDuration: number, selection: readonly Marker[]): string {
  const blocks = selection.map((marker, index) => {
    const end = cueEnd(audioDuration, marker.time, selection[index + 1]?.time);
    const timing = `${vttTimestamp(marker.time)} --> ${vttTimestamp(end)}`;
    return `${timing}\n${escapeVttText(srtCueText(marker.note, index))}\n`;
  });
  return ['WEBVTT\n', ...blocks].join('\n');
}
