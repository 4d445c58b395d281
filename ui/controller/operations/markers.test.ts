import { describe, expect, test } from 'vitest';
import type { AppState } from '../state';
import { cue, stateWith, testEnv } from '../../testing/fixtures';
import { WELCOME_STATUS } from '../../model/types';
import {
  deleteMarker,
  notePoints,
  onChangeMarkerNote,
  onChangeMarkerTone,
  onConfirmMarker,
  onDragMarker,
  onEditMarker,
  onResizeMarker,
  onSelectMarker,
  onStopEditingMarker,
  onToggleMarkerCollapse,
  onWaveformPress,
  onWorkspaceBackgroundPress,
} from './markers';

/** The invariants every operation keeps. */
function expectInvariants(state: AppState) {
  const times = state.markers.map((m) => m.time);
  expect(times).toEqual([...times].sort((a, b) => a - b));
  expect(state.markers.filter((m) => m.isDraft).length).toBeLessThanOrEqual(1);
  const ids = new Set(state.markers.map((m) => m.id));
  if (state.selectedMarkerId !== null) expect(ids).toContain(state.selectedMarkerId);
  if (state.editingMarkerId !== null) expect(ids).toContain(state.editingMarkerId);
}

describe('planting', () => {
  test('QuickNote plants a finished cue, selects it, opens its editor and moves the playhead', () => {
    const env = testEnv();
    const s = onWaveformPress(stateWith(), 0.25, env);
    expect(s.markers).toEqual([
      { id: 'id-1', time: 50, note: '', tone: 'neutral', isDraft: false, createdAt: 1000 },
    ]);
    expect(s.selectedMarkerId).toBe('id-1');
    expect(s.editingMarkerId).toBe('id-1');
    expect(s.currentTime).toBe(50);
    expect(s.interactionScore).toBe(9);
    expect(s.statusText).toBe('Cue planted at 0:50.00.');
    expectInvariants(s);
  });

  test('Play mode plants a draft', () => {
    const s = onWaveformPress(stateWith({ clickMode: 'normal' }), 0.5, testEnv());
    expect(s.markers[0]!.isDraft).toBe(true);
    expect(s.statusText).toBe(
      'Draft planted at 1:40.00. Type your note and press Enter to lock it in.',
    );
  });

  test('two cues at the same fraction keep planting order; earlier times sort first', () => {
    const env = testEnv();
    let s = stateWith();
    for (const fraction of [0.5, 0.1, 0.5]) s = onWaveformPress(s, fraction, env);
    expect(s.markers.map((m) => m.id)).toEqual(['id-2', 'id-1', 'id-3']);
    expectInvariants(s);
  });

  test('Play mode with a draft reopens the draft wherever the press lands and plants nothing', () => {
    const draft = cue('d', 30, { isDraft: true, note: 'half' });
    const before = stateWith({ clickMode: 'normal', markers: [cue('a', 10), draft] });
    const s = onWaveformPress(before, 0.9, testEnv());
    expect(s.markers).toBe(before.markers);
    expect(s.selectedMarkerId).toBe('d');
    expect(s.editingMarkerId).toBe('d');
    expect(s.interactionScore).toBe(before.interactionScore);
    expect(s.statusText).toBe(
      'Finish the current draft note and press Enter before planting another one.',
    );
  });

  test('nothing happens without a song', () => {
    const before = stateWith({ loadedAudio: null });
    expect(onWaveformPress(before, 0.5, testEnv())).toBe(before);
  });
});

describe('note edits score by the change in trimmed length', () => {
  test.each([
    ['typing one character', 'abc', 'abcd', 1],
    ['pasting 40 characters', '', 'x'.repeat(40), 3],
    ['deleting 20 characters', 'x'.repeat(25), 'x'.repeat(5), 2],
    ['adding only surrounding spaces', 'shot', '  shot \n', 1],
    ['18 units', '', 'x'.repeat(18), 1],
    ['19 units', '', 'x'.repeat(19), 2],
    ['36 units', '', 'x'.repeat(36), 2],
    ['37 units', '', 'x'.repeat(37), 3],
  ])('%s scores %i', (_name, oldNote, newNote, points) => {
    expect(notePoints(oldNote, newNote)).toBe(points);
    const s = onChangeMarkerNote(
      stateWith({ markers: [cue('a', 1, { note: oldNote })] }),
      'a',
      newNote,
    );
    expect(s.markers[0]!.note).toBe(newNote);
    expect(s.interactionScore).toBe(4 + points);
  });

  test('the note is stored as typed and nothing else moves', () => {
    const before = stateWith({
      markers: [cue('a', 1)],
      selectedMarkerId: null,
      editingMarkerId: 'a',
    });
    const s = onChangeMarkerNote(before, 'a', ' line one\nline two ');
    expect(s.markers[0]!.note).toBe(' line one\nline two ');
    expect(s.selectedMarkerId).toBeNull();
    expect(s.editingMarkerId).toBe('a');
    expect(s.statusText).toBe(before.statusText);
    expect(before.markers[0]!.note).toBe('');
  });
});

describe('confirming and closing the editor', () => {
  test.each([
    ['an empty draft', { isDraft: true, note: '' }],
    ['a spaces-only draft', { isDraft: true, note: ' \u00a0\n ' }],
    ['an empty QuickNote cue', { isDraft: false, note: '' }],
  ])('confirming %s clears it with 1 point', (_name, fields) => {
    const s = onConfirmMarker(
      stateWith({ markers: [cue('a', 1, fields)], selectedMarkerId: 'a', editingMarkerId: 'a' }),
      'a',
    );
    expect(s.markers).toEqual([]);
    expect(s.selectedMarkerId).toBeNull();
    expect(s.editingMarkerId).toBeNull();
    expect(s.interactionScore).toBe(5);
    expect(s.statusText).toBe('Empty draft cleared.');
  });

  test('confirming a note locks it in, keeps it selected, closes the editor, 2 points', () => {
    const s = onConfirmMarker(
      stateWith({
        markers: [cue('a', 9.7, { isDraft: true, note: 'wide shot' })],
        editingMarkerId: 'a',
      }),
      'a',
    );
    expect(s.markers[0]).toMatchObject({ isDraft: false, note: 'wide shot' });
    expect(s.selectedMarkerId).toBe('a');
    expect(s.editingMarkerId).toBeNull();
    expect(s.interactionScore).toBe(6);
    expect(s.statusText).toBe('Cue confirmed at 0:09.70.');
  });

  test.each([
    ['an empty draft is removed', { isDraft: true, note: '' }, [], 5, 'Cue removed.'],
    ['a spaces-only draft is removed', { isDraft: true, note: '   ' }, [], 5, 'Cue removed.'],
    ['an empty QuickNote cue stays', { isDraft: false, note: '' }, ['a'], 4, WELCOME_STATUS],
    ['a draft with text stays', { isDraft: true, note: 'x' }, ['a'], 4, WELCOME_STATUS],
  ])('closing the editor: %s', (_name, fields, ids, score, status) => {
    const s = onStopEditingMarker(
      stateWith({ markers: [cue('a', 1, fields)], editingMarkerId: 'a' }),
      'a',
    );
    expect(s.markers.map((m) => m.id)).toEqual(ids);
    expect(s.editingMarkerId).toBeNull();
    expect(s.selectedMarkerId).toBe(ids.length ? 'a' : null);
    expect(s.interactionScore).toBe(score);
    expect(s.statusText).toBe(status);
  });

  test("closing the editor of one cue leaves another cue's open editor alone", () => {
    const s = onStopEditingMarker(
      stateWith({ markers: [cue('a', 1, { note: 'x' }), cue('b', 2)], editingMarkerId: 'b' }),
      'a',
    );
    expect(s.editingMarkerId).toBe('b');
    expect(s.selectedMarkerId).toBe('a');
  });
});

describe('delete, edit, collapse, tone, drag, resize, select', () => {
  const two = () =>
    stateWith({
      markers: [cue('a', 1, { note: 'first' }), cue('b', 2)],
      selectedMarkerId: 'a',
      editingMarkerId: 'a',
    });

  test('deleting clears the ids that name the cue and scores 1', () => {
    const s = deleteMarker(two(), 'a');
    expect(s.markers.map((m) => m.id)).toEqual(['b']);
    expect([s.selectedMarkerId, s.editingMarkerId, s.interactionScore]).toEqual([null, null, 5]);
    expect(s.statusText).toBe('Cue removed.');
    const other = deleteMarker(two(), 'b');
    expect([other.selectedMarkerId, other.editingMarkerId]).toEqual(['a', 'a']);
  });

  test('editing writes isCollapsed false explicitly and opens the editor', () => {
    const s = onEditMarker({ ...two(), selectedMarkerId: null, editingMarkerId: null }, 'b');
    expect(s.markers[1]).toHaveProperty('isCollapsed', false);
    expect([s.selectedMarkerId, s.editingMarkerId]).toEqual(['b', 'b']);
    expect(s.interactionScore).toBe(4);
  });

  test('collapsing closes the editor and scores 1; expanding keeps it; repeats do nothing', () => {
    const collapsed = onToggleMarkerCollapse(two(), 'a', true);
    expect(collapsed.markers[0]!.isCollapsed).toBe(true);
    expect([collapsed.selectedMarkerId, collapsed.editingMarkerId]).toEqual(['a', null]);
    expect(collapsed.interactionScore).toBe(5);
    expect(collapsed.statusText).toBe('Cue collapsed into compact view.');
    expect(onToggleMarkerCollapse(collapsed, 'a', true)).toBe(collapsed);
    const expanded = onToggleMarkerCollapse(collapsed, 'a', false);
    expect(expanded.markers[0]!.isCollapsed).toBe(false);
    expect(expanded.interactionScore).toBe(6);
    expect(expanded.statusText).toBe('Cue expanded.');
    // Expanding a cue that was never collapsed is no change.
    expect(onToggleMarkerCollapse(two(), 'b', false)).toEqual(two());
  });

  test.each([
    ['empty', ''],
    ['spaces-only', ' \t\u3000'],
  ])('collapsing an %s note does nothing at all', (_name, note) => {
    const before = stateWith({ markers: [cue('a', 1, { note })] });
    expect(onToggleMarkerCollapse(before, 'a', true)).toBe(before);
  });

  test('choosing a tone selects and scores 1, also the same tone twice', () => {
    let s = onChangeMarkerTone({ ...two(), selectedMarkerId: null }, 'b', 'rose');
    s = onChangeMarkerTone(s, 'b', 'rose');
    expect(s.markers[1]!.tone).toBe('rose');
    expect(s.selectedMarkerId).toBe('b');
    expect(s.interactionScore).toBe(6);
    expect(s.statusText).toBe(WELCOME_STATUS);
  });

  test('drag and resize store the card geometry without selecting, scoring or a status', () => {
    const before = { ...two(), selectedMarkerId: null };
    const dragged = onDragMarker(before, 'b', { xRatio: 0.2, yRatio: 0.3 });
    expect(dragged.markers[1]!.bubblePosition).toEqual({ xRatio: 0.2, yRatio: 0.3 });
    const resized = onResizeMarker(
      dragged,
      'b',
      { xRatio: 0.1, yRatio: 0.1 },
      { widthRatio: 0.4, heightRatio: 0.5 },
    );
    expect(resized.markers[1]).toMatchObject({
      bubblePosition: { xRatio: 0.1, yRatio: 0.1 },
      bubbleSize: { widthRatio: 0.4, heightRatio: 0.5 },
    });
    expect([resized.selectedMarkerId, resized.interactionScore, resized.statusText]).toEqual([
      null,
      4,
      WELCOME_STATUS,
    ]);
    expect(before.markers[1]!.bubblePosition).toBeUndefined();
  });

  test('an id that names no cue changes nothing', () => {
    const before = two();
    const ops = [
      (s: AppState) => deleteMarker(s, 'zz'),
      (s: AppState) => onConfirmMarker(s, 'zz'),
      (s: AppState) => onStopEditingMarker(s, 'zz'),
      (s: AppState) => onEditMarker(s, 'zz'),
      (s: AppState) => onToggleMarkerCollapse(s, 'zz', true),
      (s: AppState) => onChangeMarkerTone(s, 'zz', 'sky'),
      (s: AppState) => onChangeMarkerNote(s, 'zz', 'text'),
      (s: AppState) => onDragMarker(s, 'zz', { xRatio: 0, yRatio: 0 }),
      (s: AppState) => onSelectMarker(s, 'zz'),
    ];
    for (const op of ops) expect(op(before)).toBe(before);
  });
});

describe('background presses', () => {
  test('first closes the editor (keeping the cue selected), second clears the selection', () => {
    let s = stateWith({
      markers: [cue('a', 1, { note: 'x' })],
      selectedMarkerId: 'a',
      editingMarkerId: 'a',
    });
    s = onWorkspaceBackgroundPress(s);
    expect([s.selectedMarkerId, s.editingMarkerId]).toEqual(['a', null]);
    s = onWorkspaceBackgroundPress(s);
    expect([s.selectedMarkerId, s.editingMarkerId]).toEqual([null, null]);
    expect(onWorkspaceBackgroundPress(s)).toBe(s);
  });

  test('a press while an empty draft is open removes the draft', () => {
    const s = onWorkspaceBackgroundPress(
      stateWith({
        markers: [cue('d', 1, { isDraft: true })],
        selectedMarkerId: 'd',
        editingMarkerId: 'd',
      }),
    );
    expect(s.markers).toEqual([]);
    expect(s.statusText).toBe('Cue removed.');
    expectInvariants(s);
  });
});

test('a Play-mode session keeps the invariants at every step', () => {
  const env = testEnv();
  let s = stateWith({ clickMode: 'normal' });
  const steps: ((s: AppState) => AppState)[] = [
    (x) => onWaveformPress(x, 0.6, env),
    (x) => onWaveformPress(x, 0.1, env),
    (x) => onChangeMarkerNote(x, 'id-1', 'chorus'),
    (x) => onConfirmMarker(x, 'id-1'),
    (x) => onWaveformPress(x, 0.6, env),
    (x) => onWorkspaceBackgroundPress(x),
    (x) => onWaveformPress(x, 0.3, env),
    (x) => deleteMarker(x, 'id-1'),
  ];
  for (const step of steps) {
    s = step(s);
    expectInvariants(s);
  }
  expect(s.markers.map((m) => [m.id, m.isDraft])).toEqual([['id-3', true]]);
});
