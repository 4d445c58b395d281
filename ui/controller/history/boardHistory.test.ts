import { describe, expect, test } from 'vitest';
import { cue, stateWith, testEnv } from '../../testing/fixtures';
import * as ops from '../operations/markers';
import { clearNukedNotes } from '../operations/nuke';
import type { AppState } from '../state';
import type { Marker } from '../../model/types';
import {
  EMPTY_HISTORY,
  HISTORY_LIMIT,
  recordChange,
  redoStep,
  sealHistory,
  undoStep,
  type BoardHistory,
} from './boardHistory';

/** One user action: a state change, and whether the controller seals the history before it. */
interface Action {
  run: (s: AppState) => AppState;
  /** Continuous reports (typing, dragging) do not seal; every other action does. */
  continues?: boolean;
}

const env = testEnv();
const act = (run: (s: AppState) => AppState): Action => ({ run });
const keep = (run: (s: AppState) => AppState): Action => ({ run, continues: true });

/** Runs actions as the controller does and returns the board and its history. */
function play(start: AppState, actions: Action[]): { state: AppState; history: BoardHistory } {
  let state = start;
  let history = EMPTY_HISTORY;
  for (const action of actions) {
    if (!action.continues) history = sealHistory(history);
    const next = action.run(state);
    history = recordChange(history, state.markers, next.markers);
    state = next;
  }
  return { state, history };
}

function undo(s: { state: AppState; history: BoardHistory }) {
  const done = undoStep(s.state, s.history);
  if (done === null) throw new Error('nothing to undo');
  return done;
}

function redo(s: { state: AppState; history: BoardHistory }) {
  const done = redoStep(s.state, s.history);
  if (done === null) throw new Error('nothing to redo');
  return done;
}

/** The cue list as a user sees it: a card never collapsed shows as not collapsed. */
const visible = (markers: readonly Marker[]) =>
  markers.map((m) => ({ ...m, isCollapsed: m.isCollapsed ?? false }));

const board = () =>
  stateWith({
    markers: [
      cue('a', 10, { note: 'intro', tone: 'sky', bubblePosition: { xRatio: 0.1, yRatio: 0.2 } }),
      cue('b', 72.4, { note: 'drop' }),
    ],
  });

describe('each kind of change is one step that undoes and redoes', () => {
  test.each<[string, Action[], string]>([
    [
      'planting',
      [act((s) => ops.plantMarker(s, 0.5, env))],
      'Undid planting of the cue at 1:40.00.',
    ],
    ['deleting', [act((s) => ops.deleteMarker(s, 'b'))], 'Undid delete of the cue at 1:12.40.'],
    [
      'a typing run',
      [
        act((s) => ops.onEditMarker(s, 'a')),
        keep((s) => ops.onChangeMarkerNote(s, 'a', 'intro!')),
        keep((s) => ops.onChangeMarkerNote(s, 'a', 'intro!!')),
        act((s) => ops.onStopEditingMarker(s, 'a')),
      ],
      'Undid note edit of the cue at 0:10.00.',
    ],
    [
      'a tone',
      [act((s) => ops.onChangeMarkerTone(s, 'b', 'rose'))],
      'Undid colour change of the cue at 1:12.40.',
    ],
    [
      'collapse',
      [act((s) => ops.onToggleMarkerCollapse(s, 'a', true))],
      'Undid collapse of the cue at 0:10.00.',
    ],
    [
      'a card move over many frames',
      [
        act((s) => ops.onSelectMarker(s, 'b')),
        keep((s) => ops.onDragMarker(s, 'b', { xRatio: 0.3, yRatio: 0.3 })),
        keep((s) => ops.onDragMarker(s, 'b', { xRatio: 0.4, yRatio: 0.3 })),
        keep((s) => ops.onDragMarker(s, 'b', { xRatio: 0.5, yRatio: 0.35 })),
      ],
      'Undid move of the cue at 1:12.40.',
    ],
    [
      'a resize',
      [
        keep((s) =>
          ops.onResizeMarker(
            s,
            'a',
            { xRatio: 0.1, yRatio: 0.2 },
            { widthRatio: 0.2, heightRatio: 0.2 },
          ),
        ),
        keep((s) =>
          ops.onResizeMarker(
            s,
            'a',
            { xRatio: 0.1, yRatio: 0.2 },
            { widthRatio: 0.3, heightRatio: 0.2 },
          ),
        ),
      ],
      'Undid resize of the cue at 0:10.00.',
    ],
    [
      'a re-time drag',
      [
        act((s) => ({
          ...s,
          markers: s.markers.map((m) => (m.id === 'a' ? { ...m, time: 12 } : m)),
        })),
        keep((s) => ({
          ...s,
          markers: s.markers.map((m) => (m.id === 'a' ? { ...m, time: 15 } : m)),
        })),
        keep((s) => ({
          ...s,
          markers: s.markers.map((m) => (m.id === 'a' ? { ...m, time: 41.1 } : m)),
        })),
      ],
      'Undid re-time of the cue at 0:10.00.',
    ],
    ['the nuke', [act(clearNukedNotes)], 'Undid clearing of 2 cue notes.'],
  ])('%s', (_, actions, status) => {
    const start = board();
    const done = play(start, actions);
    expect(done.history.past).toHaveLength(1);
    const undone = undo(done);
    // Every cue comes back as it was: time, text, tone, position and size.
    expect(visible(undone.state.markers)).toEqual(visible(start.markers));
    expect(undone.state.statusText).toBe(status);
    expect(undone.state.editingMarkerId).toBeNull();
    expect(undone.state.interactionScore).toBe(done.state.interactionScore);
    const redone = redo(undone);
    expect(redone.state.markers).toEqual(done.state.markers);
    expect(redone.state.statusText).toMatch(/^Redid /);
  });
});

test('confirming a draft is its own step, after the typing run', () => {
  const start = stateWith({ clickMode: 'normal' });
  const done = play(start, [
    act((s) => ops.plantMarker(s, 0.1, env)),
    keep((s) => ops.onChangeMarkerNote(s, s.editingMarkerId!, 'wide')),
    act((s) => ops.onConfirmMarker(s, s.editingMarkerId!)),
  ]);
  expect(done.history.past.map((s) => s.kind)).toEqual(['plant', 'edit', 'confirm']);
  const undone = undo(done);
  expect(undone.state.markers[0]).toMatchObject({ note: 'wide', isDraft: true });
  expect(undone.state.selectedMarkerId).toBe(undone.state.markers[0]!.id);
  expect(undone.state.statusText).toBe('Undid confirm of the cue at 0:20.00.');
});

test('two drags of the same card are two steps; a move and a tone of one cue are two', () => {
  const done = play(board(), [
    act((s) => ops.onSelectMarker(s, 'b')),
    keep((s) => ops.onDragMarker(s, 'b', { xRatio: 0.3, yRatio: 0.3 })),
    act((s) => ops.onSelectMarker(s, 'b')),
    keep((s) => ops.onDragMarker(s, 'b', { xRatio: 0.6, yRatio: 0.3 })),
    act((s) => ops.onChangeMarkerTone(s, 'b', 'mint')),
  ]);
  expect(done.history.past.map((s) => s.kind)).toEqual(['move', 'move', 'tone']);
  const back = undo(undo(done));
  expect(back.state.markers[1]!.bubblePosition).toEqual({ xRatio: 0.3, yRatio: 0.3 });
});

test('a new change after undo drops the redo steps', () => {
  const done = play(board(), [
    act((s) => ops.deleteMarker(s, 'a')),
    act((s) => ops.deleteMarker(s, 'b')),
  ]);
  const undone = undo(done);
  expect(undone.history.future).toHaveLength(1);
  let history = recordChange(
    undone.history,
    undone.state.markers,
    ops.onChangeMarkerTone(undone.state, 'b', 'sun').markers,
  );
  expect(history.future).toHaveLength(0);
  expect(redoStep(undone.state, history)).toBeNull();
  history = sealHistory(history);
  expect(history.past.map((s) => s.kind)).toEqual(['delete', 'tone']);
});

test('an empty history undoes nothing; selection, playback and points are not steps', () => {
  const start = board();
  expect(undoStep(start, EMPTY_HISTORY)).toBeNull();
  expect(redoStep(start, EMPTY_HISTORY)).toBeNull();
  const done = play(start, [
    act((s) => ops.onSelectMarker(s, 'a')),
    act((s) => ({ ...s, currentTime: 40, isPlaying: true })),
    act((s) => ops.onConfirmMarker(s, 'a')), // already confirmed: the same board
  ]);
  expect(done.history.past).toHaveLength(0);
});

test('undo selects the cue only where it still exists', () => {
  const done = play(board(), [act((s) => ops.plantMarker(s, 0.9, env))]);
  const undone = undo(done);
  expect(undone.state.selectedMarkerId).toBeNull();
  const deleted = undo(play(board(), [act((s) => ops.deleteMarker(s, 'a'))]));
  expect(deleted.state.selectedMarkerId).toBe('a');
});

test(`the history keeps the newest ${HISTORY_LIMIT} steps`, () => {
  const actions = Array.from({ length: HISTORY_LIMIT + 20 }, (_, i) =>
    act((s) => ops.onChangeMarkerTone(s, 'a', i % 2 ? 'sun' : 'rose')),
  );
  const done = play(board(), actions);
  expect(done.history.past).toHaveLength(HISTORY_LIMIT);
});
