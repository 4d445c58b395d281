import type { BeatGrid } from '../music/beat/beatGrid';
import type { Marker } from '../model/types';
import { exportBaseName } from './baseName';
import type { ExportFile } from './exportFile';
import { buildKdenliveGuides } from './kdenliveGuides';
import { buildResolveEdl } from './resolveEdl';
import type { TimecodeSettings } from './timecode';

/** The beat grid's exports, offered once the song has a grid. */
export const GRID_EXPORTS = ['beatLabels', 'barsResolve', 'barsKdenlive'] as const;
export type GridExport = (typeof GRID_EXPORTS)[number];

export const GRID_EXPORT_LABELS: Record<GridExport, string> = {
  beatLabels: 'Beat grid (Audacity labels)',
  barsResolve: 'Bar markers (Resolve EDL)',
  barsKdenlive: 'Bar markers (Kdenlive guides)',
};

/** A time in seconds with six decimals, rounded to the microsecond, as Audacity's labels hold it. */
function seconds(time: number): string {
  return (Math.round(time * 1e6) / 1e6).toFixed(6);
}

/**
 * Audacity labels of every beat: one point label a line, "{start}\t{start}\t{bar}.{beat}",
 * bars and beats counted from 1. Beats before the first bar (a pickup) count as bar 0.
 */
export function buildBeatLabels(grid: BeatGrid): string {
  const bars = new Set(grid.downbeats);
  let bar = 0;
  let beat = 0;
  let text = '';
  for (const time of grid.beats) {
    if (bars.has(time)) {
      bar += 1;
      beat = 1;
    } else {
      beat += 1;
    }
    text += `${seconds(time)}\t${seconds(time)}\t${bar}.${beat}\n`;
  }
  return text;
}

/** One confirmed note a bar, "Bar {n}", for the marker files' own builders. */
function barNotes(grid: BeatGrid): Marker[] {
  return grid.downbeats.map((time, index) => ({
    id: `bar-${index + 1}`,
    time,
    note: `Bar ${index + 1}`,
    tone: 'neutral',
    isDraft: false,
    createdAt: 0,
  }));
}

/** The file of a grid export, named like the other marker exports. */
export function buildGridExportFile(
  kind: GridExport,
  grid: BeatGrid,
  audioFileName: string,
  timecode: TimecodeSettings,
): ExportFile {
  const base = exportBaseName(audioFileName);
  const text = (content: string, suffix: string, mediaType: string): ExportFile => ({
    data: new Blob([content], { type: `${mediaType};charset=utf-8` }),
    filename: `${base}-shotmark${suffix}`,
    bridgeMimeType: mediaType,
  });
  switch (kind) {
    case 'beatLabels':
      return text(buildBeatLabels(grid), '-beats.txt', 'text/plain');
    case 'barsResolve':
      return text(buildResolveEdl(base, barNotes(grid), timecode), '-bars.edl', 'text/plain');
    case 'barsKdenlive':
      return text(
        buildKdenliveGuides(barNotes(grid), timecode),
        '-bars-guides.json',
        'application/json',
      );
  }
}
