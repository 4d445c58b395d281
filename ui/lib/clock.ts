function pad(value: number, width: number): string {
  return String(value).padStart(width, '0');
}

/**
 * A time in whole microseconds, rounded: the digits shown are then truncated from an exact count,
 * so floating-point error never takes a digit away (4.35 s is 4 350 000 µs, not 4.349999… s).
 * Negative and non-finite times count as 0.
 */
function microseconds(seconds: number): number {
  return Number.isFinite(seconds) && seconds > 0 ? Math.round(seconds * 1e6) : 0;
}

/**
 * "m:ss.hh": whole minutes unpadded, seconds of the minute padded to two digits, and the
 * hundredths truncated, once the time is rounded to the nearest microsecond (9.7 s shows
 * "0:09.70", 59.999 s "0:59.99").
 */
export function formatClock(seconds: number): string {
  const micros = microseconds(seconds);
  const wholeSeconds = Math.floor(micros / 1e6);
  const hundredths = Math.floor((micros % 1e6) / 1e4);
  return `${Math.floor(wholeSeconds / 60)}:${pad(wholeSeconds % 60, 2)}.${pad(hundredths, 2)}`;
}

/**
 * "hh:mm:ss,mmm" for subtitles; negative times become 0, and milliseconds are truncated once the
 * time is rounded to the nearest microsecond (143.2 s is 00:02:23,200).
 */
export function formatSrtTimestamp(seconds: number): string {
  const micros = microseconds(seconds);
  const wholeSeconds = Math.floor(micros / 1e6);
  const millis = Math.floor((micros % 1e6) / 1e3);
  const hours = Math.floor(wholeSeconds / 3600);
  const minutes = Math.floor(wholeSeconds / 60) % 60;
  return `${pad(hours, 2)}:${pad(minutes, 2)}:${pad(wholeSeconds % 60, 2)},${pad(millis, 3)}`;
}
