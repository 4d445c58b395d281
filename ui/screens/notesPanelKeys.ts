// The keys of the Notes list. Keys the list does not take (Space, M, L, the left and right
// arrows, Escape, undo) go on to the board's own handling.

/** What a key pressed on the list (not in a row's editor) asks for. */
export type NotesListCommand = 'previous' | 'next' | 'first' | 'last' | 'edit' | 'delete';

/** What a key pressed in a row's editor asks for; other keys type. */
export type NoteEditorCommand = 'confirm' | 'close';

type KeyFacts = Pick<
  KeyboardEvent,
  'key' | 'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey' | 'repeat'
>;

/**
 * The list's command for a key press, or null. The arrows and Home and End walk the rows (held
 * arrows keep walking); Enter edits the selected note and Delete or Backspace deletes it, once
 * per press, as on the board. Keys with Ctrl, Cmd or Alt are never the list's.
 */
export function notesListCommand(event: KeyFacts): NotesListCommand | null {
  if (event.ctrlKey || event.metaKey || event.altKey) return null;
  switch (event.key) {
    case 'ArrowUp':
      return event.shiftKey ? null : 'previous';
    case 'ArrowDown':
      return event.shiftKey ? null : 'next';
    case 'Home':
      return event.shiftKey ? null : 'first';
    case 'End':
      return event.shiftKey ? null : 'last';
    case 'Enter':
      return event.shiftKey || event.repeat ? null : 'edit';
    case 'Delete':
    case 'Backspace':
      return event.repeat ? null : 'delete';
    default:
      return null;
  }
}

/**
 * The editor's rules, the card's own: Enter without Shift (whatever other modifiers) confirms,
 * Shift+Enter types a new line, Escape closes the editor keeping the text. Keys that end an
 * input-method composition belong to the composition.
 */
export function noteEditorCommand(
  event: Pick<KeyboardEvent, 'key' | 'shiftKey' | 'isComposing'>,
): NoteEditorCommand | null {
  if (event.isComposing) return null;
  if (event.key === 'Escape') return 'close';
  if (event.key === 'Enter' && !event.shiftKey) return 'confirm';
  return null;
}

/**
 * The row a walking command goes to, or null past either end. From the selected row the arrows
 * go one row up or down; with none selected they start from the playhead: up to the cue it has
 * passed last (`passed`, -1 before the first), down to the one after.
 */
export function targetRow(
  command: Exclude<NotesListCommand, 'edit' | 'delete'>,
  count: number,
  selected: number,
  passed: number,
): number | null {
  let row: number;
  if (command === 'first') row = 0;
  else if (command === 'last') row = count - 1;
  else if (selected >= 0) row = selected + (command === 'next' ? 1 : -1);
  else row = command === 'next' ? passed + 1 : passed;
  return row >= 0 && row < count ? row : null;
}
