import type { AppState } from '../state';
import type { LoadedAudio } from '../../model/types';
import type { FinePeaks } from '../../music/finePeaks';

/**
 * Whether two loaded songs are the same load: one differs from the other at most in its fine
 * peaks, which arrive after the song. Loading a song or restoring a draft installs another.
 */
export function sameSong(a: LoadedAudio | null, b: LoadedAudio | null): boolean {
  if (a === b) return true;
  return (
    a !== null &&
    b !== null &&
    a.sourceBlob === b.sourceBlob &&
    a.objectUrl === b.objectUrl &&
    a.fileName === b.fileName &&
    a.fileSize === b.fileSize &&
    a.duration === b.duration &&
    a.peaks === b.peaks
  );
}

/**
 * The fine peaks computed for the song file `song`, given to the loaded song when it is still
 * that file; after another load (or none) the state stays as it is.
 */
export function withFinePeaks(state: AppState, song: Blob, fine: FinePeaks): AppState {
  const audio = state.loadedAudio;
  if (audio === null || audio.sourceBlob !== song) return state;
  return { ...state, loadedAudio: { ...audio, finePeaks: fine } };
}
