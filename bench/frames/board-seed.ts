import { STORE_SNAPSHOT } from '../../tests/e2e/host/support/stored-draft';
import { WAV_HEADER_FUNCTION } from '../../tests/e2e/support/audio';

/**
 * A page script (an async function body) that stores a board in the app's own IndexedDB as the
 * draft of earlier versions ("shotmark-db" / "sessions" / "autosave-v1"), which every build
 * reads: the next start of the app moves it into its board library and opens it, and the starts
 * after that open it from the library. A song of `seconds` (10 minutes unless told; 8 kHz mono
 * 16-bit WAV, a quiet 220 Hz tone) and `cueCount` notes spread evenly over it, some collapsed and
 * some moved, as in the Chromium frame bench.
 */
export function seedBoardScript(cueCount: number, seconds = 600): string {
  return `
  const seconds = ${seconds};
  const sampleRate = 8000;
  const dataBytes = seconds * sampleRate * 2;
  ${WAV_HEADER_FUNCTION}
  const second = new Int16Array(sampleRate);
  for (let i = 0; i < sampleRate; i += 1) {
    second[i] = Math.round(0.2 * Math.sin((2 * Math.PI * 220 * i) / sampleRate) * 32767);
  }
  const audioBlob = new Blob([wavHeader(dataBytes, sampleRate, 1), ...Array.from({ length: seconds }, () => second)], {
    type: 'audio/wav',
  });
  const notes = [
    'Wide shot',
    'Slow dolly in on the singer, neon rain behind',
    'Cut to crowd',
    'Drone rise over the city at dusk, hold on the skyline until the drop hits',
  ];
  const tones = ['neutral', 'sky', 'mint', 'sun', 'rose', 'violet', 'coral', 'lime', 'ocean'];
  const count = ${cueCount};
  const markers = Array.from({ length: count }, (_, i) => ({
    id: 'cue-' + String(i).padStart(5, '0'),
    time: (seconds * (i + 0.5)) / count,
    note: notes[i % notes.length] + ' ' + i,
    tone: tones[i % tones.length],
    isDraft: false,
    createdAt: Date.now(),
    ...(i % 10 === 3 ? { isCollapsed: true } : {}),
    ...(i % 25 === 7 ? { bubblePosition: { xRatio: (i % 9) / 10, yRatio: 0.7 } } : {}),
  }));
  const snapshot = {
    autosaveArmed: true,
    audioBlob,
    clickMode: 'quick',
    interactionScore: 999,
    markers,
    project: {
      duration: seconds,
      fileName: 'frames-' + count + '-cues.wav',
      fileSize: audioBlob.size,
      peaks: Array.from({ length: 2400 }, (_, i) => 0.05 + Math.abs(Math.sin(i / 40)) * 0.9),
    },
    savedAt: Date.now() - 60000,
    selectedMarkerId: count > 100 ? 'cue-00100' : null,
    theme: 'contrast',
  };
  localStorage.setItem('shotmark-theme', 'contrast');
  ${STORE_SNAPSHOT}
  return count;`;
}
