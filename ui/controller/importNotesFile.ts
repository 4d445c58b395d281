import { readNotesBlob } from '../formats/readNotesBlob';
import type { TimecodeSettings } from '../formats/timecode';
import { failureMessage } from '../lib/failure';
import type { OperationEnv } from './env';
import { importNotes } from './operations/importNotes';
import type { AppState } from './state';

export const IMPORT_READ_FAILED = 'Shotmark could not read that notes file.';

export interface ImportContext {
  getState(): AppState;
  update(fn: (s: AppState) => AppState): void;
  env: OperationEnv;
  /** The frame rate and start that EDL and guide frames are counted in. */
  timecode: TimecodeSettings;
}

/**
 * Reads a chosen notes file (any of the text formats in any encoding, or a workbook) and merges
 * its cues into the board in one update, or, when the file cannot be read or breaks its
 * format's rules, shows why in the error banner and changes nothing else. Does nothing without
 * a song.
 */
export async function importNotesFile(
  file: Blob & { name: string },
  context: ImportContext,
): Promise<void> {
  if (!context.getState().loadedAudio) return;
  let cues;
  try {
    cues = await readNotesBlob(file, context.timecode);
  } catch (error) {
    const errorText = failureMessage(error, IMPORT_READ_FAILED);
    context.update((s) => ({ ...s, errorText }));
    return;
  }
  context.update((s) => importNotes(s, file.name, cues, context.env));
}
