/**
 * Frame rates and SMPTE timecode for the frame-based marker files (Resolve EDL, Kdenlive guides).
 *
 * A rate counts real frames at num/den per second; its timecode labels count `nominal` frames
 * per second. At 23.976, 29.97 and 59.94 the labels therefore run 0.1 % slower than the clock.
 * Drop-frame timecode (29.97 DF and 59.94 DF) skips the first 2 (or 4) frame labels of every
 * minute except each tenth minute, so its labels stay on the clock; it writes ";" before the
 * frames.
 */

export const FRAME_RATE_IDS = [
  '23.976',
  '24',
  '25',
  '29.97',
  '29.97-df',
  '30',
  '50',
  '59.94',
  '59.94-df',
  '60',
] as const;
export type FrameRateId = (typeof FRAME_RATE_IDS)[number];

export interface FrameRate {
  id: FrameRateId;
  label: string;
  num: number;
  den: number;
  /** Frame labels per second of timecode. */
  nominal: number;
  dropFrame: boolean;
}

const rate = (
  id: FrameRateId,
  label: string,
  num: number,
  den: number,
  nominal: number,
  dropFrame = false,
): FrameRate => ({ id, label, num, den, nominal, dropFrame });

export const FRAME_RATES: readonly FrameRate[] = [
  rate('23.976', '23.976 fps', 24000, 1001, 24),
  rate('24', '24 fps', 24, 1, 24),
  rate('25', '25 fps', 25, 1, 25),
  rate('29.97', '29.97 fps NDF', 30000, 1001, 30),
  rate('29.97-df', '29.97 fps DF', 30000, 1001, 30, true),
  rate('30', '30 fps', 30, 1, 30),
  rate('50', '50 fps', 50, 1, 50),
  rate('59.94', '59.94 fps NDF', 60000, 1001, 60),
  rate('59.94-df', '59.94 fps DF', 60000, 1001, 60, true),
  rate('60', '60 fps', 60, 1, 60),
];

/** Where the timeline's timecode starts: one hour, as Resolve timelines do, or zero. */
export const START_TIMECODES = ['01:00:00:00', '00:00:00:00'] as const;
export type StartTimecode = (typeof START_TIMECODES)[number];

/** The frame rate and start the frame-based files are written at. */
export interface TimecodeSettings {
  rate: FrameRateId;
  start: StartTimecode;
}

export const DEFAULT_TIMECODE: TimecodeSettings = { rate: '24', start: '01:00:00:00' };

export function frameRate(id: FrameRateId): FrameRate {
  return FRAME_RATES.find((r) => r.id === id) ?? FRAME_RATES[1]!;
}

/** The same rate with drop-frame labels switched on or off, where the rate has both. */
export function withDropFrame(base: FrameRate, dropFrame: boolean): FrameRate | null {
  if (base.dropFrame === dropFrame) return base;
  return (
    FRAME_RATES.find(
      (r) => r.num === base.num && r.den === base.den && r.dropFrame === dropFrame,
    ) ?? null
  );
}

/** The nearest frame to a time in seconds. */
export function frameAt(seconds: number, r: FrameRate): number {
  return Math.round((seconds * r.num) / r.den);
}

/** The time in seconds at which a frame starts. */
export function secondsAtFrame(frame: number, r: FrameRate): number {
  return (frame * r.den) / r.num;
}

/** Frame labels skipped at the start of each minute in drop-frame timecode (2 or 4). */
function droppedPerMinute(r: FrameRate): number {
  return r.dropFrame ? r.nominal / 15 : 0;
}

const pad2 = (n: number) => String(n).padStart(2, '0');

/** "hh:mm:ss:ff" (or "hh:mm:ss;ff" in drop-frame) of a frame count from timecode zero. */
export function timecodeOfFrame(frame: number, r: FrameRate): string {
  let label = Math.max(0, frame);
  const drop = droppedPerMinute(r);
  if (drop > 0) {
    const perTenMinutes = r.nominal * 600 - drop * 9;
    const perMinute = r.nominal * 60 - drop;
    const tens = Math.floor(label / perTenMinutes);
    const rest = label % perTenMinutes;
    label += drop * 9 * tens + (rest > drop ? drop * Math.floor((rest - drop) / perMinute) : 0);
  }
  const ff = label % r.nominal;
  const totalSeconds = Math.floor(label / r.nominal);
  const hh = Math.floor(totalSeconds / 3600);
  const mm = Math.floor(totalSeconds / 60) % 60;
  const ss = totalSeconds % 60;
  return `${pad2(hh)}:${pad2(mm)}:${pad2(ss)}${r.dropFrame ? ';' : ':'}${pad2(ff)}`;
}

export interface TimecodeParts {
  hours: number;
  minutes: number;
  seconds: number;
  frames: number;
}

/** Splits "hh:mm:ss:ff" (";" or "." before the frames also accepted), or null. */
export function parseTimecode(text: string): (TimecodeParts & { semicolon: boolean }) | null {
  const match = /^(\d{2,}):(\d{2}):(\d{2})([:;.])(\d{2,3})$/.exec(text);
  if (!match) return null;
  return {
    hours: Number(match[1]),
    minutes: Number(match[2]),
    seconds: Number(match[3]),
    frames: Number(match[5]),
    semicolon: match[4] === ';',
  };
}

/**
 * The frame count of a timecode, or a reason it does not exist at this rate: minutes or seconds
 * past 59, a frame label the rate does not count, or a label that drop-frame timecode skips.
 */
export function frameOfTimecode(parts: TimecodeParts, r: FrameRate): number | string {
  if (parts.minutes > 59 || parts.seconds > 59) return 'has minutes or seconds past 59';
  if (parts.frames >= r.nominal) return `has frame ${parts.frames}, which ${r.label} never counts`;
  const drop = droppedPerMinute(r);
  const totalMinutes = parts.hours * 60 + parts.minutes;
  if (drop > 0 && parts.seconds === 0 && parts.frames < drop && parts.minutes % 10 !== 0) {
    return `has frame label ${parts.frames} at a minute, which ${r.label} timecode skips`;
  }
  const labels = (totalMinutes * 60 + parts.seconds) * r.nominal + parts.frames;
  return labels - drop * (totalMinutes - Math.floor(totalMinutes / 10));
}

/** The frame count of a start choice at a rate: both choices exist at every rate. */
export function startFrame(start: StartTimecode, r: FrameRate): number {
  const frame = frameOfTimecode(parseTimecode(start)!, r);
  return typeof frame === 'number' ? frame : 0;
}
