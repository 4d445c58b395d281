import { boardRecordOf } from '../../boards/boardRecord';
import type { Marker } from '../../model/types';
import { saveBoard } from '../library/libraryStore';
import type { AppState } from '../state';
import type { ShellStore } from '../store';
import { AUTOSAVE_FAILED, sameDraftTriggers, saveFailedText } from './autosaveRules';
import { takeStorageRepairNotice } from './draftStore';

export type FlushResult = 'saved' | 'idle' | 'failed';

type Update = (fn: (s: AppState) => AppState) => void;

/**
 * Tells the user once that the local storage had to be set up again. It goes to the banner,
 * which both screens show (the status rail exists only once a song is loaded).
 */
export function reportStorageRepair(update: Update): void {
  const notice = takeStorageRepairNotice();
  if (notice !== null) update((s) => ({ ...s, errorText: notice }));
}

/** Whether the open board is to be written: armed, or leaving with notes that must not be lost. */
function worthWriting(state: AppState, leaving: boolean): boolean {
  if (state.loadedAudio === null || state.board === null) return false;
  return state.autosaveArmed || (leaving && state.markers.length > 0);
}

/**
 * Starts board writes from the store's newest state and keeps track of the one in flight, so a
 * flush can tell whether the stored board already holds the latest state.
 */
export class DraftWriter {
  private inFlight: Promise<FlushResult> | null = null;
  /** The state a write last started from; its trigger values are what the store holds or will. */
  private lastSource: AppState | null = null;
  /** The notes as of the last edit time known: a write of the same notes keeps that time. */
  private lastEdit: { boardId: string; markers: Marker[]; editedAt: number } | null = null;

  constructor(private readonly store: ShellStore) {}

  /** A board just opened: its notes as stored were last edited at `editedAt`. */
  knowBoard(boardId: string, markers: Marker[], editedAt: number): void {
    this.lastEdit = { boardId, markers, editedAt };
    this.lastSource = null;
  }

  /** When the board in `state` was last edited: now, unless its notes are the ones known. */
  private editedAt(state: AppState, now: number): number {
    const boardId = state.board?.id ?? '';
    const known = this.lastEdit;
    if (known !== null && known.boardId === boardId && known.markers === state.markers) {
      return known.editedAt;
    }
    this.lastEdit = { boardId, markers: state.markers, editedAt: now };
    return now;
  }

  /**
   * Writes the open board now (the song itself only the first time any board stores it). Its
   * result is shown only while `run` is not aborted (no newer change came, the page is still
   * there); the answer is given either way. `leaving`: the board is about to be closed, so it is
   * written even before auto-save arms when it holds notes.
   */
  write(run: AbortSignal, leaving = false): Promise<FlushResult> {
    const source = this.newestState(true, leaving);
    if (!worthWriting(source, leaving)) return Promise.resolve('idle');
    const audio = source.loadedAudio;
    const identity = source.board;
    const now = Date.now();
    const built =
      audio && identity
        ? boardRecordOf(source, { ...identity, editedAt: this.editedAt(source, now) }, now)
        : null;
    // A board kept in the library on leaving is auto-saved from then on, like any stored board.
    const record = built && leaving ? { ...built, autosaveArmed: true } : built;
    if (audio === null || record === null) return Promise.resolve('idle');
    this.lastSource = source;
    const update: Update = (fn) => this.store.update(fn);
    const title = record.board.title;
    const saved = saveBoard({ record, song: audio.sourceBlob, finePeaks: audio.finePeaks }, true);
    const done = saved.then(
      (): FlushResult => {
        if (!run.aborted) {
          update((s) => ({
            ...s,
            savedAt: Date.now(),
            isAutosaving: false,
            board: s.board?.id === record.board.id ? record.board : s.board,
          }));
        }
        reportStorageRepair(update);
        return 'saved';
      },
      (error: unknown): FlushResult => {
        // The stored draft does not hold this board: a flush must try again.
        if (this.lastSource === source) this.lastSource = null;
        if (!run.aborted) {
          update((s) => ({
            ...s,
            errorText: s.library.storageNotice ?? saveFailedText(error, title, AUTOSAVE_FAILED),
            isAutosaving: false,
          }));
        }
        return 'failed';
      },
    );
    this.inFlight = done;
    void done.then(() => {
      if (this.inFlight === done) this.inFlight = null;
    });
    return done;
  }

  /**
   * Makes sure the stored draft holds the newest board: writes now when the board changed since
   * the last write began, otherwise waits for a write still in flight. 'idle' when auto-save is
   * not armed or nothing was waiting.
   */
  async flush(run: AbortSignal, leaving = false): Promise<FlushResult> {
    const current = this.newestState(false, leaving);
    if (worthWriting(current, leaving)) {
      const changed = this.lastSource === null || !sameDraftTriggers(this.lastSource, current);
      if (changed) return this.write(run, leaving);
    }
    return this.inFlight ?? 'idle';
  }

  /** The store's state as of now; optionally marks a write as begun. */
  private newestState(beginWrite: boolean, leaving: boolean): AppState {
    const current = this.store.getState();
    if (beginWrite && worthWriting(current, leaving)) {
      this.store.update((s) => ({ ...s, isAutosaving: true }));
    }
    return current;
  }
}
