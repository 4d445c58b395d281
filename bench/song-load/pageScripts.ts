// Page scripts of the song-load bench, run through the test build's page channel. A song
// reaches the page's own file input as a File, as the file chooser would hand it (see
// tests/e2e/host/support/choose-file.ts), but its bytes come in pieces first, each a few MiB of
// base64, since one string of a 60 MiB song would be too much for the channel. The clock is the
// page's own (performance.now()), so that the channel's latency is not counted: it starts just
// before the input's change event and stops on the animation frame after the one on which the
// new song's waveform bars were first in the page, that is once they have been painted.

/** Bytes of one piece, before base64. */
export const PIECE_BYTES = 3 << 20;

/** Adds one piece of the song's bytes to the pieces gathered in the page. */
export const appendPiece = (base64: string): string => `
  const text = atob(${JSON.stringify(base64)});
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
  (window.__songLoadPieces ??= []).push(new Blob([bytes]));
  return window.__songLoadPieces.length;`;

/** Forgets pieces a run left behind. */
export const DROP_PIECES = `delete window.__songLoadPieces; return true;`;

/**
 * Makes the File from the pieces and puts it in the file input, without its change event yet;
 * returns the error banner's text at that moment (a later different one is the load's failure).
 */
export const prepareFile = (name: string, type: string, size: number): string => `
  const pieces = window.__songLoadPieces ?? [];
  delete window.__songLoadPieces;
  const file = new File(pieces, ${JSON.stringify(name)}, { type: ${JSON.stringify(type)} });
  if (file.size !== ${size}) throw new Error('the page got ' + file.size + ' bytes of ${size}');
  const input = document.querySelector('.app-shell input[type=file]');
  if (!input) throw new Error('the page has no file input');
  const transfer = new DataTransfer();
  transfer.items.add(file);
  input.files = transfer.files;
  return document.querySelector('.error-banner')?.textContent ?? null;`;

/**
 * Starts the clock, sends the change event and follows animation frames until the top bar
 * names the song and the waveform has bars; the frame after that stops the clock. The frames
 * are followed on until the song's beat chip shows a result, the end of the work that follows
 * a load. Times are kept as the page's performance.now().
 */
export const startLoad = (name: string): string => `
  const name = ${JSON.stringify(name)};
  const load = { name, startedAt: 0, drawnAt: null, beatAt: null };
  window.__songLoad = load;
  const drawn = () =>
    document.querySelector('.transport__meta strong')?.getAttribute('title') === name &&
    document.querySelector('.workspace__svg g rect') !== null;
  const beatFound = () => {
    const chip = document.querySelector('.status-chip-beat');
    return !!chip && !chip.classList.contains('is-finding');
  };
  const watchBeat = () => {
    if (window.__songLoad !== load) return;
    if (beatFound()) load.beatAt = performance.now();
    else requestAnimationFrame(watchBeat);
  };
  const watch = () => {
    if (window.__songLoad !== load) return;
    if (!drawn()) {
      requestAnimationFrame(watch);
      return;
    }
    requestAnimationFrame(() => {
      load.drawnAt = performance.now();
      watchBeat();
    });
  };
  const input = document.querySelector('.app-shell input[type=file]');
  load.startedAt = performance.now();
  input.dispatchEvent(new Event('change', { bubbles: true }));
  requestAnimationFrame(watch);
  return true;`;

export interface LoadState {
  /** False once the page has been loaded anew (its globals went with the old one). */
  present: boolean;
  /** Chosen to drawn, in ms, once drawn, and the moment drawn as wall-clock (Date.now()) time. */
  ms: number | null;
  drawnEpoch: number | null;
  /** From drawn to the beat chip's result, in ms, and that moment as wall-clock time. */
  beatMs: number | null;
  beatEpoch: number | null;
  banner: string | null;
  beatText: string | null;
}

export const LOAD_STATE = `
  const load = window.__songLoad;
  const epoch = (at) => (at === null ? null : performance.timeOrigin + at);
  return {
    present: !!load,
    ms: load && load.drawnAt !== null ? load.drawnAt - load.startedAt : null,
    drawnEpoch: load ? epoch(load.drawnAt) : null,
    beatMs: load && load.beatAt !== null ? load.beatAt - load.drawnAt : null,
    beatEpoch: load ? epoch(load.beatAt) : null,
    banner: document.querySelector('.error-banner')?.textContent ?? null,
    beatText: document.querySelector('.status-chip-beat')?.textContent ?? null,
  };`;

/** True once the page shows its start panel or a board and no song is being read. */
export const PAGE_READY = `
  const input = document.querySelector('.app-shell input[type=file]');
  const shown = document.querySelector('.empty-state') || document.querySelector('.workspace__svg');
  const reading = [...document.querySelectorAll('.top-bar button')].some(
    (button) => button.textContent.trim() === 'Reading...',
  );
  return !!input && !!shown && !reading;`;
