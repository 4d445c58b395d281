import { exportNotes } from '../export/exportNotes';
import { DEFAULT_TIMECODE, type TimecodeSettings } from '../formats/timecode';
import { failureMessage } from '../lib/failure';
import type { AppState } from './state';
import type { ExportFormat } from '../model/types';

export const EXPORT_FAILED = 'Shotmark could not generate that export.';

const EXPORT_LABELS: Record<ExportFormat, string> = {
  text: 'text',
  excel: 'Excel',
  capcut: 'CapCut subtitle',
  resolve: 'Resolve markers',
  labels: 'Audacity labels',
  vtt: 'WebVTT',
  chapters: 'Chapters',
  kdenlive: 'Kdenlive guides',
};

/**
 * Exports the whole cue list (the exporter keeps only the confirmed notes) in one format and
 * reports the outcome: the status sentence on success, the error banner on failure. The frame
 * rate and start serve the frame-based marker files.
 */
export async function exportCurrentNotes(
  state: AppState,
  format: ExportFormat,
  update: (fn: (s: AppState) => AppState) => void,
  timecode: TimecodeSettings = DEFAULT_TIMECODE,
): Promise<void> {
  const audio = state.loadedAudio;
  if (!audio) return;
  try {
    await exportNotes({
      audioDuration: audio.duration,
      audioFileName: audio.fileName,
      format,
      markers: state.markers,
      timecode,
    });
  } catch (error) {
    const errorText = failureMessage(error, EXPORT_FAILED);
    update((s) => ({ ...s, errorText }));
    return;
  }
  const statusText = `${EXPORT_LABELS[format]} export is ready.`;
  update((s) => ({ ...s, statusText, errorText: null }));
}
