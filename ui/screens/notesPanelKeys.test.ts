import { describe, expect, test } from 'vitest';
import { noteEditorCommand, notesListCommand, targetRow } from './notesPanelKeys';

const key = (key: string, extra: Partial<KeyboardEvent> = {}) => ({
  key,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  repeat: false,
  ...extra,
});

describe('keys on the list', () => {
  test.each([
    ['ArrowUp', {}, 'previous'],
    ['ArrowDown', {}, 'next'],
    ['ArrowDown', { repeat: true }, 'next'],
    ['Home', {}, 'first'],
    ['End', {}, 'last'],
    ['Enter', {}, 'edit'],
    ['Delete', {}, 'delete'],
    ['Backspace', {}, 'delete'],
    // Held Enter and Delete act once, as on the board.
    ['Enter', { repeat: true }, null],
    ['Delete', { repeat: true }, null],
    ['Enter', { shiftKey: true }, null],
    ['ArrowDown', { shiftKey: true }, null],
    ['ArrowUp', { ctrlKey: true }, null],
    ['Delete', { metaKey: true }, null],
    ['Home', { altKey: true }, null],
    // The board's keys go on to the board.
    ['ArrowLeft', {}, null],
    ['ArrowRight', {}, null],
    [' ', {}, null],
    ['m', {}, null],
    ['l', {}, null],
    ['Escape', {}, null],
    ['z', { ctrlKey: true }, null],
  ] as const)('%s %o gives %s', (name, extra, expected) => {
    expect(notesListCommand(key(name, extra))).toBe(expected);
  });
});

describe('keys in a row’s editor', () => {
  test.each([
    ['Enter', {}, 'confirm'],
    // Enter with any modifier but Shift still confirms, as in the card's editor.
    ['Enter', { ctrlKey: true }, 'confirm'],
    ['Enter', { altKey: true }, 'confirm'],
    ['Enter', { shiftKey: true }, null],
    ['Escape', {}, 'close'],
    ['Enter', { isComposing: true }, null],
    ['Escape', { isComposing: true }, null],
    ['a', {}, null],
    ['Delete', {}, null],
    ['ArrowUp', {}, null],
  ] as const)('%s %o gives %s', (name, extra, expected) => {
    expect(noteEditorCommand({ isComposing: false, ...key(name, extra) })).toBe(expected);
  });
});

describe('where the walking keys go', () => {
  // Five rows; the playhead has passed row 2 unless said otherwise.
  test.each([
    ['next', 1, 2, 2],
    ['previous', 1, 2, 0],
    ['next', 4, 2, null],
    ['previous', 0, 2, null],
    // Nothing selected: from the playhead, up to the cue it passed, down to the one after.
    ['next', -1, 2, 3],
    ['previous', -1, 2, 2],
    ['next', -1, -1, 0],
    ['previous', -1, -1, null],
    ['next', -1, 4, null],
    ['first', 3, 2, 0],
    ['last', 0, 2, 4],
  ] as const)('%s from row %i (passed %i) goes to %s', (command, selected, passed, expected) => {
    expect(targetRow(command, 5, selected, passed)).toBe(expected);
  });

  test('an empty list goes nowhere', () => {
    for (const command of ['next', 'previous', 'first', 'last'] as const) {
      expect(targetRow(command, 0, -1, -1)).toBeNull();
    }
  });
});
