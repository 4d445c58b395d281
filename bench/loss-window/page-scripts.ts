/**
 * Async function bodies run in the app's page through the injected script channel. They plant
 * a draft as earlier versions stored it ("shotmark-db" / "sessions" / "autosave-v1", which the
 * next start moves into the board library), read back the board the library opens at start
 * ("library-v1" names it; its record is "board-v1-{id}", its song "song-v1-{digest}"), read
 * what the page shows, and keep a clock of the page's input events.
 */
import { STORE_SNAPSHOT } from '../../tests/e2e/host/support/stored-draft';

/** The note that is typed into: a draft cue, selected, so its editor opens on restore. */
export const EDITED_ID = 'loss-edit';

/** What the seed planted: the song's size and file name. */
export interface Seeded {
  audioBytes: number;
  fileName: string;
}

/**
 * Plants an armed draft of five notes (four confirmed, one draft that is selected) with a song of
 * `seconds` seconds (22.05 kHz mono 16-bit WAV built in the page). Reload the page afterwards.
 */
export const SEED_DRAFT = (seconds: number): string => `
  const sampleRate = 22050;
  const frames = ${Math.round(seconds)} * sampleRate;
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
    const swell = 0.15 + 0.8 * Math.abs(Math.sin(Math.PI * t));
    view.setInt16(44 + i * 2, Math.round(swell * Math.sin(2 * Math.PI * 220 * t) * 32767), true);
  }
  const audioBlob = new Blob([bytes], { type: 'audio/wav' });
  const duration = ${Math.round(seconds)};
  const fileName = 'loss-window-song.wav';
  const notes = [
    ['loss-1', 0.1, 'Cold open on the harbor', false],
    ['loss-2', 0.3, 'Verse: walk down the pier', false],
    ['${EDITED_ID}', 0.5, 'Chorus idea', true],
    ['loss-4', 0.7, 'Bridge in slow motion', false],
    ['loss-5', 0.9, 'Fade to black', false],
  ];
  const snapshot = {
    autosaveArmed: true,
    audioBlob,
    clickMode: 'quick',
    interactionScore: 40,
    markers: notes.map(([id, at, note, isDraft], index) => ({
      id,
      time: at * duration,
      note,
      tone: 'neutral',
      isDraft,
      createdAt: Date.UTC(2025, 0, 1) + index * 1000,
    })),
    project: {
      duration,
      fileName,
      fileSize: audioBlob.size,
      peaks: Array.from({ length: 2400 }, (_, i) => 0.3 + 0.6 * Math.abs(Math.sin(i / 40))),
    },
    savedAt: Date.UTC(2025, 0, 1),
    selectedMarkerId: '${EDITED_ID}',
    theme: 'contrast',
  };
  ${STORE_SNAPSHOT}
  return { audioBytes: audioBlob.size, fileName };`;

/** The open board as read back: its notes, its song's readable bytes and its write time. */
export interface StoredBoard {
  state: 'record' | 'none' | 'error';
  error?: string;
  markers?: { id: string; note: string }[];
  fileName?: string;
  /** Bytes of the stored song that could be read, or -1 when reading them failed. */
  audioBytes?: number;
  savedAt?: number;
}

/**
 * Reads the board the library opens at start, with its song's record, without creating
 * anything: a missing database is opened with no version and its creation aborted, so the page
 * still creates its own store later. With `withSong`, the stored song's bytes are read too
 * (else its `audioBytes` is its claimed size).
 */
export const READ_STORED = (withSong: boolean): string => `
  try {
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('shotmark-db');
      request.onupgradeneeded = () => request.transaction.abort();
      request.onsuccess = () => resolve(request.result);
      request.onerror = () =>
        request.error && request.error.name === 'AbortError' ? resolve(null) : reject(request.error);
    });
    if (db === null) return { state: 'none', error: 'no database' };
    let record;
    try {
      if (![...db.objectStoreNames].includes('sessions')) {
        return { state: 'none', error: 'no "sessions" store' };
      }
      const read = (key) =>
        new Promise((resolve, reject) => {
          const request = db.transaction('sessions').objectStore('sessions').get(key);
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
      const library = await read('library-v1');
      if (!library || typeof library.openBoardId !== 'string') {
        return { state: 'none', error: 'no open board in the library' };
      }
      record = await read('board-v1-' + library.openBoardId);
      // A board names its song, which is stored once under the digest of its bytes.
      if (record && typeof record.audioId === 'string') {
        const song = await read('song-v1-' + record.audioId);
        record = { ...record, audioBlob: song && song.audioBlob };
      }
    } finally {
      db.close();
    }
    if (record === undefined) return { state: 'none', error: 'no record' };
    if (!record || !Array.isArray(record.markers)) {
      return { state: 'error', error: 'record without a note list' };
    }
    let audioBytes = -1;
    let error;
    try {
      audioBytes = ${withSong}
        ? (await record.audioBlob.arrayBuffer()).byteLength
        : record.audioBlob.size;
    } catch (failure) {
      error = 'song unreadable: ' + String(failure);
    }
    return {
      state: 'record',
      error,
      markers: record.markers.map((m) => ({ id: String(m && m.id), note: String(m && m.note) })),
      fileName: record.project && record.project.fileName,
      audioBytes,
      savedAt: record.savedAt,
    };
  } catch (failure) {
    return { state: 'error', error: String(failure) };
  }`;

/** What the page shows: each card's text (the open editor's value), and any banner. */
export interface ShownBoard {
  cards: string[];
  editorOpen: boolean;
  emptyState: boolean;
  error: string | null;
  status: string | null;
}

export const READ_SHOWN = `
  const text = (selector) => document.querySelector(selector)?.textContent ?? null;
  return {
    cards: [...document.querySelectorAll('.marker-callout')].map((card) => {
      const editor = card.querySelector('.marker-callout__editor');
      if (editor) return editor.value;
      return card.querySelector('.marker-callout__preview')?.textContent ?? '';
    }),
    editorOpen: !!document.querySelector('.marker-callout__editor'),
    emptyState: !!document.querySelector('.empty-state'),
    error: text('.error-banner'),
    status: text('.status-rail__text'),
  };`;

/** Starts a clock of the page's input events (once per page). */
export const START_INPUT_CLOCK = `
  if (!window.__lossWindowClock) {
    const clock = { lastInput: 0, inputs: 0 };
    document.addEventListener('input', () => {
      clock.lastInput = Date.now();
      clock.inputs += 1;
    }, true);
    window.__lossWindowClock = clock;
  }
  return document.activeElement?.classList.contains('marker-callout__editor') ?? false;`;

export interface TypedEdit {
  lastInput: number;
  inputs: number;
  value: string | null;
}

/** The time of the last input event and the open editor's text. */
export const READ_TYPED_EDIT = `
  const clock = window.__lossWindowClock ?? { lastInput: 0, inputs: 0 };
  return {
    lastInput: clock.lastInput,
    inputs: clock.inputs,
    value: document.querySelector('.marker-callout__editor')?.value ?? null,
  };`;
