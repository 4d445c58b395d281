import { describe, expect, test } from 'vitest';
import { cue, stateWith, testEnv } from '../../testing/fixtures';
import { onConfirmMarker, onEditMarker, onWaveformPress } from './markers';
import { cardEditingId, editMarkerInList, listEditingId, toggleNotesList } from './notesList';

const board = () =>
  stateWith({
    markers: [cue('a', 10, { note: 'intro', isCollapsed: true }), cue('b', 40, { note: 'drop' })],
  });

describe('editing in the list', () => {
  test('opens the editor in the row: expanded, selected, and no editor on the card', () => {
    const s = editMarkerInList(board(), 'a');
    expect(s).toMatchObject({ selectedMarkerId: 'a', editingMarkerId: 'a', editingPlace: 'list' });
    expect(s.markers[0]!.isCollapsed).toBe(false);
    expect([listEditingId(s), cardEditingId(s)]).toEqual(['a', null]);
    // No points and no status, as opening the card's editor.
    expect([s.interactionScore, s.statusText]).toEqual([4, board().statusText]);
  });

  test('an unknown id changes nothing', () => {
    const start = board();
    expect(editMarkerInList(start, 'zzz')).toBe(start);
  });

  test.each([
    ['the card opens an editor', (s: ReturnType<typeof board>) => onEditMarker(s, 'b')],
    ['a press plants a cue', (s: ReturnType<typeof board>) => onWaveformPress(s, 0.5, testEnv())],
    [
      'the draft reminder reopens a draft',
      (s: ReturnType<typeof board>) =>
        onWaveformPress(
          { ...s, clickMode: 'normal', markers: [...s.markers, cue('d', 90, { isDraft: true })] },
          0.5,
          testEnv(),
        ),
    ],
  ])('the board takes the editor back when %s', (_, open) => {
    const s = open(onConfirmMarker(editMarkerInList(board(), 'a'), 'a'));
    expect(s.editingPlace).toBe('card');
    expect(listEditingId(s)).toBeNull();
    expect(cardEditingId(s)).toBe(s.editingMarkerId);
  });

  test('after the list confirms, neither place edits', () => {
    const s = onConfirmMarker(editMarkerInList(board(), 'b'), 'b');
    expect([listEditingId(s), cardEditingId(s), s.statusText]).toEqual([
      null,
      null,
      'Cue confirmed at 0:40.00.',
    ]);
  });
});

describe('showing and hiding the list', () => {
  test('toggles the flag and leaves the board alone', () => {
    const start = board();
    const opened = toggleNotesList(start);
    expect(opened.isNotesListOpen).toBe(true);
    const closed = toggleNotesList(opened);
    expect(closed.isNotesListOpen).toBe(false);
    expect([closed.markers, closed.selectedMarkerId, closed.statusText]).toEqual([
      start.markers,
      null,
      start.statusText,
    ]);
  });

  test('hiding it while the card edits keeps the card editing', () => {
    const editing = onEditMarker({ ...board(), isNotesListOpen: true }, 'b');
    expect(toggleNotesList(editing)).toMatchObject({
      editingMarkerId: 'b',
      isNotesListOpen: false,
    });
  });

  test('hiding it while it edits closes that editor as a lost focus does', () => {
    const open = { ...board(), isNotesListOpen: true };
    expect(toggleNotesList(editMarkerInList(open, 'b'))).toMatchObject({
      editingMarkerId: null,
      selectedMarkerId: 'b',
      isNotesListOpen: false,
    });
    // An empty draft goes away with its editor, as it does when its card's editor loses focus.
    const draft = { ...open, markers: [...open.markers, cue('d', 90, { isDraft: true })] };
    const closed = toggleNotesList(editMarkerInList(draft, 'd'));
    expect(closed.markers.map((m) => m.id)).toEqual(['a', 'b']);
    expect(closed.statusText).toBe('Cue removed.');
  });
});
