import { describe, expect, test } from 'vitest';
import type { BeatGrid } from '../../music/beat/beatGrid';
import { HistoryController } from '../history/historyController';
import { createShellStore } from '../store';
import { stateWithSong } from '../../testing/draftFixtures';
import { correctGrid, fillBars, moveByGridStep, placedTime } from './grid';
import type { AppState } from '../state';

const beats = Array.from({ length: 16 }, (_, i) => i / 2);
const found: BeatGrid = {
  beats,
  downbeats: beats.filter((_, i) => i % 4 === 0),
  beatsPerBar: 4,
  beatDivision: 2,
  tempo: 120,
  tempoRange: [120, 120],
  steady: true,
};
const env = {
  now: () => 5,
  newId: (() => {
    let n = 0;
    return () => `new-${(n += 1)}`;
  })(),
};

function board(over: Partial<AppState> = {}): AppState {
  return {
    ...stateWithSong(),
    beatGrid: found,
    markers: [{ id: 'a', time: 1.1, note: 'a', tone: 'neutral', isDraft: false, createdAt: 1 }],
    selectedMarkerId: 'a',
    ...over,
  };
}

describe('placing on the grid', () => {
  test('snaps while the grid is shown, places freely with Alt or with it hidden', () => {
    expect(placedTime(board(), 1.2, false)).toBe(1);
    expect(placedTime(board(), 1.2, true)).toBe(1.2);
    expect(placedTime(board({ isGridShown: false }), 1.2, false)).toBe(1.2);
    expect(placedTime(board({ beatGrid: { ...found, steady: false } }), 1.2, false)).toBe(1.2);
  });
});

describe('grid fixes, fill and moves are one undo step each', () => {
  test('×2 and "Bar 1 starts here" undo back to the grid before', () => {
    const store = createShellStore(board());
    const history = new HistoryController(store);
    store.update((s) => correctGrid(s, { kind: 'double' }));
    expect(store.getState().beatGrid!.tempo).toBe(240);
    history.seal();
    store.update((s) => correctGrid(s, { kind: 'barOne' }));
    expect(store.getState().beatGrid!.downbeats[0]).toBe(1);
    expect(history.undo()).toBe(true);
    expect(store.getState().beatGrid!.downbeats[0]).toBe(0);
    expect(history.undo()).toBe(true);
    expect(store.getState().beatGrid).toBe(found);
    expect(store.getState().statusText).toBe('Undid the beat grid fix.');
  });

  test('a fill plants empty confirmed cues on every N-th bar from the selected cue, undone at once', () => {
    const store = createShellStore(board());
    const history = new HistoryController(store);
    store.update((s) => fillBars(s, 2, env));
    expect(store.getState().markers.map((m) => [m.time, m.note, m.isDraft])).toEqual([
      [1.1, 'a', false],
      [2, '', false],
      [6, '', false],
    ]);
    expect(store.getState().statusText).toBe('Planted 2 cues, one on every 2 bars.');
    history.undo();
    expect(store.getState().markers).toHaveLength(1);
  });

  test('Alt+arrows move the selected cue one step of the grid', () => {
    expect(moveByGridStep(board(), 1).markers[0]!.time).toBe(1.5);
    expect(moveByGridStep(board({ gridStep: 'bar' }), -1).markers[0]!.time).toBe(0);
  });
});
