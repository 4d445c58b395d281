import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { BoardCard } from '../boards/libraryRecords';
import { mount } from '../testing/dom';
import { BoardList } from './BoardList';
import type { BoardListProps } from './viewProps';

let view: ReturnType<typeof mount> | null = null;
afterEach(() => {
  view?.unmount();
  view = null;
});

function card(id: string, overrides: Partial<BoardCard> = {}): BoardCard {
  return {
    id,
    title: `Board ${id}`,
    songId: `song-${id}`,
    fileName: `${id}.wav`,
    songSize: 64,
    duration: 185.25,
    noteCount: 2,
    editedAt: Date.now() - 5 * 60_000,
    overview: [0.2, 1, 0.5],
    ...overrides,
  };
}

function show(overrides: Partial<BoardListProps> = {}) {
  const props: BoardListProps = {
    cards: [card('a'), card('b', { title: 'Night drive', noteCount: 1, duration: 30 })],
    songBytes: 12_345_678,
    onOpen: vi.fn(),
    onRename: vi.fn(),
    onDuplicate: vi.fn(),
    onDelete: vi.fn(),
    ...overrides,
  };
  view = mount(<BoardList {...props} />);
  return { props, root: view.container };
}

const rows = (root: Element) => [...root.querySelectorAll('.board-list__row')];
const button = (root: Element, label: string) =>
  root.querySelector<HTMLElement>(`button[aria-label="${label}"]`)!;

function key(target: Element, name: string) {
  const event = new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true });
  act(() => {
    target.dispatchEvent(event);
  });
  return event;
}

describe('BoardList', () => {
  it('lists each board with its title, length, notes, edit time and waveform, and the disk used', () => {
    const { root } = show();
    expect(root.querySelector('h2')!.textContent).toBe('Boards');
    expect(root.querySelector('.board-list__usage')!.textContent).toBe(
      '2 boards · 12.3 MB on disk',
    );
    expect(
      rows(root).map((row) => [
        row.querySelector('.board-list__title')!.textContent,
        row.querySelector('.board-list__meta')!.textContent,
      ]),
    ).toEqual([
      ['Board a', '3:05.25 · 2 notes · Edited 5 minutes ago'],
      ['Night drive', '0:30.00 · 1 note · Edited 5 minutes ago'],
    ]);
    const path = rows(root)[0]!.querySelector('svg.board-list__waveform path')!.getAttribute('d')!;
    expect(path.match(/M/g)).toHaveLength(3);
    expect(rows(root)[0]!.querySelector('svg')!.getAttribute('aria-hidden')).toBe('true');
  });

  it.each([
    ['before the library is read', null],
    ['with no boards', []],
  ])('shows nothing %s', (_, cards) => {
    const { root } = show({ cards });
    expect(root.innerHTML).toBe('');
  });

  it('counts one board, and leaves out the disk until it is known', () => {
    const { root } = show({ cards: [card('a')], songBytes: null });
    expect(root.querySelector('.board-list__usage')!.textContent).toBe('1 board');
  });

  it('opens, duplicates and deletes the board of its row', () => {
    const { props, root } = show();
    act(() => rows(root)[1]!.querySelector<HTMLElement>('.board-list__open')!.click());
    act(() => button(root, 'Duplicate Board a').click());
    act(() => button(root, 'Delete Night drive').click());
    expect(props.onOpen).toHaveBeenCalledExactlyOnceWith('b');
    expect(props.onDuplicate).toHaveBeenCalledExactlyOnceWith('a');
    expect(props.onDelete).toHaveBeenCalledExactlyOnceWith(props.cards![1]);
  });

  it('moves between the boards with the arrow keys, stopping at either end', () => {
    const { root } = show({ cards: [card('a'), card('b'), card('c')] });
    const list = root.querySelector('.board-list__rows')!;
    const opens = [...root.querySelectorAll<HTMLElement>('.board-list__open')];
    expect(key(list, 'ArrowDown').defaultPrevented).toBe(true);
    expect(document.activeElement).toBe(opens[0]);
    for (const name of ['ArrowDown', 'ArrowDown', 'ArrowDown']) key(document.activeElement!, name);
    expect(document.activeElement).toBe(opens[2]);
    for (const name of ['ArrowUp', 'ArrowUp', 'ArrowUp']) key(document.activeElement!, name);
    expect(document.activeElement).toBe(opens[0]);
    expect(key(document.activeElement!, 'x').defaultPrevented).toBe(false);
  });

  describe('renaming', () => {
    function startRenaming(root: Element, title: string): HTMLInputElement {
      act(() => button(root, `Rename ${title}`).click());
      return root.querySelector<HTMLInputElement>('input.board-list__rename')!;
    }

    it('edits the title in place; Enter sends what was typed', () => {
      const { props, root } = show();
      const input = startRenaming(root, 'Night drive');
      expect(input.value).toBe('Night drive');
      expect(input.getAttribute('aria-label')).toBe('New title for Night drive');
      expect(document.activeElement).toBe(input);
      expect([input.selectionStart, input.selectionEnd]).toEqual([0, 'Night drive'.length]);
      input.value = 'Night drive (final)';
      expect(key(input, 'Enter').defaultPrevented).toBe(true);
      expect(props.onRename).toHaveBeenCalledExactlyOnceWith('b', 'Night drive (final)');
      expect(root.querySelector('input')).toBeNull();
    });

    it('Escape keeps the title and goes no further than the field', () => {
      const { props, root } = show();
      const onWindowKey = vi.fn();
      window.addEventListener('keydown', onWindowKey);
      try {
        const input = startRenaming(root, 'Board a');
        input.value = 'typed';
        key(input, 'Escape');
      } finally {
        window.removeEventListener('keydown', onWindowKey);
      }
      expect(onWindowKey).not.toHaveBeenCalled();
      expect(props.onRename).not.toHaveBeenCalled();
      expect(root.querySelector('input')).toBeNull();
      expect(rows(root)[0]!.querySelector('.board-list__title')!.textContent).toBe('Board a');
    });

    it('leaving the field keeps what was typed; an unchanged title sends nothing', () => {
      const { props, root } = show();
      let input = startRenaming(root, 'Board a');
      act(() => input.blur());
      expect(props.onRename).not.toHaveBeenCalled();
      input = startRenaming(root, 'Board a');
      input.value = 'Intro';
      act(() => input.blur());
      expect(props.onRename).toHaveBeenCalledExactlyOnceWith('a', 'Intro');
    });
  });
});
