import { exportNotes } from '../export/exportNotes';
import { framingText } from '../formats/readNotesFile';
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
  lrc: 'Lyrics (LRC)',
};

/**
 * " at 24 fps from 01:00:00:00" for the frame-based files, which carry no rate of their own:
 * an EDL counts from the chosen start, Kdenlive's guides from frame 0.
 */
function exportFraming(format: ExportFormat, timecode: TimecodeSettings): string {
  if (format === 'resolve') return ` ${framingText(timecode)}`;
  if (format === 'kdenlive') return ` ${framingText(timecode, '00:00:00:00')}`;
  return '';
}

/**
 * Exports the whole cue list (the exporter keeps only the confirmed notes) in one format and
 * reports the outcome: the status sentence on success (naming the frame rate and start for the
 * frame-based marker files), the error banner on failure.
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
  const statusText = `${EXPORT_LABELS[format]} export is ready${exportFraming(format, timecode)}.`;
  update((s) => ({ ...s, statusText, errorText: null }));
}
