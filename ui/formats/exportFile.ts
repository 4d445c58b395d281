import type { ExportFormat, Marker } from '../model/types';
import { exportBaseName } from './baseName';
import { buildMarkerFileParts } from './markerExports';
import { buildNotesText } from './notesText';
import { selectConfirmedNotes } from './selection';
import { buildSrtText } from './srtText';
import { DEFAULT_TIMECODE, type TimecodeSettings } from './timecode';
import { buildWorkbook } from './workbook';

/** What one export needs: the loaded song and the whole cue list, drafts included. */
export interface ExportRequest {
  audioDuration: number;
  audioFileName: string;
  format: ExportFormat;
  markers: readonly Marker[];
  /** The frame rate and start of the frame-based marker files; the default when absent. */
  timecode?: TimecodeSettings;
}

/** One finished export file, ready to be delivered. */
export interface ExportFile {
  data: Blob;
  filename: string;
  /** The media type without parameters, as the native bridge expects it. */
  bridgeMimeType: string;
}

const TEXT_TYPE = 'text/plain';
const SRT_TYPE = 'application/x-subrip';
const XLSX_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

function utf8Blob(content: string, mediaType: string): Blob {
  // Strings are encoded as UTF-8 without a byte-order mark.
  return new Blob([content], { type: `${mediaType};charset=utf-8` });
}

/** Builds the file of the request's format from its confirmed notes, without delivering it. */
export async function buildExportFile(request: ExportRequest): Promise<ExportFile> {
  const selection = selectConfirmedNotes(request.markers);
  const base = exportBaseName(request.audioFileName);
  switch (request.format) {
    case 'text':
      return {
        data: utf8Blob(
          buildNotesText(request.audioDuration, request.audioFileName, selection),
          TEXT_TYPE,
        ),
        filename: `${base}-shotmark-notes.txt`,
        bridgeMimeType: TEXT_TYPE,
      };
    case 'capcut':
      return {
        data: utf8Blob(buildSrtText(request.audioDuration, selection), SRT_TYPE),
        filename: `${base}-shotmark-capcut.srt`,
        bridgeMimeType: SRT_TYPE,
      };
    case 'excel': {
      const workbook = await buildWorkbook(request.audioFileName, selection);
      return {
        data: new Blob([workbook], { type: XLSX_TYPE }),
        filename: `${base}-shotmark-notes.xlsx`,
        bridgeMimeType: XLSX_TYPE,
      };
    }
    default: {
      const parts = buildMarkerFileParts(request.format, {
        audioDuration: request.audioDuration,
        base,
        selection,
        timecode: request.timecode ?? DEFAULT_TIMECODE,
      });
      return {
        data: utf8Blob(parts.content, parts.mediaType),
        filename: `${base}-shotmark${parts.suffix}`,
        bridgeMimeType: parts.mediaType,
      };
    }
  }
}
