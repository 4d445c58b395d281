import { CLICK_MODES, THEMES, type ClickMode, type Theme } from '../../model/types';
import { GRID_STEPS, type GridStep } from '../../music/grid/snap';

export const THEME_PREFERENCE_KEY = 'shotmark-theme';
export const CLICK_MODE_PREFERENCE_KEY = 'shotmark-click-mode';

export const DEFAULT_THEME: Theme = 'contrast';
export const DEFAULT_CLICK_MODE: ClickMode = 'quick';

/** The stored string, or null when it is absent or the store cannot be read at all. */
function readString(key: string): string | null {
  try {
    return globalThis.localStorage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Preferences are a convenience: a store that refuses the write is ignored without a message. */
function writeString(key: string, value: string): void {
  try {
    globalThis.localStorage?.setItem(key, value);
  } catch {
    // Private mode, a full quota or a disabled store: keep running with the value in memory.
  }
}

function readAllowed<T extends string>(key: string, allowed: readonly T[], fallback: T): T {
  const stored = readString(key);
  return allowed.find((value) => value === stored) ?? fallback;
}

export function readThemePreference(): Theme {
  return readAllowed(THEME_PREFERENCE_KEY, THEMES, DEFAULT_THEME);
}

export function readClickModePreference(): ClickMode {
  return readAllowed(CLICK_MODE_PREFERENCE_KEY, CLICK_MODES, DEFAULT_CLICK_MODE);
}

export function writeThemePreference(theme: Theme): void {
  writeString(THEME_PREFERENCE_KEY, theme);
}

export function writeClickModePreference(mode: ClickMode): void {
  writeString(CLICK_MODE_PREFERENCE_KEY, mode);
}

export const NOTES_LIST_PREFERENCE_KEY = 'shotmark-notes-list';

/** Whether the Notes list was left open; closed unless the store says "open". */
export function readNotesListPreference(): boolean {
  return readString(NOTES_LIST_PREFERENCE_KEY) === 'open';
}

export function writeNotesListPreference(open: boolean): void {
  writeString(NOTES_LIST_PREFERENCE_KEY, open ? 'open' : 'closed');
}

export const MIGRATION_REPORTED_KEY = 'shotmark-migration-reported';

/** Whether a failed move of the old draft into the library has been reported already. */
export function readMigrationReported(): boolean {
  return readString(MIGRATION_REPORTED_KEY) === 'yes';
}

export function writeMigrationReported(reported: boolean): void {
  writeString(MIGRATION_REPORTED_KEY, reported ? 'yes' : 'no');
}

export const GRID_PREFERENCE_KEY = 'shotmark-grid';
export const GRID_STEP_PREFERENCE_KEY = 'shotmark-grid-step';

/** Whether the beat grid is shown; shown unless the store says "hidden". */
export function readGridPreference(): boolean {
  return readString(GRID_PREFERENCE_KEY) !== 'hidden';
}

export function writeGridPreference(shown: boolean): void {
  writeString(GRID_PREFERENCE_KEY, shown ? 'shown' : 'hidden');
}

export function readGridStepPreference(): GridStep {
  return readAllowed(GRID_STEP_PREFERENCE_KEY, GRID_STEPS, 'beat');
}

export function writeGridStepPreference(step: GridStep): void {
  writeString(GRID_STEP_PREFERENCE_KEY, step);
}
