import { act } from 'preact/test-utils';
import { afterEach, expect, test } from 'vitest';
import { useState } from 'preact/hooks';
import { mount } from '../testing/dom';
import { BOARD_KEYS, KeysButton, KeysPanel } from './KeysHelp';

function Harness() {
  const [open, setOpen] = useState(false);
  return (
    <div>
      <KeysButton open={open} onToggle={() => setOpen((o) => !o)} />
      {open && <KeysPanel onClose={() => setOpen(false)} />}
      <p class="elsewhere">elsewhere</p>
    </div>
  );
}

afterEach(() => {
  document.body.replaceChildren();
});

test('the Keys button opens the list; Escape (taken before the board) and a press elsewhere close it', () => {
  const view = mount(<Harness />);
  const button = view.container.querySelector<HTMLButtonElement>('.workspace__keys-button')!;
  act(() => button.click());
  const rows = [...view.container.querySelectorAll('.workspace__keys-row')].map((row) =>
    [...row.children].map((cell) => cell.textContent),
  );
  expect(rows).toEqual(BOARD_KEYS.map(([keys, what]) => [keys, what]));
  expect(button.getAttribute('aria-expanded')).toBe('true');

  const escape = new KeyboardEvent('keydown', { key: 'Escape', bubbles: true, cancelable: true });
  act(() => {
    document.body.dispatchEvent(escape);
  });
  expect(escape.defaultPrevented).toBe(true);
  expect(view.container.querySelector('.workspace__keys-panel')).toBeNull();

  act(() => button.click());
  act(() => {
    view.container
      .querySelector('.elsewhere')!
      .dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
  });
  expect(view.container.querySelector('.workspace__keys-panel')).toBeNull();
});
