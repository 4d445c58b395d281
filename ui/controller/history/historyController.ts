import { sameSong } from '../operations/finePeaks';
import type { AppState } from '../state';
import type { SubscribableStore } from '../store';
import {
  EMPTY_HISTORY,
  recordChange,
  recordGridChange,
  redoStep,
  sealHistory,
  undoStep,
  type BoardHistory,
} from './boardHistory';

/**
 * Keeps the board's undo history for the loaded song: follows the store, turns each change of
 * the cue list into a step, and applies undo and redo as ordinary updates (auto-save writes
 * them like any other change). Each board opened, new or stored, starts an empty history.
 */
export class HistoryController {
  private history: BoardHistory = EMPTY_HISTORY;
  private previous: AppState;
  private applying = false;
  private readonly unsubscribe: () => void;

  constructor(private readonly store: SubscribableStore) {
    this.previous = store.getState();
    this.unsubscribe = store.subscribe((state) => this.follow(state));
  }

  get canUndo(): boolean {
    return this.history.past.length > 0;
  }

  get canRedo(): boolean {
    return this.history.future.length > 0;
  }

  /** Called before every user action but the continuous ones (typing, dragging). */
  seal(): void {
    this.history = sealHistory(this.history);
  }

  /** Takes back the newest step; false when there was none or the board is busy. */
  undo(): boolean {
    return this.apply(undoStep);
  }

  redo(): boolean {
    return this.apply(redoStep);
  }

  dispose(): void {
    this.unsubscribe();
  }

  private apply(
    move: (s: AppState, h: BoardHistory) => { state: AppState; history: BoardHistory } | null,
  ): boolean {
    const state = this.store.getState();
    if (!boardIsFree(state)) return false;
    this.seal();
    const done = move(state, this.history);
    if (done === null) return false;
    this.history = done.history;
    this.applying = true;
    try {
      this.store.update(() => done.state);
    } finally {
      this.applying = false;
    }
    return true;
  }

  private follow(state: AppState): void {
    const before = this.previous;
    this.previous = state;
    // The song's fine peaks arriving is no new song: the history stays. Another board (even
    // of the same song) has a history of its own.
    if (!sameSong(state.loadedAudio, before.loadedAudio) || state.board?.id !== before.board?.id) {
      this.history = EMPTY_HISTORY;
      return;
    }
    if (this.applying) return;
    // A fix of the grid the board had (the grid found at first is no step of the user's).
    if (
      state.markers === before.markers &&
      state.beatGrid !== before.beatGrid &&
      state.beatGrid !== null &&
      before.beatGrid !== null
    ) {
      this.history = recordGridChange(this.history, state.markers, before.beatGrid, state.beatGrid);
      return;
    }
    if (state.markers === before.markers) return;
    const lyrics =
      state.lyricLines === before.lyricLines
        ? undefined
        : { before: before.lyricLines, after: state.lyricLines };
    this.history = recordChange(this.history, before.markers, state.markers, lyrics);
  }
}

/** A song is loaded and no dialog or nuke animation holds the board. */
export function boardIsFree(state: AppState): boolean {
  return (
    state.loadedAudio !== null &&
    !state.isNukeConfirmOpen &&
    !state.isNuking &&
    !state.isLyricsDialogOpen &&
    !state.isTempoDialogOpen &&
    state.library.pendingConflict === null
  );
}
