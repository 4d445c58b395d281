import { failureMessage } from '../../lib/failure';
import { newId } from '../../lib/uuid';
import type { AppState } from '../state';
import type { ShellStore } from '../store';
import { AUTOSAVE_FAILED, sameDraftTriggers } from './autosaveRules';
import { buildSnapshot } from './draftSnapshot';
import { saveDraft, takeStorageRepairNotice } from './draftStore';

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

/**
 * Starts draft writes from the store's newest state and keeps track of the one in flight, so a
 * flush can tell whether the stored draft already holds the latest board.
 */
export class DraftWriter {
  private inFlight: Promise<FlushResult> | null = null;
  /** The state a write last started from; its trigger values are what the store holds or will. */
  private lastSource: AppState | null = null;
  /** The id under which each song is (or is to be) stored, so a song is written once. */
  private readonly audioIds = new WeakMap<Blob, string>();

  constructor(
    private readonly store: ShellStore,
    private readonly makeId: () => string = newId,
  ) {}

  /** A restored song is stored already, under `audioId`: later saves only name it. */
  knowAudio(song: Blob, audioId: string): void {
    this.audioIds.set(song, audioId);
  }

  private audioIdFor(song: Blob): string {
    let audioId = this.audioIds.get(song);
    if (audioId === undefined) {
      audioId = this.makeId();
      this.audioIds.set(song, audioId);
    }
    return audioId;
  }

  /**
   * Writes the draft now (the song itself only the first time it is saved). Its result is shown only while `run` is not aborted (no newer
   * change came, the page is still there); the answer is given either way.
   */
  write(run: AbortSignal): Promise<FlushResult> {
    const source = this.newestState(true);
    // A song loaded in the meantime is disarmed and its stored draft deleted: write nothing.
    if (!source.autosaveArmed || !source.loadedAudio) return Promise.resolve('idle');
    this.lastSource = source;
    const update: Update = (fn) => this.store.update(fn);
    const snapshot = buildSnapshot(source, Date.now());
    const done = saveDraft(snapshot, this.audioIdFor(snapshot.audioBlob)).then(
      (): FlushResult => {
        if (!run.aborted) {
          update((s) => ({ ...s, savedAt: Date.now(), isAutosaving: false }));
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
            errorText: failureMessage(error, AUTOSAVE_FAILED),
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
  async flush(run: AbortSignal): Promise<FlushResult> {
    const current = this.newestState(false);
    if (current.autosaveArmed && current.loadedAudio) {
      const changed = this.lastSource === null || !sameDraftTriggers(this.lastSource, current);
      if (changed) return this.write(run);
    }
    return this.inFlight ?? 'idle';
  }

  /** The store's state as of now; optionally marks a write as begun. */
  private newestState(beginWrite: boolean): AppState {
    const current = this.store.getState();
    if (beginWrite && current.autosaveArmed && current.loadedAudio) {
      this.store.update((s) => ({ ...s, isAutosaving: true }));
    }
    return current;
  }
}
