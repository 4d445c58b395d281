import { afterEach, describe, expect, it, vi } from 'vitest';
import { mediaLength } from './mediaLength';

describe('mediaLength', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  /** Records the temporary URLs made and released, and the `<audio>` element made. */
  function watchElements() {
    const made: string[] = [];
    const released: string[] = [];
    vi.spyOn(URL, 'createObjectURL').mockImplementation(() => {
      made.push(`blob:song-${made.length}`);
      return made.at(-1)!;
    });
    vi.spyOn(URL, 'revokeObjectURL').mockImplementation((url) => void released.push(url));
    const create = document.createElement.bind(document);
    let audio: HTMLAudioElement | null = null;
    vi.spyOn(document, 'createElement').mockImplementation((tag: string) => {
      const element = create(tag);
      if (tag === 'audio') audio = element as HTMLAudioElement;
      return element;
    });
    return { made, released, audio: () => audio! };
  }

  it.each([
    ['a length', 6000, 6000],
    ['an infinite length', Infinity, null],
    ['a length of 0', 0, null],
  ])('reports %s from the metadata as %s and releases the URL', async (_name, duration, seen) => {
    const { made, released, audio } = watchElements();
    const length = mediaLength(new Blob([new Uint8Array(8)]));
    Object.defineProperty(audio(), 'duration', { value: duration });
    audio().dispatchEvent(new Event('loadedmetadata'));
    await expect(length).resolves.toBe(seen);
    expect(released).toEqual(made);
    expect(audio().getAttribute('src')).toBeNull();
  });

  it('gives up after its wait when the engine never answers, and after an error at once', async () => {
    vi.useFakeTimers();
    const { made, released, audio } = watchElements();
    let outcome: unknown = 'pending';
    void mediaLength(new Blob([new Uint8Array(8)]), 5000).then((value) => (outcome = value));
    await vi.advanceTimersByTimeAsync(4999);
    expect(outcome).toBe('pending');
    await vi.advanceTimersByTimeAsync(1);
    expect(outcome).toBeNull();
    expect(released).toEqual(made);

    const failed = mediaLength(new Blob([new Uint8Array(8)]), 5000);
    audio().dispatchEvent(new Event('error'));
    await expect(failed).resolves.toBeNull();
    expect(released).toEqual(made);
  });
});
