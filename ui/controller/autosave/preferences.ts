import type { ClickMode, Theme } from '../types';

export function readThemePreference(): Theme {
  return 'contrast';
}

export function readClickModePreference(): ClickMode {
  return 'quick';
}

export function writeThemePreference(theme: Theme): void {
  void theme;
}

export function writeClickModePreference(mode: ClickMode): void {
  void mode;
}
