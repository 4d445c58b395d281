/**
 * fflate, tuned for building a workbook on the page's main thread.
 *
 * The workbook writer encodes its parts with fflate's `strToU8` and zips them with fflate's `zip`.
 * `zip` starts a new Web Worker for every part over 160 kB (the sheet of a few thousand notes),
 * and starting it takes longer than compressing the whole workbook; `strToU8` calls
 * `TextEncoder.encode`, which Chromium runs several times slower than `encodeInto`. The page's
 * build maps `fflate` to this module (see the alias in vite.config.ts): these two keep fflate's
 * contracts, and every other export is fflate's own.
 *
 * The writer asks for no compression level, and fflate's default (6) spends twice as long as
 * level 3 on a sheet of 5000 notes for a workbook only 1% smaller, so a call without a level
 * compresses at level 3. A level the caller names is used as given.
 */
import {
  strToU8 as fflateStrToU8,
  zipSync,
  type AsyncTerminable,
  type AsyncZipOptions,
  type AsyncZippable,
  type FlateCallback,
  type FlateError,
  type Zippable,
} from 'fflate/browser';

export * from 'fflate/browser';

const encoder = new TextEncoder();

/** The deflate level for a `zip` call that names none. */
export const DEFAULT_ZIP_LEVEL = 3;

/** UTF-8 bytes of `text` (or its Latin-1 bytes when asked), as fflate's `strToU8` gives them. */
export function strToU8(text: string, latin1?: boolean): Uint8Array<ArrayBuffer> {
  if (latin1) return fflateStrToU8(text, true);
  // A UTF-16 code unit never takes more than three UTF-8 bytes.
  const bytes = new Uint8Array(text.length * 3);
  const { written } = encoder.encodeInto(text, bytes);
  return bytes.subarray(0, written);
}

export function zip(data: AsyncZippable, cb: FlateCallback): AsyncTerminable;
export function zip(data: AsyncZippable, opts: AsyncZipOptions, cb: FlateCallback): AsyncTerminable;
export function zip(
  data: AsyncZippable,
  optsOrCallback: AsyncZipOptions | FlateCallback,
  callback?: FlateCallback,
): AsyncTerminable {
  const done = typeof optsOrCallback === 'function' ? optsOrCallback : callback;
  const given = typeof optsOrCallback === 'function' ? {} : optsOrCallback;
  const opts = { ...given, level: given.level ?? DEFAULT_ZIP_LEVEL };
  if (!done) throw new TypeError('zip needs a callback');
  let terminated = false;
  // Like fflate's own, the callback never runs before `zip` has returned.
  queueMicrotask(() => {
    if (terminated) return;
    let archive: Uint8Array<ArrayBuffer>;
    try {
      // The asynchronous option and entry types are the synchronous ones plus worker settings.
      archive = zipSync(data as Zippable, opts);
    } catch (error) {
      done(error as FlateError, new Uint8Array(0));
      return;
    }
    done(null, archive);
  });
  return () => {
    terminated = true;
  };
}
