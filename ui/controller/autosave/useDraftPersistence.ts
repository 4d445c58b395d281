import { useEffect, useRef } from 'preact/hooks';
import { failureMessage } from '../../lib/failure';
import { workScore } from '../derived';
import type { AppState } from '../state';
import {
  AUTOSAVE_DELAY_MS,
  RESTORE_FAILED,
  RESTORE_REFUSED,
  applyRestoredDraft,
  armIfReady,
} from './autosaveRules';
import { takeStoredDraft } from './draftStore';
import { DraftWriter, reportStorageRepair } from './draftWriter';
import { installHostRequests } from '../hostRequests';
import {
  readClickModePreference,
  readThemePreference,
  writeClickModePreference,
  writeThemePreference,
} from './preferences';
import { validateDraft } from './validateDraft';

type Update = (fn: (s: AppState) => AppState) => void;

/**
 * Keeps the preferences, the stored draft and its restore in step with the controller's state:
 * writes the theme and click-mode preferences, restores the last draft once at start, arms
 * auto-save when enough work has been done and writes the draft 900 ms after each burst of
 * changes.
 */
export function useDraftPersistence(
  state: AppState,
  update: Update,
  installObjectUrl: (blob: Blob) => string,
): void {
  const latest = useRef({ state, update, installObjectUrl });
  latest.current = { state, update, installObjectUrl };
  const alive = useRef(true);
  /** Counts changes of the trigger values; a write's result counts only if none came since. */
  const triggerGeneration = useRef(0);
  /** The debounce timer waiting to write, if any. */
  const pendingTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const writer = useRef<DraftWriter | null>(null);
  writer.current ??= new DraftWriter({
    update: (fn) => latest.current.update(fn),
    counts: (generation) => alive.current && generation === triggerGeneration.current,
  });

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  useEffect(() => {
    const drafts = writer.current;
    if (!drafts) return undefined;
    return installHostRequests({
      // The host asks before its window goes: a waiting write happens now instead of after the
      // delay, and the answer comes once it is stored.
      flushDraft: () => {
        const waiting = pendingTimer.current;
        if (waiting !== null) clearTimeout(waiting);
        pendingTimer.current = null;
        return drafts.flush(triggerGeneration.current);
      },
    });
  }, []);

  useEffect(() => writeThemePreference(state.theme), [state.theme]);
  useEffect(() => writeClickModePreference(state.clickMode), [state.clickMode]);

  useEffect(() => {
    let cancelled = false;
    void (async () => {
      try {
        const theme = readThemePreference();
        const mode = readClickModePreference();
        // A record with damaged notes is copied aside before the next save replaces it; one
        // that cannot be restored at all is moved aside, so loading a song cannot delete it.
        const checked = await takeStoredDraft((record) => {
          const result = validateDraft(record, theme, mode);
          const aside = !result.ok ? 'move' : result.leftOut > 0 ? 'copy' : 'none';
          return { result, aside };
        }, Date.now());
        if (cancelled) return;
        if (checked !== null) {
          if (!checked.ok) throw new Error(RESTORE_REFUSED);
          const { update: apply, installObjectUrl: install } = latest.current;
          const objectUrl = install(checked.snapshot.audioBlob);
          apply((s) => applyRestoredDraft(s, checked.snapshot, objectUrl, checked.leftOut));
        }
        reportStorageRepair(latest.current.update);
      } catch (error) {
        if (cancelled) return;
        latest.current.update((s) => ({ ...s, errorText: failureMessage(error, RESTORE_FAILED) }));
        reportStorageRepair(latest.current.update);
      }
    })();
    return () => {
      cancelled = true;
    };
  }, []);

  const score = workScore(state);
  useEffect(() => {
    latest.current.update(armIfReady);
  }, [state.autosaveArmed, score, state.loadedAudio]);

  useEffect(() => {
    const generation = ++triggerGeneration.current;
    if (!state.autosaveArmed || !state.loadedAudio) return undefined;
    const timer = setTimeout(() => {
      pendingTimer.current = null;
      void writer.current?.write(generation);
    }, AUTOSAVE_DELAY_MS);
    pendingTimer.current = timer;
    return () => {
      clearTimeout(timer);
      if (pendingTimer.current === timer) pendingTimer.current = null;
    };
  }, [
    state.autosaveArmed,
    state.clickMode,
    state.interactionScore,
    state.markers,
    state.loadedAudio,
    state.selectedMarkerId,
    state.theme,
  ]);
}
