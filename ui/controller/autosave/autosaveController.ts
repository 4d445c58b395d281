import { failureMessage } from '../../lib/failure';
import { LatestRun } from '../../lib/latestRun';
import { answerHostRequest } from '../hostRequests';
import type { AppState } from '../state';
import type { SubscribableStore } from '../store';
import {
  AUTOSAVE_DELAY_MS,
  FLUSH_INPUT_QUIET_MS,
  FLUSH_INPUT_WAIT_MS,
  RESTORE_FAILED,
  RESTORE_REFUSED,
  applyRestoredDraft,
  armIfReady,
  restoredStatus,
  sameDraftTriggers,
} from './autosaveRules';
import { setOpenBoard } from '../library/libraryStore';
import { DraftWriter, reportStorageRepair, type FlushResult } from './draftWriter';
import { InputQuiet } from './inputQuiet';
import { writeClickModePreference, writeThemePreference } from './preferences';
import { takeStoredDraftRead, type CheckedDraft } from './storedDraftRead';

/**
 * Keeps the preferences, the stored draft and its restore in step with the store: restores the
 * last draft once at start, writes the theme and click-mode preferences when they change, arms
 * auto-save when enough work has been done, writes the draft 900 ms after each burst of changes
 * and answers the host's flush before the window goes.
 */
export class AutosaveController {
  private readonly writer: DraftWriter;
  private readonly input = new InputQuiet();
  /** One run per burst of changes: a write reports its result only while no newer change came. */
  private readonly writes = new LatestRun();
  private writeRun: AbortSignal;
  private readonly restores = new LatestRun();
  private pendingTimer: ReturnType<typeof setTimeout> | null = null;
  private previous: AppState;
  private detach: (() => void)[] = [];
  private settleRestore: () => void = () => undefined;
  /** Settles once the start's restore has been applied (or found nothing, or failed). */
  readonly restored = new Promise<void>((resolve) => {
    this.settleRestore = resolve;
  });

  constructor(
    private readonly store: SubscribableStore,
    private readonly installObjectUrl: (blob: Blob) => string,
  ) {
    this.writer = new DraftWriter(store);
    this.previous = store.getState();
    this.writeRun = this.writes.begin();
  }

  /** Restores the stored draft and starts following the store. */
  start(): void {
    if (this.detach.length > 0 || this.writes.isClosed) return;
    const state = this.store.getState();
    this.previous = state;
    writeThemePreference(state.theme);
    writeClickModePreference(state.clickMode);
    this.detach = [
      this.store.subscribe((next) => this.follow(next)),
      answerHostRequest('flushDraft', () => this.flush()),
    ];
    if (typeof window !== 'undefined') this.detach.push(this.input.listen(window));
    void this.restore(this.restores.begin());
    this.scheduleWrite(state);
    this.store.update(armIfReady);
  }

  /** Stops following the store; results still on their way change nothing. */
  dispose(): void {
    for (const undo of this.detach) undo();
    this.detach = [];
    this.clearTimer();
    this.writes.close();
    this.restores.close();
  }

  private follow(state: AppState): void {
    const before = this.previous;
    this.previous = state;
    if (state.theme !== before.theme) writeThemePreference(state.theme);
    if (state.clickMode !== before.clickMode) writeClickModePreference(state.clickMode);
    if (!sameDraftTriggers(before, state)) this.scheduleWrite(state);
    // Arming is itself a change, followed like any other (it starts the first write).
    this.store.update(armIfReady);
  }

  /** A change that a stored draft must hold: the waiting write starts again from now. */
  private scheduleWrite(state: AppState): void {
    this.writeRun = this.writes.begin();
    this.clearTimer();
    if (!state.autosaveArmed || !state.loadedAudio) return;
    const run = this.writeRun;
    this.pendingTimer = setTimeout(() => {
      this.pendingTimer = null;
      void this.writer.write(run);
    }, AUTOSAVE_DELAY_MS);
  }

  /**
   * Before the open board is closed (another board or song opens, the list is shown): writes
   * it now if it changed, even before auto-save arms when it holds notes, so closing a board
   * never loses it.
   */
  async saveBeforeLeaving(): Promise<FlushResult> {
    if (this.writes.isClosed) return 'idle';
    this.clearTimer();
    return this.writer.flush(this.writeRun, true);
  }

  /** Forgets a write still waiting: the stored board is about to be replaced from elsewhere. */
  dropPendingWrite(): void {
    this.clearTimer();
    this.writeRun = this.writes.begin();
  }

  /** Shows an opened board: its song, notes and identity, as one change. */
  applyOpened(checked: Extract<CheckedDraft, { ok: true }>, statusText: string): void {
    const { snapshot, identity } = checked;
    this.writer.knowBoard(identity.id, snapshot.markers, identity.editedAt);
    const objectUrl = this.installObjectUrl(snapshot.audioBlob);
    this.store.update((s) => applyRestoredDraft(s, snapshot, objectUrl, identity, statusText));
  }

  /**
   * The host asks before its window goes: once input still on its way has arrived, a waiting
   * write happens now instead of later.
   */
  private async flush(): Promise<FlushResult> {
    await this.input.settled(FLUSH_INPUT_QUIET_MS, FLUSH_INPUT_WAIT_MS);
    if (this.writes.isClosed) return 'idle';
    this.clearTimer();
    return this.writer.flush(this.writeRun);
  }

  private clearTimer(): void {
    if (this.pendingTimer !== null) clearTimeout(this.pendingTimer);
    this.pendingTimer = null;
  }

  private async restore(run: AbortSignal): Promise<void> {
    try {
      const { checked, notice } = await takeStoredDraftRead();
      if (run.aborted) return;
      if (checked !== null) {
        if (!checked.ok) {
          // The board stays in the library; the next start shows the list instead.
          void setOpenBoard(null).catch(() => undefined);
          throw new Error(RESTORE_REFUSED);
        }
        const { snapshot, leftOut } = checked;
        const status = restoredStatus(snapshot.project.fileName, snapshot.markers.length, leftOut);
        this.applyOpened(checked, status);
      }
      if (notice !== null) this.store.update((s) => ({ ...s, errorText: notice }));
    } catch (error) {
      if (run.aborted) return;
      this.store.update((s) => ({ ...s, errorText: failureMessage(error, RESTORE_FAILED) }));
    } finally {
      this.settleRestore();
    }
    reportStorageRepair((fn) => this.store.update(fn));
  }
}
