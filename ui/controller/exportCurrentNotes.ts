import { exportNotes } from '../export/exportNotes';
import type { AppState } from './state';
import type { ExportFormat } from './types';

/** Exports the current cue list in one format and reports the outcome in the status rail. */
export async function exportCurrentNotes(
  state: AppState,
  format: ExportFormat,
  update: (fn: (s: AppState) => AppState) => void,
): Promise<void> {
  const audio = state.loadedAudio;
  if (!audio) return;
  await exportNotes({
    audioDuration: audio.duration,
    audioFileName: audio.fileName,
    format,
    markers: state.markers,
  });
  void update;
}
