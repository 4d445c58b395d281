import { STORE_SNAPSHOT } from '../../tests/e2e/host/support/stored-draft';
import { WAV_HEADER_FUNCTION } from '../../tests/e2e/support/audio';
import { CUES_DRAWN } from '../../tests/e2e/support/workArea';

/**
 * A stored board the way a user's auto-save leaves it after real work: a 5-minute song
 * (44.1 kHz stereo 16-bit WAV, 53 MB) and 60 notes, in the default theme. Planted through the page
 * channel into the app's own IndexedDB as the draft of earlier versions ("shotmark-db" /
 * "sessions" / "autosave-v1"), so the next start of the app opens it like the user's own draft.
 * A build with the board library moves it into the library at that start; the start bench makes
 * that start before it measures, so the starts it measures open the board from the library.
 */

export const SONG_SECONDS = 300;
export const NOTE_COUNT = 60;
export const SONG_FILE_NAME = 'harbor-lights-final-mix.wav';

/** Page script (an async function body): writes the board and the theme preference. */
export const SEED_RESTORED_BOARD = `
  const seconds = ${SONG_SECONDS};
  const sampleRate = 44100;
  const channels = 2;
  const frames = seconds * sampleRate;
  const dataBytes = frames * channels * 2;
  ${WAV_HEADER_FUNCTION}
  // One second of a 220 Hz tone that swells and fades, repeated: a real, playable song.
  const second = new Int16Array(sampleRate * channels);
  for (let i = 0; i < sampleRate; i += 1) {
    const t = i / sampleRate;
    const sample = Math.round(0.6 * Math.sin(Math.PI * t) * Math.sin(2 * Math.PI * 220 * t) * 32767);
    second[i * 2] = sample;
    second[i * 2 + 1] = sample;
  }
  const audioBlob = new Blob([wavHeader(dataBytes, sampleRate, channels), ...Array.from({ length: seconds }, () => second)], {
    type: 'audio/wav',
  });

  let seed = 11;
  const random = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const peaks = Array.from({ length: 2400 }, (_, i) => {
    const at = i / 2400;
    const section = at < 0.08 ? 0.25 : at < 0.35 ? 0.55 : at < 0.5 ? 0.9 : at < 0.62 ? 0.4 : 0.95;
    return Math.max(0.05, Math.min(1, section * (0.7 + 0.3 * random())));
  });
  const tones = ['neutral', 'sky', 'mint', 'sun', 'rose', 'violet', 'coral', 'lime', 'ocean'];
  const texts = [
    'Wide shot of the harbor at dusk',
    'Close-up: hands on the guitar neck, shallow focus',
    'Drone pulls up over the pier and reveals the city lights behind the band',
    'Cut',
    'Singer walks toward the camera, handheld, keep the horizon tilted',
  ];
  const created = Date.UTC(2025, 0, 1, 12, 0, 0);
  const markers = Array.from({ length: ${NOTE_COUNT} }, (_, i) => ({
    id: 'bench-' + String(i + 1).padStart(2, '0'),
    time: Math.round(((i + 0.5) * seconds * 100) / ${NOTE_COUNT}) / 100,
    note: texts[i % texts.length] + ' (' + (i + 1) + ')',
    tone: tones[i % tones.length],
    isDraft: false,
    createdAt: created + i * 60000,
    ...(i % 7 === 3 ? { isCollapsed: true } : {}),
  }));
  const snapshot = {
    autosaveArmed: true,
    audioBlob,
    clickMode: 'quick',
    interactionScore: 200,
    markers,
    project: {
      duration: seconds,
      fileName: ${JSON.stringify(SONG_FILE_NAME)},
      fileSize: audioBlob.size,
      peaks,
    },
    savedAt: created,
    selectedMarkerId: null,
    theme: 'contrast',
  };
  localStorage.setItem('shotmark-theme', 'contrast');
  ${STORE_SNAPSHOT}
  return audioBlob.size;`;

/** The colour of the marker square the start probe shows with the board (see BOARD_PROBE). */
export const MARKER_RGB: [number, number, number] = [1, 254, 3];
export const MARKER_PX = 12;

/**
 * Injected at document end of every measured start: posts "loaded" at the load event, counts
 * the page's audio decodes (restore should draw from the stored peaks, not decode the song), and
 * once the board's ${NOTE_COUNT} cards are in the document, posts "board <decodes>" and shows a
 * ${MARKER_PX} px square of a colour the page never uses in its top-left corner. The square is
 * added in the same task as the cards, so the first screen frame with the square is the first
 * with the board. With it goes "marks <json>": the page's own times of its load event, of its
 * last stored record read and of the board in the document.
 */
export const BOARD_PROBE = `(() => {
  const post = (message) => window.webkit.messageHandlers.shotmarkTest.postMessage(message);
  let decodes = 0;
  for (const Context of [window.AudioContext, window.webkitAudioContext, window.OfflineAudioContext]) {
    const original = Context && Context.prototype.decodeAudioData;
    if (!original || original.__counted) continue;
    const counted = function (...args) {
      decodes += 1;
      return original.apply(this, args);
    };
    counted.__counted = true;
    Context.prototype.decodeAudioData = counted;
  }
  // Page times (ms since the epoch, as the bench's own clock): the load event, the last stored
  // record read before the board and the board in the document.
  const at = () => Math.round(performance.timeOrigin + performance.now());
  const marks = {};
  const get = IDBObjectStore.prototype.get;
  IDBObjectStore.prototype.get = function (...args) {
    const request = get.apply(this, args);
    request.addEventListener('success', () => {
      if (marks.board === undefined) marks.read = at();
    });
    return request;
  };
  const loaded = () => {
    marks.load = at();
    post('loaded ' + innerHeight);
  };
  if (document.readyState === 'complete') loaded();
  else addEventListener('load', loaded, { once: true });
  let done = false;
  const check = () => {
    if (done || ${CUES_DRAWN} < ${NOTE_COUNT}) return;
    done = true;
    observer.disconnect();
    const square = document.createElement('div');
    // Placed in the document rather than fixed to the window: a fixed element is a layer of its
    // own in WebKit, which the square would add to the very frame it marks.
    square.style.cssText = 'position:absolute;left:0;top:0;width:${MARKER_PX}px;height:${MARKER_PX}px;' +
      'z-index:2147483647;pointer-events:none;background:rgb(${MARKER_RGB.join(',')})';
    document.body.append(square);
    marks.board = at();
    post('marks ' + JSON.stringify(marks));
    post('board ' + decodes);
  };
  const observer = new MutationObserver(check);
  observer.observe(document.documentElement, { childList: true, subtree: true });
  check();
})();`;
