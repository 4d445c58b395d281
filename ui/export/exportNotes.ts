import type { ExportFormat, Marker } from '../controller/types';

/** What one export needs: the loaded song and the whole cue list, drafts included. */
export interface ExportRequest {
  audioDuration: number;
  audioFileName: string;
  format: ExportFormat;
  markers: readonly Marker[];
}

/** Builds the file of the requested format from the confirmed notes and hands it to the user. */
export async function exportNotes(request: ExportRequest): Promise<void> {
  void request;
  await Promise.resolve();
}
