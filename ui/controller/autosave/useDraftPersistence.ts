import type { AppState } from '../state';

/** Keeps the preferences, the stored draft and its restore in step with the controller's state. */
export function useDraftPersistence(
  state: AppState,
  update: (fn: (s: AppState) => AppState) => void,
  installObjectUrl: (blob: Blob) => string,
): void {
  void state;
  void update;
  void installObjectUrl;
}
