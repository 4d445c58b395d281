import { describe, expect, test } from 'vitest';
import { clockHeard, clockStalled, observeClock, stalledPlayback } from './playbackStall';
import { stateWith } from '../testing/fixtures';

const watch = (from: number, running = false) => ({ from, running });

describe('the clock of a player that says it plays', () => {
  test.each([
    ['playing, not moved', watch(12), false, 12, true],
    ['playing, moved less than a millisecond (rounding)', watch(12), false, 12.0009, true],
    ['playing, moved on', watch(12), false, 12.02, false],
    ['playing, back at the start after a replay from the end', watch(200), false, 0, false],
    ['paused where it began', watch(12), true, 12, false],
    // Movement before the last seek does not keep a clock that stands still since then.
    ['playing, ran before a seek, still since', watch(50, true), false, 50, true],
  ])('%s: stalled %s', (_name, w, paused, currentTime, stalled) => {
    expect(clockStalled(w, { paused, currentTime })).toBe(stalled);
  });

  test.each([
    ['paused', watch(8), true, 8, true],
    ['playing with no watch', null, false, 8, true],
    ['playing, clock not moved since the start', watch(8), false, 8, false],
    ['playing, clock moved', watch(8), false, 8.5, true],
    ['playing, ran before a seek, not moved since', watch(60, true), false, 60, true],
  ])('M may plant while %s: %s', (_name, w, paused, currentTime, heard) => {
    expect(clockHeard(w, { paused, currentTime })).toBe(heard);
  });

  test('a look at a moved clock marks it running; an unmoved one leaves the watch as it was', () => {
    const still = watch(8);
    expect(observeClock(still, 8)).toBe(still);
    expect(observeClock(still, 8.5)).toEqual({ from: 8, running: true });
  });

  test('a stall puts the transport back at paused with the banner', () => {
    expect(stalledPlayback(stateWith({ isPlaying: true }), 12.5)).toMatchObject({
      isPlaying: false,
      statusText: 'Paused at 0:12.50.',
      errorText: 'Shotmark could not start playback: the sound output is not answering.',
    });
  });
});
