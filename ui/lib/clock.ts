function pad(value: number, width: number): string {
  return String(value).padStart(width, '0');
}

/**
 * "m:ss.hh": whole minutes unpadded, seconds of the minute padded to two digits, and the
 * hundredths truncated from (seconds mod 1) × 100, so 9.7 s shows "0:09.69".
 */
export function formatClock(seconds: number): string {
  const safe = Number.isFinite(seconds) && seconds > 0 ? seconds : 0;
  const minutes = Math.floor(safe / 60);
  const wholeSeconds = Math.floor(safe % 60);
  const hundredths = Math.floor((safe % 1) * 100);
  return `${minutes}:${pad(wholeSeconds, 2)}.${pad(hundredths, 2)}`;
}

/** "hh:mm:ss,mmm" for subtitles; negative times become 0, milliseconds are truncated. */
export function formatSrtTimestamp(seconds: number): string {
  const safe = Number.isFinite(seconds) && seconds > 0 ? seconds : 0;
  const hours = Math.floor(safe / 3600);
  const minutes = Math.floor((safe % 3600) / 60);
  const wholeSeconds = Math.floor(safe % 60);
  const millis = Math.floor((safe % 1) * 1000);
  return `${pad(hours, 2)}:${pad(minutes, 2)}:${pad(wholeSeconds, 2)},${pad(millis, 3)}`;
}
