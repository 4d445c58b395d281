import { expect, test } from 'vitest';
import { initialState, type AppState } from './state';
import { createShellStore } from './store';

test('a listener that updates the store leaves no listener holding an older state', () => {
  const store = createShellStore(initialState('contrast', 'quick', false));
  const seen: [string, number][] = [];
  store.subscribe((s) => {
    seen.push(['first', s.interactionScore]);
    if (s.interactionScore === 1) store.update((t) => ({ ...t, interactionScore: 2 }));
  });
  store.subscribe((s) => seen.push(['second', s.interactionScore]));
  store.update((s: AppState) => ({ ...s, interactionScore: 1 }));
  expect(seen).toEqual([
    ['first', 1],
    ['first', 2],
    ['second', 2],
  ]);
  expect(store.getState().interactionScore).toBe(2);
});
