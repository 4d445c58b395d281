import { deliverExport } from '../export/deliver';
import { GRID_EXPORT_LABELS, buildGridExportFile, type GridExport } from '../formats/gridExports';
import { framingText } from '../formats/readNotesFile';
import type { TimecodeSettings } from '../formats/timecode';
import { failureMessage } from '../lib/failure';
import { usableGrid } from '../music/grid/snap';
import type { AppState } from './state';
import { EXPORT_FAILED } from './exportCurrentNotes';

/** Exports the song's beat grid in one of its forms and says so, as the note exports do. */
export async function exportGrid(
  state: AppState,
  kind: GridExport,
  update: (fn: (s: AppState) => AppState) => void,
  timecode: TimecodeSettings,
): Promise<void> {
  const audio = state.loadedAudio;
  const grid = state.beatGrid;
  if (!audio || !usableGrid(grid)) return;
  try {
    const file = buildGridExportFile(kind, grid, audio.fileName, timecode);
    await deliverExport(file.data, file.filename, file.bridgeMimeType);
    const framing =
      kind === 'barsResolve'
        ? ` ${framingText(timecode)}`
        : kind === 'barsKdenlive'
          ? ` ${framingText(timecode, '00:00:00:00')}`
          : '';
    const statusText = `${GRID_EXPORT_LABELS[kind]} export is ready${framing}.`;
    update((s) => ({ ...s, statusText, errorText: null }));
  } catch (error) {
    update((s) => ({ ...s, errorText: failureMessage(error, EXPORT_FAILED) }));
  }
}
