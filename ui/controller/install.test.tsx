import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  detectInstalled,
  installHintFor,
  promptInstall,
  readInstallPlatform,
  useInstallEvents,
  type InstallPlatform,
} from './install';
import { initialState, type AppState, type InstallPromptEvent } from './state';

describe('readInstallPlatform', () => {
  it.each([
    ['?install=android', 'android'],
    ['?install=ANDROID', 'android'],
    ['?install=ios', 'ios'],
    ['?install=iPhone', 'ios'],
    ['?install=iPad', 'ios'],
    ['?install=IPAD', 'ios'],
    ['?install=desktop', 'desktop'],
    ['?install=Mac', 'desktop'],
    ['?install=macos', 'desktop'],
    ['?install=Windows', 'desktop'],
    ['?install=linux', 'desktop'],
    ['?install=', null],
    ['?install=constructor', null],
    ['?install=symbian', null],
    ['?other=ios', null],
    ['', null],
  ])('%s → %s', (search, platform) => {
    expect(readInstallPlatform(search)).toBe(platform);
  });
});

describe('detectInstalled', () => {
  function fakeWindow(matching: string | null, standalone?: boolean): Window {
    return {
      matchMedia: (query: string) => ({ matches: query === matching }),
      navigator: { standalone },
    } as unknown as Window;
  }

  it.each([
    ['(display-mode: standalone)', undefined, true],
    ['(display-mode: fullscreen)', undefined, true],
    ['(display-mode: minimal-ui)', undefined, true],
    ['(display-mode: browser)', undefined, false],
    [null, true, true],
    [null, false, false],
  ])('display mode %s, standalone flag %s → %s', (mode, standalone, installed) => {
    expect(detectInstalled(fakeWindow(mode, standalone))).toBe(installed);
  });
});

describe('installHintFor', () => {
  const ios = {
    title: 'Install Shotmark on iPhone or iPad',
    detail:
      'Open this page in Safari, tap Share, then choose Add to Home Screen for a full-screen landscape app.',
  };
  const android = 'Install Shotmark on Android';
  const device = 'Install Shotmark on this device';
  it.each<[InstallPlatform | null, boolean, string | null, string | null]>([
    ['ios', false, ios.title, ios.detail],
    ['ios', true, ios.title, ios.detail],
    [
      'android',
      true,
      android,
      'Tap Install app to pin Shotmark to your launcher with offline startup.',
    ],
    [
      'android',
      false,
      android,
      'Open this page in Chrome, then use the menu and tap Install app or Add to Home screen.',
    ],
    [
      'desktop',
      true,
      device,
      'Use the install button for a dock-ready Shotmark app with standalone playback.',
    ],
    [
      'desktop',
      false,
      device,
      'Use your browser install action to add Shotmark to the dock, taskbar, or applications list.',
    ],
    [
      null,
      true,
      device,
      'Use the install button for a dock-ready Shotmark app with standalone playback.',
    ],
    [null, false, null, null],
  ])('%s with prompt %s', (platform, hasPrompt, title, detail) => {
    const hint = installHintFor(platform, hasPrompt, false);
    expect(hint).toEqual(title === null ? null : { title, detail });
  });

  it('gives no hint once installed, whatever the platform and prompt', () => {
    for (const platform of ['ios', 'android', 'desktop', null] as const) {
      expect(installHintFor(platform, true, true)).toBeNull();
    }
  });
});

function fakePrompt(outcome: 'accepted' | 'dismissed' | Error): InstallPromptEvent {
  const event = new Event('beforeinstallprompt', { cancelable: true }) as InstallPromptEvent;
  Object.assign(event, {
    prompt: vi.fn(() => (outcome instanceof Error ? Promise.reject(outcome) : Promise.resolve())),
    userChoice: Promise.resolve({ outcome: outcome instanceof Error ? 'dismissed' : outcome }),
  });
  return event;
}

async function runPrompt(prompt: InstallPromptEvent | null): Promise<AppState> {
  let state: AppState = { ...initialState('contrast', 'quick', false), installPrompt: prompt };
  await promptInstall(state, (fn) => {
    state = fn(state);
  });
  return state;
}

describe('promptInstall', () => {
  it.each([
    ['accepted', 'Shotmark install accepted. Your device will add it in a moment.'],
    ['dismissed', 'Install dismissed. You can still keep Shotmark open in the browser.'],
  ] as const)('%s: reports it and drops the prompt', async (outcome, status) => {
    const prompt = fakePrompt(outcome);
    const state = await runPrompt(prompt);
    expect(prompt.prompt).toHaveBeenCalledTimes(1);
    expect(state.statusText).toBe(status);
    expect(state.installPrompt).toBeNull();
    expect(state.errorText).toBeNull();
  });

  it.each([
    [new Error('Prompt already shown'), 'Prompt already shown'],
    [new Error(''), 'Shotmark could not open the install prompt.'],
  ])('a failure shows its message and still drops the prompt', async (error, shown) => {
    const state = await runPrompt(fakePrompt(error));
    expect(state.errorText).toBe(shown);
    expect(state.installPrompt).toBeNull();
  });

  it('does nothing without a held prompt', async () => {
    const before = initialState('contrast', 'quick', false);
    expect(await runPrompt(null)).toEqual(before);
  });
});

describe('useInstallEvents', () => {
  const host = document.createElement('div');
  afterEach(() => render(null, host));

  function mount() {
    let state = initialState('contrast', 'quick', false);
    function Probe() {
      useInstallEvents((fn) => {
        state = fn(state);
      });
      return null;
    }
    act(() => render(<Probe />, host));
    return () => state;
  }

  it('holds each offered prompt (the later replaces the earlier) and suppresses the engine', () => {
    const read = mount();
    const first = fakePrompt('accepted');
    const second = fakePrompt('dismissed');
    window.dispatchEvent(first);
    expect(first.defaultPrevented).toBe(true);
    expect(read().installPrompt).toBe(first);
    window.dispatchEvent(second);
    expect(read().installPrompt).toBe(second);
  });

  it('marks the app installed and drops the prompt when the engine says so', () => {
    const read = mount();
    window.dispatchEvent(fakePrompt('accepted'));
    window.dispatchEvent(new Event('appinstalled'));
    expect(read().installPrompt).toBeNull();
    expect(read().isInstalled).toBe(true);
    expect(read().statusText).toBe(
      'Shotmark is installed. Open it from your home screen, dock, or apps list.',
    );
  });

  it('stops listening on unmount', () => {
    const read = mount();
    act(() => render(null, host));
    window.dispatchEvent(new Event('appinstalled'));
    expect(read().isInstalled).toBe(false);
  });
});
