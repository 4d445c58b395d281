import type { Marker } from '../model/types';
import { noteLines } from './srtText';

function pad(value: number, width: number): string {
  return String(value).padStart(width, '0');
}

/**
 * "mm:ss.xx": minutes padded to two digits, seconds, and hundredths truncated once the time is
 * rounded to the nearest microsecond (so 4.35 s is "00:04.35", not "00:04.34").
 */
export function lrcTimestamp(seconds: number): string {
  const micros = Math.round(Math.max(0, Number.isFinite(seconds) ? seconds : 0) * 1e6);
  const hundredths = Math.floor(micros / 10000);
  const minutes = Math.floor(hundredths / 6000);
  return `${pad(minutes, 2)}:${pad(Math.floor(hundredths / 100) % 60, 2)}.${pad(hundredths % 100, 2)}`;
}

/**
 * Lyrics in LRC: "[ti:{title}]", then "[mm:ss.xx]{first line of the note}" per note in time
 * order. A first line that starts with "[" is written after a space, so that it reads back as
 * text and not as another tag.
 */
export function buildLrc(title: string, selection: readonly Marker[]): string {
  // eslint-disable-next-line no-control-regex -- control characters are what is replaced
  const lines = [`[ti:${title.replace(/[\u0000-\u001f\u007f\]]/g, ' ')}]`];
  for (const marker of selection) {
    const first = noteLines(marker.note)[0] ?? '';
    lines.push(`[${lrcTimestamp(marker.time)}]${first.startsWith('[') ? ' ' : ''}${first}`);
  }
  return lines.map((line) => `${line}\n`).join('');
}
