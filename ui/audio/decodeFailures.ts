// The sentences a refused song shows in the error banner, and the small formats they use. Each
// names the product first and the chosen file by name, like the load's fixed sentence
// ("Shotmark could not read that audio file.").

/** How a sentence names a file that has no name of its own (a bare Blob). */
const NAMELESS = 'that audio file';

function shown(name: string | null): string {
  return name !== null && name.length > 0 ? name : NAMELESS;
}

/** The file holds no bytes at all; it is refused before the decoder sees it. */
export function emptyFileMessage(name: string | null): string {
  return `Shotmark could not read ${shown(name)}: the file is empty.`;
}

/** The decoder accepted the file but found no sound in it (no frames, or a length of 0). */
export function noAudioMessage(name: string | null): string {
  return `Shotmark could not read ${shown(name)}: it holds no audio.`;
}

/** The decoder refused a file long or large enough that its decoded samples may not fit. */
export function tooLongMessage(name: string | null, seconds: number | null, bytes: number): string {
  const facts =
    seconds === null ? formatSize(bytes) : `${formatLength(seconds)}, ${formatSize(bytes)}`;
  return `Shotmark could not decode ${shown(name)} (${facts}): the file may be too long to decode.`;
}

/** The decoder neither delivered nor refused within the time allowed for a file of this size. */
export function decodeTimeoutMessage(name: string | null, waitedMs: number): string {
  return `Shotmark could not decode ${shown(name)}: the decoder gave no answer within ${formatWait(waitedMs)}.`;
}

/** "m:ss" under an hour, "h:mm:ss" from an hour on; whole seconds, rounded down. */
export function formatLength(seconds: number): string {
  const whole = Number.isFinite(seconds) && seconds > 0 ? Math.floor(seconds) : 0;
  const h = Math.floor(whole / 3600);
  const m = Math.floor((whole % 3600) / 60);
  const s = String(whole % 60).padStart(2, '0');
  return h > 0 ? `${h}:${String(m).padStart(2, '0')}:${s}` : `${m}:${s}`;
}

/**
 * A file size in decimal units as desktop file managers show it: "512 bytes", "12.0 kB",
 * "850.3 MB", "1.1 GB".
 */
export function formatSize(bytes: number): string {
  if (bytes < 1000) return bytes === 1 ? '1 byte' : `${bytes} bytes`;
  const units = ['kB', 'MB', 'GB', 'TB'];
  let value = bytes / 1000;
  let unit = 0;
  // Move up a unit whenever the rounded figure would read 1000 or more.
  while (value >= 999.95 && unit < units.length - 1) {
    value /= 1000;
    unit += 1;
  }
  return `${value.toFixed(1)} ${units[unit]}`;
}

/** A waiting time in whole seconds up to two minutes, in whole minutes (rounded up) beyond. */
function formatWait(ms: number): string {
  const seconds = Math.ceil(ms / 1000);
  if (seconds <= 120) return `${seconds} seconds`;
  return `${Math.ceil(seconds / 60)} minutes`;
}
