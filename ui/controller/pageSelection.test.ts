import { afterEach, describe, expect, test } from 'vitest';
import { isSelectAllKey } from './pageSelection';
import { ShellController } from './shellController';
import { stateWith, testEnv } from '../testing/fixtures';

afterEach(() => {
  document.body.replaceChildren();
});

/** A started controller listening to the real window, as the page runs it. */
function started(): ShellController {
  const controller = new ShellController(stateWith(), { env: testEnv(), window });
  controller.start();
  return controller;
}

function pressOn(target: EventTarget, init: KeyboardEventInit): boolean {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event.defaultPrevented;
}

/** True when a selection may begin at `target`. */
function selectionStarts(target: EventTarget): boolean {
  const event = new Event('selectstart', { bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return !event.defaultPrevented;
}

function fields() {
  const card = document.body.appendChild(document.createElement('div'));
  card.innerHTML =
    '<div class="preview">Wide shot</div><textarea>Wide shot</textarea>' +
    '<input value="x"><div contenteditable="true">Free text</div>';
  const q = (selector: string) => card.querySelector(selector)!;
  return {
    preview: q('.preview'),
    previewText: q('.preview').firstChild!,
    textarea: q('textarea'),
    input: q('input'),
    editableText: q('[contenteditable]').firstChild!,
  };
}

describe('select all', () => {
  test.each([
    ['Ctrl+A', { key: 'a', code: 'KeyA', ctrlKey: true }, true],
    ['Cmd+A', { key: 'a', code: 'KeyA', metaKey: true }, true],
    ['Ctrl+A with Caps Lock', { key: 'A', code: 'KeyA', ctrlKey: true }, true],
    ['Ctrl+A on a Cyrillic layout', { key: 'ф', code: 'KeyA', ctrlKey: true }, true],
    ['Ctrl+A on AZERTY (the key marked A)', { key: 'a', code: 'KeyQ', ctrlKey: true }, true],
    ['Ctrl+Q on AZERTY (the physical A key)', { key: 'q', code: 'KeyA', ctrlKey: true }, false],
    ['a alone', { key: 'a', code: 'KeyA' }, false],
    ['Ctrl+Shift+A', { key: 'A', code: 'KeyA', ctrlKey: true, shiftKey: true }, false],
    ['Ctrl+Alt+A', { key: 'a', code: 'KeyA', ctrlKey: true, altKey: true }, false],
  ])('%s is select all: %s', (_name, init, expected) => {
    expect(
      isSelectAllKey({ ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...init }),
    ).toBe(expected);
  });

  test('Ctrl+A selects nothing on the board and its own text in a text field', () => {
    const controller = started();
    const { preview, textarea, input } = fields();
    const ctrlA = { key: 'a', code: 'KeyA', ctrlKey: true };
    expect([document.body, preview].map((t) => pressOn(t, ctrlA))).toEqual([true, true]);
    expect([textarea, input].map((t) => pressOn(t, ctrlA))).toEqual([false, false]);
    controller.teardown();
    expect(pressOn(document.body, ctrlA)).toBe(false);
  });
});

describe('selections begin only in text fields', () => {
  test('a drag on the board or the menu’s select-all starts none; a text field’s does', () => {
    const controller = started();
    const { preview, previewText, textarea, input, editableText } = fields();
    expect([document.body, preview, previewText].map(selectionStarts)).toEqual([
      false,
      false,
      false,
    ]);
    expect([textarea, input, editableText].map(selectionStarts)).toEqual([true, true, true]);
    controller.teardown();
    expect(selectionStarts(preview)).toBe(true);
  });
});
