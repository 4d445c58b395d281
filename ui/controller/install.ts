import { useEffect, useRef } from 'preact/hooks';
import { failureMessage } from '../lib/failure';
import type { AppState, InstallPromptEvent } from './state';
import type { InstallHint } from '../screens/viewProps';

export type InstallPlatform = 'android' | 'ios' | 'desktop';

export const INSTALLED_STATUS =
  'Shotmark is installed. Open it from your home screen, dock, or apps list.';
export const INSTALL_ACCEPTED_STATUS =
  'Shotmark install accepted. Your device will add it in a moment.';
export const INSTALL_DISMISSED_STATUS =
  'Install dismissed. You can still keep Shotmark open in the browser.';
export const INSTALL_PROMPT_FAILED = 'Shotmark could not open the install prompt.';

const PLATFORM_BY_PARAM = new Map<string, InstallPlatform>([
  ['android', 'android'],
  ['ios', 'ios'],
  ['iphone', 'ios'],
  ['ipad', 'ios'],
  ['desktop', 'desktop'],
  ['mac', 'desktop'],
  ['macos', 'desktop'],
  ['windows', 'desktop'],
  ['linux', 'desktop'],
]);

/** The platform named by the page's `install` query parameter, in any letter case. */
export function readInstallPlatform(search: string): InstallPlatform | null {
  const value = new URLSearchParams(search).get('install');
  return value === null ? null : (PLATFORM_BY_PARAM.get(value.toLowerCase()) ?? null);
}

const INSTALLED_DISPLAY_MODES = ['standalone', 'fullscreen', 'minimal-ui'] as const;

/** True when the page runs as an installed app: an app display mode, or iOS's home-screen flag. */
export function detectInstalled(win: Window): boolean {
  const inAppMode = INSTALLED_DISPLAY_MODES.some(
    (mode) =>
      typeof win.matchMedia === 'function' && win.matchMedia(`(display-mode: ${mode})`).matches,
  );
  const navigatorWithStandalone = win.navigator as Navigator & { standalone?: boolean };
  return inAppMode || navigatorWithStandalone.standalone === true;
}

/** The start panel's install hint, or none when installed or when there is nothing to offer. */
export function installHintFor(
  platform: InstallPlatform | null,
  hasPrompt: boolean,
  isInstalled: boolean,
): InstallHint | null {
  if (isInstalled) return null;
  if (!hasPrompt && platform === null) return null;
  switch (platform) {
    case 'ios':
      return {
        title: 'Install Shotmark on iPhone or iPad',
        detail:
          'Open this page in Safari, tap Share, then choose Add to Home Screen for a full-screen landscape app.',
      };
    case 'android':
      return {
        title: 'Install Shotmark on Android',
        detail: hasPrompt
          ? 'Tap Install app to pin Shotmark to your launcher with offline startup.'
          : 'Open this page in Chrome, then use the menu and tap Install app or Add to Home screen.',
      };
    default:
      return {
        title: 'Install Shotmark on this device',
        detail: hasPrompt
          ? 'Use the install button for a dock-ready Shotmark app with standalone playback.'
          : 'Use your browser install action to add Shotmark to the dock, taskbar, or applications list.',
      };
  }
}

/**
 * Listens, from mount to unmount, for the engine's install prompt (held back so the page can offer
 * it from its own button; a later offer replaces an earlier one) and for the installed notice.
 */
export function useInstallEvents(update: (fn: (s: AppState) => AppState) => void): void {
  const updateRef = useRef(update);
  updateRef.current = update;
  useEffect(() => {
    const onBeforeInstallPrompt = (event: Event) => {
      event.preventDefault();
      const installPrompt = event as InstallPromptEvent;
      updateRef.current((s) => ({ ...s, installPrompt }));
    };
    const onAppInstalled = () => {
      updateRef.current((s) => ({
        ...s,
        installPrompt: null,
        isInstalled: true,
        statusText: INSTALLED_STATUS,
      }));
    };
    window.addEventListener('beforeinstallprompt', onBeforeInstallPrompt);
    window.addEventListener('appinstalled', onAppInstalled);
    return () => {
      window.removeEventListener('beforeinstallprompt', onBeforeInstallPrompt);
      window.removeEventListener('appinstalled', onAppInstalled);
    };
  }, []);
}

/** Shows the held install prompt once and reports the user's choice; the prompt is used up. */
export async function promptInstall(
  state: AppState,
  update: (fn: (s: AppState) => AppState) => void,
): Promise<void> {
  const prompt = state.installPrompt;
  if (!prompt) return;
  try {
    await prompt.prompt();
    const choice = await prompt.userChoice;
    const statusText =
      choice.outcome === 'accepted' ? INSTALL_ACCEPTED_STATUS : INSTALL_DISMISSED_STATUS;
    update((s) => ({ ...s, statusText }));
  } catch (error) {
    const errorText = failureMessage(error, INSTALL_PROMPT_FAILED);
    update((s) => ({ ...s, errorText }));
  } finally {
    update((s) => ({ ...s, installPrompt: null }));
  }
}
