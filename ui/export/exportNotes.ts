import { buildExportFile, type ExportRequest } from '../formats/exportFile';
import { deliverExport } from './deliver';

/**
 * Builds the requested export and hands it to the user. Completes once the download was started
 * or the bridge message posted; any failure is passed on to the caller.
 */
export async function exportNotes(request: ExportRequest): Promise<void> {
  const file = await buildExportFile(request);
  await deliverExport(file.data, file.filename, file.bridgeMimeType);
}
