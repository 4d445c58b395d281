import type { AppState } from './state';
import type { InstallHint } from './viewProps';

export type InstallPlatform = 'android' | 'ios' | 'desktop';

export function readInstallPlatform(search: string): InstallPlatform | null {
  void search;
  return null;
}

export function detectInstalled(win: Window): boolean {
  void win;
  return false;
}

export function installHintFor(
  platform: InstallPlatform | null,
  hasPrompt: boolean,
  isInstalled: boolean,
): InstallHint | null {
  void platform;
  void hasPrompt;
  void isInstalled;
  return null;
}

export function useInstallEvents(update: (fn: (s: AppState) => AppState) => void): void {
  void update;
}

export async function promptInstall(
  state: AppState,
  update: (fn: (s: AppState) => AppState) => void,
): Promise<void> {
  void state;
  void update;
  await Promise.resolve();
}
