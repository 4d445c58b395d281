/**
 * Longest wait for a file's media metadata, which only adds detail to a failure already known.
 * Chromium took 3 to 8 s to report the length of a 1 GB WAV held in memory; WebKit took 14 s for
 * a 106 MB one and gave no answer for 1 GB within 20 s, so there the file's size carries the
 * message. The wait ends sooner when the engine reports or gives up.
 */
export const MEDIA_LENGTH_WAIT_MS = 10_000;

/**
 * The file's length in seconds as the engine's media player reads it from the container's
 * metadata, without decoding the sound; null when it cannot tell (an unknown format, no
 * document, an infinite or zero length, or no answer within `waitMs`). A throwaway `<audio>`
 * element reads it; the element and its temporary URL are released in every case.
 */
export function mediaLength(
  file: Blob,
  waitMs: number = MEDIA_LENGTH_WAIT_MS,
): Promise<number | null> {
  if (typeof document === 'undefined' || typeof URL.createObjectURL !== 'function') {
    return Promise.resolve(null);
  }
  return new Promise((resolve) => {
    let url: string | null = null;
    const audio = document.createElement('audio');
    const finish = (seconds: number | null): void => {
      clearTimeout(timer);
      audio.onloadedmetadata = null;
      audio.onerror = null;
      audio.removeAttribute('src');
      audio.load();
      if (url !== null) URL.revokeObjectURL(url);
      url = null;
      resolve(seconds);
    };
    const timer = setTimeout(() => finish(null), waitMs);
    audio.preload = 'metadata';
    audio.onloadedmetadata = () => {
      const seconds = audio.duration;
      finish(Number.isFinite(seconds) && seconds > 0 ? seconds : null);
    };
    audio.onerror = () => finish(null);
    try {
      url = URL.createObjectURL(file);
      audio.src = url;
    } catch {
      finish(null);
    }
  });
}
