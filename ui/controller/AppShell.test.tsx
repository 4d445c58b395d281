import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, expect, test, vi } from 'vitest';
import { AppShell } from './AppShell';

let host: HTMLElement | null = null;

afterEach(() => {
  if (host) render(null, host);
  host?.remove();
  host = null;
  localStorage.clear();
});

function mount(decode = vi.fn(async () => ({ duration: 61.5, peaks: [0.2, 0.4] }))) {
  host = document.createElement('div');
  document.body.append(host);
  act(() => {
    render(
      <AppShell
        deps={{
          decode,
          digest: async () => 'song-digest',
          createObjectURL: () => 'blob:test-song',
          revokeObjectURL: () => undefined,
        }}
      />,
      host!,
    );
  });
  return host;
}

function choose(root: HTMLElement, name: string) {
  const input = root.querySelector<HTMLInputElement>('.app-shell > input[type=file]')!;
  Object.defineProperty(input, 'files', { value: [new File(['x'], name)], configurable: true });
  input.dispatchEvent(new Event('change'));
}

const childClasses = (root: HTMLElement) =>
  [...root.querySelector('.app-shell')!.children].map((el) => el.className || el.tagName);

test('the shell draws the start panel, then the song screen in its order', async () => {
  localStorage.setItem('shotmark-theme', 'future');
  const root = mount();
  const shell = root.querySelector('.app-shell')!;
  expect(shell.className).toBe('app-shell theme--future');
  // The glow layer joins once the first screen has been drawn.
  expect(childClasses(root)).toEqual(['sr-only', 'empty-state']);
  await act(async () => {
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    await new Promise((r) => setTimeout(r, 0));
  });
  expect(childClasses(root)).toEqual(['app-ambient', 'sr-only', 'empty-state']);
  expect(shell.querySelector('.app-ambient')!.getAttribute('aria-hidden')).toBe('true');
  const input = shell.querySelector('input')!;
  expect([input.type, input.accept]).toEqual(['file', 'audio/*,.shotmark']);

  await act(async () => {
    choose(root, 'demo.wav');
    await new Promise((r) => setTimeout(r, 0));
  });
  expect(childClasses(root)).toEqual(['app-ambient', 'sr-only', 'top-bar', 'notes-board', 'AUDIO']);
  const audio = shell.querySelector('audio')!;
  expect(audio.getAttribute('preload')).toBe('metadata');
  // The first song is attached once the frame showing its board has been drawn.
  await vi.waitFor(() => expect(audio.getAttribute('src')).toBe('blob:test-song'));
  expect(audio.hasAttribute('controls')).toBe(false);
  expect(shell.querySelector('.transport__clock')!.getAttribute('aria-label')).toBe(
    '0:00.00 / 1:01.50',
  );
});

test('a failed load shows its own message in the banner, or the fixed sentence', async () => {
  const decode = vi
    .fn()
    .mockRejectedValueOnce(new Error('Unable to decode audio data'))
    .mockRejectedValueOnce(new Error(''));
  const root = mount(decode);
  await act(async () => {
    choose(root, 'bad.mp3');
    await new Promise((r) => setTimeout(r, 0));
  });
  expect(root.querySelector('.error-banner')!.textContent).toBe('Unable to decode audio data');
  expect(childClasses(root).at(-1)).toBe('error-banner');
  await act(async () => {
    choose(root, 'bad.mp3');
    await new Promise((r) => setTimeout(r, 0));
  });
  // A failure without a message falls back to the fixed sentence.
  expect(root.querySelector('.error-banner')!.textContent).toBe(
    'Shotmark could not read that audio file.',
  );
});
