import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { PlaybackController } from './playbackController';
import { createShellStore } from './store';
import { FakePlayer } from '../testing/fakePlayer';
import { cue, stateWith } from '../testing/fixtures';
import type { AppState } from './state';

function setup(overrides: Partial<AppState> = {}) {
  const store = createShellStore(stateWith(overrides));
  const playback = new PlaybackController(store);
  const player = new FakePlayer();
  playback.attachPlayer(player, player);
  return { store, playback, player, state: () => store.getState() };
}

/** Lets pending promise answers and due timers run. */
const settle = (ms = 0) => vi.advanceTimersByTimeAsync(ms);

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'],
  });
});

afterEach(() => {
  vi.useRealTimers();
});

describe('transport', () => {
  test('toggle plays from the playhead, then pauses with the position in the status', async () => {
    const { playback, player, state } = setup({ currentTime: 12 });
    playback.togglePlayback();
    expect(state().statusText).toBe('Playing song.wav.');
    expect(player.playedFrom).toEqual([12]);
    await settle(16);
    expect(state().isPlaying).toBe(true);
    player.currentTime = 15.5;
    playback.togglePlayback();
    expect(player.paused).toBe(true);
    expect(state().statusText).toBe('Paused at 0:15.50.');
    await settle();
    expect(state()).toMatchObject({ isPlaying: false, currentTime: 15.5, interactionScore: 4 });
  });

  test.each([
    [
      'its own message',
      new DOMException('Playback blocked', 'NotAllowedError'),
      'Playback blocked',
    ],
    ['an abort, not filtered here', new DOMException('interrupted', 'AbortError'), 'interrupted'],
    ['the fixed sentence when empty', new Error(''), 'Shotmark could not start audio playback.'],
  ])('a failed start shows %s; a later successful start clears it', async (_name, error, text) => {
    const { playback, player, state } = setup();
    player.manual = true;
    playback.playFrom(3);
    player.answerPlays(error);
    await settle();
    expect(state().errorText).toBe(text);
    expect(state().statusText).not.toMatch(/^Playing/);
    playback.playFrom();
    player.answerPlays();
    await settle();
    expect(state().errorText).toBeNull();
  });

  test('seeking is clamped to the song and neither starts nor stops playback', () => {
    const { playback, player, state } = setup();
    playback.seekTo(999);
    expect([player.currentTime, state().currentTime, player.paused]).toEqual([200, 200, true]);
    playback.seekTo(-4);
    expect(state().currentTime).toBe(0);
  });

  test('the playhead follows the player once per frame only while it plays', async () => {
    const { playback, player, store } = setup();
    const updates = vi.fn();
    store.subscribe(updates);
    playback.playFrom(0);
    await settle();
    for (let frame = 1; frame <= 3; frame += 1) {
      player.currentTime = frame / 10;
      await settle(17);
      expect(store.getState().currentTime).toBe(frame / 10);
    }
    player.pause();
    await settle();
    const count = updates.mock.calls.length;
    player.currentTime = 9;
    await settle(200);
    expect(updates.mock.calls.length).toBe(count);
    expect(store.getState().currentTime).not.toBe(9);
  });

  test('every operation does nothing without a song', () => {
    const { playback, player, state } = setup({ loadedAudio: null });
    const before = state();
    playback.togglePlayback();
    playback.playFrom(4);
    playback.seekTo(4);
    playback.jumpTo(0.5);
    playback.onBeginMarkerTimelineScrub('a', 0.5);
    expect(player.playedFrom).toEqual([]);
    expect(state()).toBe(before);
  });
});

describe('hold-Space jump', () => {
  test('plays from the fraction of the song, scores 1 and the release does not pause', async () => {
    const { playback, player, state } = setup();
    playback.space.keyDown(new KeyboardEvent('keydown', { code: 'Space', key: ' ' }));
    playback.jumpTo(0.5);
    expect(player.playedFrom).toEqual([100]);
    expect(state().interactionScore).toBe(5);
    expect(state().statusText).toBe(
      'Previewing from 1:40.00. Release Space and tap it again to pause.',
    );
    playback.space.keyUp(new KeyboardEvent('keyup', { code: 'Space', key: ' ' }));
    await settle();
    expect(player.paused).toBe(false);
    // The next tap pauses.
    playback.space.keyDown(new KeyboardEvent('keydown', { code: 'Space', key: ' ' }));
    playback.space.keyUp(new KeyboardEvent('keyup', { code: 'Space', key: ' ' }));
    expect(player.paused).toBe(true);
  });
});

describe('scrub preview loop', () => {
  const markers = [cue('a', 10, { note: 'a' }), cue('b', 20, { note: 'b' })];

  test('begin, move and end: points, sentences, selection and the player parked at the cue', async () => {
    const { playback, player, state } = setup({ markers, errorText: 'old' });
    playback.onBeginMarkerTimelineScrub('a', 0.25);
    expect(state()).toMatchObject({
      selectedMarkerId: 'a',
      errorText: null,
      interactionScore: 5,
      statusText: 'Scrubbing cue from 0:50.00. Let go to stop audio.',
    });
    expect(state().markers.map((m) => m.id)).toEqual(['b', 'a']);
    expect(player.playedFrom).toEqual([50]);
    await settle();
    expect(state().isPlaying).toBe(true);

    playback.onScrubMarkerTimeline('a', 0.3);
    expect(state().interactionScore).toBe(5);
    expect(state().statusText).toMatch(/^Scrubbing cue from 0:50.00/);
    // Already sounding: the position jumps without a new start.
    expect(player.playedFrom).toEqual([50]);
    expect([player.currentTime, state().currentTime]).toEqual([60, 60]);

    playback.onEndMarkerTimelineScrub('a', 1.4);
    expect(state().markers.find((m) => m.id === 'a')!.time).toBe(200);
    expect([player.paused, player.currentTime, state().currentTime]).toEqual([true, 200, 200]);
    expect(state()).toMatchObject({
      isPlaying: false,
      interactionScore: 6,
      statusText: 'Cue moved to 3:20.00. Audio stopped.',
    });
    expect(playback.hasPendingRestart).toBe(false);
    expect(playback.scrubLoop.active).toBe(false);
  });

  test('a cue 2 s before the end restarts its preview every 2000 ms', async () => {
    const { playback, player } = setup({ markers });
    playback.onBeginMarkerTimelineScrub('a', 198 / 200);
    await settle();
    expect(player.playedFrom).toEqual([198]);
    player.currentTime = 199.9;
    await settle(1999);
    expect(player.playedFrom).toEqual([198]);
    await settle(1);
    expect(player.playedFrom).toEqual([198, 198]);
    player.currentTime = 199; // the clock runs in this pass too
    await settle(2000);
    expect(player.playedFrom).toEqual([198, 198, 198]);
  });

  test('away from the end the window is 3000 ms, counted again from every move', async () => {
    const { playback, player } = setup({ markers });
    playback.onBeginMarkerTimelineScrub('a', 0.1);
    player.currentTime = 21; // the clock runs, as a sounding player's does
    await settle(2000);
    playback.onScrubMarkerTimeline('a', 0.2);
    player.currentTime = 41;
    await settle(2999);
    expect(player.playedFrom).toEqual([20]);
    await settle(1);
    expect(player.playedFrom).toEqual([20, 40]);
  });

  test('a cue at the very end is not restarted', async () => {
    const { playback, player } = setup({ markers });
    playback.onBeginMarkerTimelineScrub('a', 1);
    await settle();
    expect(playback.hasPendingRestart).toBe(false);
    await settle(10_000);
    expect(player.playedFrom).toEqual([200]);
  });

  test('a drag that begins while the song plays ends paused at the new time', async () => {
    const { playback, player, state } = setup({ markers });
    playback.playFrom(5);
    await settle(40);
    playback.onBeginMarkerTimelineScrub('b', 0.5);
    expect(player.playedFrom).toEqual([5]);
    expect(player.currentTime).toBe(100);
    playback.onEndMarkerTimelineScrub('b', 0.75);
    await settle(100);
    expect([player.paused, player.currentTime]).toEqual([true, 150]);
    expect(state()).toMatchObject({ isPlaying: false, currentTime: 150 });
  });

  test('play answers voided by a newer loop or interrupted by a pause show no error', async () => {
    const { playback, player, state } = setup({ markers });
    player.manual = true;
    playback.onBeginMarkerTimelineScrub('a', 0.1);
    playback.onEndMarkerTimelineScrub('a', 0.1); // pause: the pending start is aborted
    await settle();
    expect(state().errorText).toBeNull();

    // Answers that arrive after their loop was replaced count for nothing, whatever they say.
    player.abortOnPause = false;
    playback.onBeginMarkerTimelineScrub('a', 0.2);
    playback.stopPreview();
    playback.onBeginMarkerTimelineScrub('a', 0.3);
    player.answerOldest(new Error('decoder exploded'));
    await settle();
    expect(state().errorText).toBeNull();
    playback.onEndMarkerTimelineScrub('a', 0.3);
    player.answerOldest();
    await settle(5000);
    expect(state().isPlaying).toBe(false);
    expect(playback.hasPendingRestart).toBe(false);
  });

  test.each([
    ['AbortError', new DOMException('x', 'AbortError'), null],
    ['an interrupted message', new Error('Play was INTERRUPTED by a new load'), null],
    ['NotSupportedError', new DOMException('x', 'NotSupportedError'), null],
    ['an unsupported message', new Error('The operation is not supported.'), null],
    ['another failure', new Error('device lost'), 'device lost'],
    [
      'a failure without a message',
      new Error(''),
      'Shotmark could not preview that timeline point.',
    ],
  ])('a failed pass of the current loop: %s', async (_name, error, text) => {
    const { playback, player, state } = setup({ markers });
    player.manual = true;
    playback.onBeginMarkerTimelineScrub('a', 0.1);
    player.answerPlays(error);
    await settle(5000);
    expect(state().errorText).toBe(text);
    // No restart follows a failure.
    expect(player.playedFrom).toEqual([20]);
  });

  test('stopping with a time parks the player there even when no loop ran', async () => {
    const { playback, player, state } = setup();
    playback.playFrom(30);
    await settle();
    playback.stopPreview(42);
    expect([player.paused, player.currentTime, state().currentTime]).toEqual([false, 42, 42]);
    // Without a time and without a loop nothing moves.
    playback.stopPreview();
    expect(player.currentTime).toBe(42);
  });

  test('toggling playback ends a running preview first', async () => {
    const { playback, player, state } = setup({ markers });
    playback.onBeginMarkerTimelineScrub('a', 0.1);
    await settle();
    player.currentTime = 21;
    playback.togglePlayback();
    // The loop paused the player, so the toggle resumes from the playhead.
    expect(player.playedFrom).toEqual([20, 21]);
    expect(state().statusText).toBe('Playing song.wav.');
    expect(playback.scrubLoop.active).toBe(false);
    await settle(10_000);
    expect(player.playedFrom).toEqual([20, 21]);
  });

  test('re-timing a cue that is not in the list moves nothing and selects nothing', () => {
    const { playback, state } = setup({ markers });
    playback.onBeginMarkerTimelineScrub('zz', 0.5);
    expect(state().markers).toEqual(markers);
    expect(state().selectedMarkerId).toBeNull();
  });

  test('dispose voids pending work', async () => {
    const { playback, player, state } = setup({ markers });
    player.manual = true;
    playback.onBeginMarkerTimelineScrub('a', 0.1);
    playback.dispose();
    player.answerPlays(new Error('late'));
    await settle(10_000);
    expect(state().errorText).toBeNull();
    expect(player.playedFrom).toEqual([20]);
  });
});

describe('a player that says it plays while its clock stands still', () => {
  const STALLED = 'Shotmark could not start playback: the sound output is not answering.';

  test('2 s after Play with the clock still: the banner, Play again, and the paused status', async () => {
    const { playback, player, state } = setup({ currentTime: 12 });
    playback.togglePlayback();
    await settle(1999);
    expect(state()).toMatchObject({ isPlaying: true, errorText: null });
    await settle(1);
    expect(player.paused).toBe(true);
    expect(state()).toMatchObject({
      isPlaying: false,
      errorText: STALLED,
      statusText: 'Paused at 0:12.00.',
      currentTime: 12,
    });
    // Play tried again starts afresh; a clock that now runs leaves the banner to the start.
    playback.togglePlayback();
    player.currentTime = 12.4;
    await settle(10_000);
    expect(state()).toMatchObject({ isPlaying: true, errorText: null });
  });

  test('a running clock is never taken for a stall, nor is a song that ended', async () => {
    const { playback, player, state } = setup();
    playback.playFrom(30);
    await settle(500);
    player.currentTime = 30.5;
    await settle(10_000);
    expect(state()).toMatchObject({ isPlaying: true, errorText: null });
    playback.playFrom(200);
    player.pause(); // the player reached the end
    await settle(10_000);
    expect(state().errorText).toBeNull();
  });

  test('every seek and every resume gives the clock another 2 s from there', async () => {
    const { playback, player, state } = setup();
    playback.playFrom(0);
    await settle(1000);
    player.currentTime = 1;
    playback.seekTo(50);
    await settle(1999); // 3 s after the start, 2 s after the seek less 1 ms
    expect(state().errorText).toBeNull();
    playback.togglePlayback(); // pause
    await settle(5000);
    expect(state().errorText).toBeNull();
    playback.togglePlayback(); // resume at 0:50, where the clock stays
    await settle(1999);
    expect(state().errorText).toBeNull();
    await settle(1);
    expect(state()).toMatchObject({ errorText: STALLED, isPlaying: false });
  });

  test.each([
    ['is aborted by the pause', true, undefined],
    ['succeeds late', false, undefined],
    ['fails late', false, new Error('device lost')],
  ])('the message stays when the start that never answered %s', async (_name, abort, late) => {
    const { playback, player, state } = setup();
    player.manual = true;
    player.abortOnPause = abort;
    playback.togglePlayback();
    await settle(2000);
    expect(state().errorText).toBe(STALLED);
    player.answerPlays(late);
    await settle();
    expect(state()).toMatchObject({ errorText: STALLED, isPlaying: false });
  });

  test('a preview pass that never sounds ends the loop with the banner; the next move tries again', async () => {
    const markers = [cue('a', 10, { note: 'a' })];
    const { playback, player, state } = setup({ markers });
    playback.onBeginMarkerTimelineScrub('a', 0.1);
    await settle(2000);
    expect([player.paused, playback.scrubLoop.active, playback.hasPendingRestart]).toEqual([
      true,
      false,
      false,
    ]);
    expect(state()).toMatchObject({ isPlaying: false, errorText: STALLED });
    expect(state().statusText).toMatch(/^Scrubbing cue from 0:20.00/);
    playback.onScrubMarkerTimeline('a', 0.2);
    expect(player.playedFrom).toEqual([20, 40]);
    expect(state().errorText).toBeNull();
  });

  test('M has no time to plant at until the clock has moved since playback began', async () => {
    const { playback, player } = setup();
    playback.seekTo(8);
    expect(playback.cueTime()).toBe(8); // paused: the player's position
    playback.togglePlayback();
    await settle(500);
    expect(playback.cueTime()).toBeNull();
    player.currentTime = 8.5;
    expect(playback.cueTime()).toBe(8.5);
    // A seek while the clock runs is a time being heard at once.
    playback.seekTo(60);
    expect(playback.cueTime()).toBe(60);
    // A new start waits for the clock again.
    playback.playFrom(90);
    expect(playback.cueTime()).toBeNull();
  });

  test('no check runs after teardown', async () => {
    const { playback, state } = setup();
    playback.playFrom(5);
    playback.dispose();
    await settle(10_000);
    expect(state().errorText).toBeNull();
  });
});
