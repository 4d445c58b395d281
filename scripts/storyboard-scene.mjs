/* global Blob, localStorage, indexedDB -- seedStoryboardDraft runs inside the page */
/**
 * A fixed storyboard scene for screenshots and style checks: a 96-second song with twelve cue
 * notes in every form a card can take (long and short text, several tones, collapsed, moved and
 * resized, one draft, one selected). It is planted as the stored auto-save draft, so the page
 * restores it on its next start exactly as a user's own draft; any engine that can run a script
 * in the page (Chromium through playwright, WebKit through WebDriver) can build the same scene.
 */

/** The note of the card that is selected in the scene (its tone picker is opened for shots). */
export const SELECTED_NOTE_ID = 'scene-06';

export const SCENE_FILE_NAME = 'neon-harbor-music-video-final-master-v7.wav';

/**
 * Runs inside the page: writes the scene as the stored draft ("shotmark-db" / "sessions" /
 * "autosave-v1") and the theme preference. Self-contained so that it can be serialised into
 * the page. Reload the page afterwards to restore it.
 *
 * @param {{ theme: string, clickMode?: string, fileName: string, selectedId: string }} options
 */
export async function seedStoryboardDraft({ theme, clickMode = 'quick', fileName, selectedId }) {
  const duration = 96;

  // 96 s of an 8 kHz mono tone that swells once a second: a real, decodable file.
  const sampleRate = 8000;
  const frames = duration * sampleRate;
  const bytes = new ArrayBuffer(44 + frames * 2);
  const view = new DataView(bytes);
  const ascii = (offset, text) => {
    for (let i = 0; i < text.length; i += 1) view.setUint8(offset + i, text.charCodeAt(i));
  };
  ascii(0, 'RIFF');
  view.setUint32(4, 36 + frames * 2, true);
  ascii(8, 'WAVE');
  ascii(12, 'fmt ');
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, 1, true);
  view.setUint32(24, sampleRate, true);
  view.setUint32(28, sampleRate * 2, true);
  view.setUint16(32, 2, true);
  view.setUint16(34, 16, true);
  ascii(36, 'data');
  view.setUint32(40, frames * 2, true);
  for (let i = 0; i < frames; i += 1) {
    const t = i / sampleRate;
    const envelope = 0.1 + 0.6 * Math.abs(Math.sin(Math.PI * t));
    view.setInt16(44 + i * 2, Math.round(envelope * Math.sin(2 * Math.PI * 220 * t) * 32767), true);
  }
  const audioBlob = new Blob([bytes], { type: 'audio/wav' });

  // A song-shaped envelope: quiet intro, verses, louder choruses, a breakdown, an outro.
  let seed = 7;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const peaks = Array.from({ length: 2400 }, (_, i) => {
    const at = i / 2400;
    const section =
      at < 0.08
        ? 0.25
        : at < 0.35
          ? 0.55
          : at < 0.5
            ? 0.9
            : at < 0.62
              ? 0.4
              : at < 0.9
                ? 0.95
                : 0.3;
    const beat = 0.65 + 0.35 * Math.abs(Math.sin(at * Math.PI * 192));
    return Math.max(0.05, Math.min(1, section * beat * (0.7 + 0.3 * random())));
  });

  const created = Date.UTC(2025, 0, 1, 12, 0, 0);
  const notes = [
    {
      time: 4.2,
      tone: 'sky',
      note: 'Cold open: slow push-in on the empty harbor, fog rolling over the water.',
    },
    { time: 11.5, tone: 'neutral', note: 'Title card' },
    {
      time: 18.3,
      tone: 'violet',
      note: 'Drummer silhouette against the strobe wall',
      isCollapsed: true,
    },
    {
      time: 24.9,
      tone: 'mint',
      note: 'Verse 1: handheld walk with the singer down the pier, keep the horizon tilted.',
    },
    { time: 31, tone: 'sun', note: 'Cut to the crowd', isCollapsed: true },
    {
      time: 38.6,
      tone: 'rose',
      note: 'Chorus hit: drone pulls up and reveals the whole city lights.',
    },
    { time: 45.2, tone: 'coral', note: 'Macro shots of guitar strings\n\nkeep it   shallow focus' },
    { time: 52.7, tone: 'neutral', note: 'Bridge idea: mirror', isDraft: true },
    {
      time: 60.4,
      tone: 'lime',
      note: 'Bridge: everything in slow motion, confetti falling through the spotlight beams while the band freezes mid-jump. Hold on the bassist, then whip-pan to the keys.',
      bubbleSize: { widthRatio: 0.2, heightRatio: 0.2 },
    },
    { time: 69.9, tone: 'ocean', note: 'Key change', isCollapsed: true },
    {
      time: 78.1,
      tone: 'sky',
      note: 'Final chorus: intercut all locations, speed ramps on every snare.',
    },
    {
      time: 88.6,
      tone: 'neutral',
      note: 'Fade to black on the last chord.',
      bubblePosition: { xRatio: 0.8, yRatio: 0.06 },
    },
  ];
  const markers = notes.map((entry, index) => ({
    id: `scene-${String(index + 1).padStart(2, '0')}`,
    isDraft: false,
    createdAt: created + index * 60000,
    ...entry,
  }));

  const snapshot = {
    autosaveArmed: true,
    audioBlob,
    clickMode,
    interactionScore: 120,
    markers,
    project: { duration, fileName, fileSize: audioBlob.size, peaks },
    savedAt: created,
    selectedMarkerId: selectedId,
    theme,
  };

  localStorage.setItem('shotmark-theme', theme);
  localStorage.setItem('shotmark-click-mode', clickMode);
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('shotmark-db', 1);
    request.onupgradeneeded = () => {
      if (!request.result.objectStoreNames.contains('sessions')) {
        request.result.createObjectStore('sessions');
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  await new Promise((resolve, reject) => {
    const tx = db.transaction('sessions', 'readwrite');
    tx.objectStore('sessions').put(snapshot, 'autosave-v1');
    tx.oncomplete = () => resolve(undefined);
    tx.onerror = () => reject(tx.error);
  });
  db.close();
}
