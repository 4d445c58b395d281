import { STORE_SNAPSHOT } from '../../tests/e2e/host/support/stored-draft';
import { WAV_HEADER_FUNCTION } from '../../tests/e2e/support/audio';
import { CUES_DRAWN } from '../../tests/e2e/support/workArea';

/**
 * A stored board for the auto-save benches: 40 notes over a song of a given size (a 44.1 kHz
 * stereo 16-bit WAV), written through the page into the app's own IndexedDB the way the app's
 * auto-save stored it before the board library (one record, "shotmark-db" / "sessions" /
 * "autosave-v1", the song inside). Every build opens that form (a build with the library moves
 * it into the library at its next start, writing the song once under its digest, as the restore
 * of that form always rewrote it), so builds can be compared on one seed; the saves measured
 * after that start are the library's (the board's record and card).
 */

export const SEED_NOTE_COUNT = 40;

/** Page script (an async function body): stores the board; returns the song's size in bytes. */
export function seedBoardScript(songBytes: number): string {
  return `
  const sampleRate = 44100;
  const channels = 2;
  const dataBytes = ${songBytes} - 44 - ((${songBytes} - 44) % 4);
  ${WAV_HEADER_FUNCTION}
  // Varied samples, so no layer below can shrink the file by compressing it.
  const chunk = new Int16Array(1 << 20);
  let seed = 7;
  for (let i = 0; i < chunk.length; i += 1) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    chunk[i] = (seed >> 8) % 20000;
  }
  const parts = [wavHeader(dataBytes, sampleRate, channels)];
  for (let left = dataBytes; left > 0; left -= chunk.byteLength) {
    parts.push(left >= chunk.byteLength ? chunk : chunk.subarray(0, left / 2));
  }
  const audioBlob = new Blob(parts, { type: 'audio/wav' });
  const duration = dataBytes / (sampleRate * channels * 2);
  const created = Date.UTC(2025, 0, 1, 12, 0, 0);
  const markers = Array.from({ length: ${SEED_NOTE_COUNT} }, (_, i) => ({
    id: 'io-' + String(i + 1).padStart(2, '0'),
    time: Math.round(((i + 0.5) * duration * 100) / ${SEED_NOTE_COUNT}) / 100,
    note: 'Shot ' + (i + 1) + ': slow dolly in on the singer, neon rain behind',
    tone: 'sky',
    isDraft: false,
    createdAt: created + i * 60000,
  }));
  const snapshot = {
    autosaveArmed: true,
    audioBlob,
    clickMode: 'quick',
    interactionScore: 200,
    markers,
    project: {
      duration,
      fileName: 'io-bench.wav',
      fileSize: audioBlob.size,
      peaks: Array.from({ length: 2400 }, (_, i) => 0.05 + Math.abs(Math.sin(i / 40)) * 0.9),
    },
    savedAt: created,
    selectedMarkerId: null,
    theme: 'contrast',
  };
  ${STORE_SNAPSHOT}
  return audioBlob.size;`;
}

/**
 * Page script: waits until the restored board has been written again and the auto-save line
 * has shown "Auto-saved ..." for `quietMs` without a change (the restore's own re-write done).
 */
export function waitForSettledSaveScript(quietMs: number, timeoutMs: number): string {
  return `
  const rail = () => document.querySelector('.status-rail__text--muted')?.textContent ?? '';
  const deadline = Date.now() + ${timeoutMs};
  let since = Date.now();
  let last = rail();
  for (;;) {
    await new Promise((r) => setTimeout(r, 100));
    const text = rail();
    if (text !== last) {
      last = text;
      since = Date.now();
    }
    const cards = ${CUES_DRAWN};
    if (cards >= ${SEED_NOTE_COUNT} && text.startsWith('Auto-saved') && Date.now() - since >= ${quietMs}) {
      return text;
    }
    if (Date.now() > deadline) throw new Error('no settled save; auto-save line: ' + text);
  }`;
}

/**
 * Page script: switches the click mode (a change every draft holds, which redraws little) and
 * gives the time from "Auto-saving..." to "Auto-saved ..." on the auto-save line, in ms.
 */
export function timedSaveScript(mode: 'QuickNote' | 'Play mode'): string {
  return `
  const rail = () => document.querySelector('.status-rail__text--muted')?.textContent ?? '';
  const button = [...document.querySelectorAll('.top-bar .mode-switcher button')].find(
    (b) => b.textContent.trim() === ${JSON.stringify(mode)},
  );
  if (!button) throw new Error('no mode button ${mode}');
  return await new Promise((resolve, reject) => {
    let began = null;
    const observer = new MutationObserver(() => {
      const text = rail();
      if (began === null && text === 'Auto-saving...') began = performance.now();
      else if (began !== null && text.startsWith('Auto-saved')) {
        observer.disconnect();
        clearTimeout(timer);
        resolve(performance.now() - began);
      }
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
    const timer = setTimeout(() => {
      observer.disconnect();
      reject(new Error('no save within 60 s; auto-save line: ' + rail()));
    }, 60000);
    button.click();
  });`;
}
