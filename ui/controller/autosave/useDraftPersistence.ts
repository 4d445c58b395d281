import { useEffect, useRef } from 'preact/hooks';
import { failureMessage } from '../../lib/failure';
import { workScore } from '../derived';
import type { AppState } from '../state';
import {
  AUTOSAVE_DELAY_MS,
  AUTOSAVE_FAILED,
  RESTORE_FAILED,
  applyRestoredDraft,
  armIfReady,
} from './autosaveRules';
import { buildSnapshot } from './draftSnapshot';
import { loadDraft, saveDraft } from './draftStore';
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

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  useEffect(() => writeThemePreference(state.theme), [state.theme]);
  useEffect(() => writeClickModePreference(state.clickMode), [state.clickMode]);

  useEffect(() => {
    let cancelled = false;
    void (async () => {
      try {
        const record = await loadDraft();
        if (cancelled || record === null) return;
        const checked = validateDraft(record, readThemePreference(), readClickModePreference());
        // An unusable record stays in the store untouched; only loading a new song replaces it.
        if (!checked.ok) throw new Error(RESTORE_FAILED);
        const { update: apply, installObjectUrl: install } = latest.current;
        const objectUrl = install(checked.snapshot.audioBlob);
        apply((s) => applyRestoredDraft(s, checked.snapshot, objectUrl));
      } catch (error) {
        if (cancelled) return;
        latest.current.update((s) => ({ ...s, errorText: failureMessage(error, RESTORE_FAILED) }));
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
    const counts = () => alive.current && generation === triggerGeneration.current;
    const timer = setTimeout(() => {
      // Read the store's newest state: a change made since the last render is written too (its
      // own effect will then schedule the next write and make this one's result stale).
      let current: AppState | null = null;
      latest.current.update((s) => {
        current = s;
        if (!s.autosaveArmed || !s.loadedAudio) return s;
        return { ...s, isAutosaving: true };
      });
      const source: AppState = current ?? latest.current.state;
      // A song loaded in the meantime is disarmed and its stored draft deleted: write nothing.
      if (!source.autosaveArmed || !source.loadedAudio) return;
      saveDraft(buildSnapshot(source, Date.now())).then(
        () => {
          if (counts()) {
            latest.current.update((s) => ({ ...s, savedAt: Date.now(), isAutosaving: false }));
          }
        },
        (error: unknown) => {
          if (counts()) {
            latest.current.update((s) => ({
              ...s,
              errorText: failureMessage(error, AUTOSAVE_FAILED),
              isAutosaving: false,
            }));
          }
        },
      );
    }, AUTOSAVE_DELAY_MS);
    return () => clearTimeout(timer);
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
