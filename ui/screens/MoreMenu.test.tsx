import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { mount } from '../testing/dom';
import { MoreMenu } from './MoreMenu';
import { NOTES_FILE_INPUT_ID } from './notesFileChooser';
import type { MoreMenuProps } from './viewProps';

let view: ReturnType<typeof mount> | null = null;
afterEach(() => {
  view?.unmount();
  view = null;
  vi.restoreAllMocks();
});

function show(overrides: Partial<MoreMenuProps> = {}) {
  const props: MoreMenuProps = {
    timecode: { rate: '24', start: '01:00:00:00' },
    onExport: vi.fn(),
    onTimecodeChange: vi.fn(),
    onImportNotes: vi.fn(),
    onSaveBoard: vi.fn(),
    onOpenBoard: vi.fn(),
    onPasteLyrics: vi.fn(),
    hasGrid: false,
    onExportGrid: vi.fn(),
    onFixGrid: vi.fn(),
    onFillBars: vi.fn(),
    onSetTempo: vi.fn(),
    ...overrides,
  };
  view = mount(<MoreMenu {...props} />);
  const button = view.container.querySelector<HTMLButtonElement>('.export-menu-button')!;
  return { props, button };
}

const menu = () => document.querySelector('#export-more-menu');
const itemByText = (text: string) =>
  [...menu()!.querySelectorAll<HTMLElement>('[role="menuitem"]')].find(
    (item) => item.querySelector('span')?.textContent === text,
  )!;
const focused = () => document.activeElement?.querySelector('span')?.textContent;

function key(target: Element, name: string) {
  act(() => {
    target.dispatchEvent(
      new KeyboardEvent('keydown', { key: name, bubbles: true, cancelable: true }),
    );
  });
}

describe('MoreMenu', () => {
  it('keeps every key inside the menu from the window shortcuts, and jumps by first letter', () => {
    const { button } = show();
    const reached: string[] = [];
    const onWindowKey = (event: KeyboardEvent) => reached.push(event.key);
    window.addEventListener('keydown', onWindowKey);
    try {
      key(button, ' ');
      expect(focused()).toBe('Save board as…');
      key(document.activeElement!, 'r');
      expect(focused()).toBe('Resolve markers (EDL)');
      for (const name of ['k', 'm', 'ArrowLeft', 'Delete']) key(document.activeElement!, name);
      expect(focused()).toBe('Kdenlive guides');
      // The next item from here that begins with S: the grid's, while the song has none.
      key(document.activeElement!, 's');
      expect(focused()).toBe('Set tempo and meter…');
      key(document.activeElement!, 's');
      expect(focused()).toBe('Start timecode');
      key(document.activeElement!, 'Tab');
      expect(menu()).toBeNull();
      expect(document.activeElement).toBe(button);
      expect(reached).toEqual([]);
    } finally {
      window.removeEventListener('keydown', onWindowKey);
    }
  });

  it('sends an export, a timecode choice and a chosen file', () => {
    const { props, button } = show();
    act(() => button.click());
    act(() => itemByText('Resolve markers (EDL)').click());
    expect(props.onExport).toHaveBeenCalledWith('resolve');
    expect(menu()).toBeNull();

    act(() => button.click());
    const rate = [...menu()!.querySelectorAll<HTMLElement>('[data-submenu="rate"]')][0]!;
    act(() => rate.click());
    const df = [...menu()!.querySelectorAll<HTMLElement>('[role="menuitemradio"]')].find((el) =>
      el.textContent?.includes('29.97 fps DF'),
    )!;
    act(() => df.click());
    expect(props.onTimecodeChange).toHaveBeenCalledWith({ rate: '29.97-df', start: '01:00:00:00' });
    expect(menu()!.querySelector('[role="menuitemradio"]')).toBeNull();

    const input = document.getElementById(NOTES_FILE_INPUT_ID) as HTMLInputElement;
    expect(input.closest('.export-menu-anchor')).toBeNull();
    const click = vi.spyOn(input, 'click').mockImplementation(() => undefined);
    const importItem = itemByText('Import notes…');
    act(() => importItem.click());
    expect(click).toHaveBeenCalledTimes(1);
    const file = new File(['1\t1\tx\n'], 'labels.txt');
    Object.defineProperty(input, 'files', { value: [file], configurable: true });
    act(() => {
      input.dispatchEvent(new Event('change'));
    });
    expect(props.onImportNotes).toHaveBeenCalledWith(file);
  });

  it('offers the board file first: saving it and opening one close the menu', () => {
    const { props, button } = show();
    act(() => button.click());
    const items = [...menu()!.querySelectorAll<HTMLElement>('[role="menuitem"]')];
    expect(items.slice(0, 2).map((item) => item.textContent)).toEqual([
      'Save board as….shotmark',
      'Open board….shotmark',
    ]);
    act(() => items[0]!.click());
    expect(props.onSaveBoard).toHaveBeenCalledTimes(1);
    expect(menu()).toBeNull();
    act(() => button.click());
    act(() => itemByText('Open board…').click());
    expect(props.onOpenBoard).toHaveBeenCalledTimes(1);
    expect(menu()).toBeNull();
    expect(button.getAttribute('aria-expanded')).toBe('false');
  });

  it('closes on a press outside and when the window loses focus', () => {
    const { button } = show();
    act(() => button.click());
    act(() => {
      document.body.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true }));
    });
    expect(menu()).toBeNull();
    act(() => button.click());
    act(() => {
      window.dispatchEvent(new Event('blur'));
    });
    expect(menu()).toBeNull();
    expect(button.getAttribute('aria-expanded')).toBe('false');
  });

  it('removes its file chooser with it', () => {
    show();
    expect(document.getElementById(NOTES_FILE_INPUT_ID)).not.toBeNull();
    view!.unmount();
    view = null;
    expect(document.getElementById(NOTES_FILE_INPUT_ID)).toBeNull();
  });
});
