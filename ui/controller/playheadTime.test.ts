import { expect, it } from 'vitest';
import { differsBeyondTime, playheadTimeOf } from './playheadTime';
import { initialState } from './state';
import { createShellStore } from './store';

it('tells the playhead views of changes to the time alone, and the shell of everything else', () => {
  const store = createShellStore(initialState('contrast', 'quick', false));
  const playhead = playheadTimeOf(store);
  const seen: number[] = [];
  const stop = playhead.subscribe(() => seen.push(playhead.get()));
  const before = store.getState();
  store.update((s) => ({ ...s, currentTime: 1.5, isPlaying: true }));
  store.update((s) => ({ ...s, statusText: 'Playing.' }));
  store.update((s) => ({ ...s, currentTime: 1.6 }));
  expect(seen).toEqual([1.5, 1.6]);
  // A frame of playback changes the time alone: the shell keeps what it shows.
  const playing = store.getState();
  expect(differsBeyondTime(playing, { ...playing, currentTime: 1.7 })).toBe(false);
  expect(differsBeyondTime(before, playing)).toBe(true);
  expect(differsBeyondTime(playing, { ...playing, isPlaying: false })).toBe(true);
  stop();
  store.update((s) => ({ ...s, currentTime: 2 }));
  expect(seen).toEqual([1.5, 1.6]);
});
