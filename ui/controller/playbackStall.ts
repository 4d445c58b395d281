import type { AppState } from './state';
import { pausedStatus } from './operations/playback';

// Playback that never starts: a player can report playing while its clock stands still (a
// sound server that refuses data held it so for 15-20 s with "Playing..." in the status). The
// transport watches the clock from every start and seek; these are the rules it applies.

/** How long a playing player's clock may stand still after a start or a seek. */
export const STALL_LIMIT_MS = 2000;

export const PLAYBACK_STALLED =
  'Shotmark could not start playback: the sound output is not answering.';

/** A change of position smaller than this is the player's rounding, not its clock running. */
const MOVED_S = 0.001;

/** The player's clock as watched since playback last began. */
export interface ClockWatch {
  /** The position when playback began or a later seek put the player there. */
  readonly from: number;
  /** The clock has been seen moving since playback began (a seek does not reset this). */
  readonly running: boolean;
}

export interface ClockReading {
  readonly paused: boolean;
  readonly currentTime: number;
}

/** The position has moved away from where the watch began (either way: a replay at the end). */
export function clockMoved(watch: ClockWatch, time: number): boolean {
  return Math.abs(time - watch.from) > MOVED_S;
}

/** Checked when the limit has passed since the start or the last seek: playing, yet unmoved. */
export function clockStalled(watch: ClockWatch, player: ClockReading): boolean {
  return !player.paused && !clockMoved(watch, player.currentTime);
}

/** The watch after a look at the position: running from the first time it is seen to move. */
export function observeClock(watch: ClockWatch, time: number): ClockWatch {
  return watch.running || !clockMoved(watch, time) ? watch : { ...watch, running: true };
}

/**
 * Whether a cue may be dropped at the player's position: always while paused; while playing,
 * only once the clock has been seen moving since playback began, so a still clock plants no
 * cue at a time that is not being heard.
 */
export function clockHeard(watch: ClockWatch | null, player: ClockReading): boolean {
  if (player.paused || watch === null) return true;
  return observeClock(watch, player.currentTime).running;
}

/** The transport back at paused, with the banner saying why. */
export function stalledPlayback(state: AppState, position: number): AppState {
  return { ...pausedStatus(state, position), isPlaying: false, errorText: PLAYBACK_STALLED };
}
