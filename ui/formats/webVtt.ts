import type { Marker } from '../model/types';
import { formatSrtTimestamp } from '../lib/clock';
import { cueEnd } from './cueTiming';
import { noteLines, placeholderCueText } from './srtText';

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

/** Written before a note that reads exactly like its placeholder: a class span with nothing in it. */
const EMPTY_SPAN = '<c></c>';

/**
 * One cue's text, as the SRT export writes it but with its characters escaped; "Scene cue {n}"
 * for an empty note, and an empty span before a note whose text is that placeholder.
 */
export function vttCueText(note: string, index: number): string {
  const lines = noteLines(note);
  const placeholder = placeholderCueText(index + 1);
  if (lines.length === 0) return placeholder;
  const text = escapeVttText(lines.join('\n'));
  return text === placeholder ? `${EMPTY_SPAN}${text}` : text;
}

/**
 * WebVTT subtitles: "WEBVTT", then per note a cue with the SRT export's times and text. No notes
 * give the header alone, a valid file without cues.
 */
export function buildWebVtt(audioDuration: number, selection: readonly Marker[]): string {
  const blocks = selection.map((marker, index) => {
    const end = cueEnd(audioDuration, marker.time, selection[index + 1]?.time);
    const timing = `${vttTimestamp(marker.time)} --> ${vttTimestamp(end)}`;
    return `${timing}\n${vttCueText(marker.note, index)}\n`;
  });
  return ['WEBVTT\n', ...blocks].join('\n');
}
