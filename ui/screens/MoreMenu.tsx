import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { JSX } from 'preact';
import { FRAME_RATES, START_TIMECODES, frameRate } from '../formats/timecode';
import type { MarkerFormat } from '../model/types';
import { attachNotesFileChooser, type NotesFileChooser } from './notesFileChooser';
import type { MoreMenuProps } from './viewProps';
import { GRID_EXPORTS, GRID_EXPORT_LABELS, type GridExport } from '../formats/gridExports';

const GRID_EXPORT_HINTS: Record<GridExport, string> = {
  beatLabels: '.txt',
  barsResolve: '.edl',
  barsKdenlive: '.json',
};

const MARKER_ITEMS: readonly { format: MarkerFormat; label: string; hint: string }[] = [
  { format: 'resolve', label: 'Resolve markers (EDL)', hint: '.edl' },
  { format: 'labels', label: 'Audacity labels', hint: '.txt' },
  { format: 'vtt', label: 'WebVTT', hint: '.vtt' },
  { format: 'chapters', label: 'Chapters (ffmpeg metadata)', hint: '.txt' },
  { format: 'kdenlive', label: 'Kdenlive guides', hint: '.json' },
  { format: 'lrc', label: 'Lyrics (LRC)', hint: '.lrc' },
];

type Submenu = 'rate' | 'start' | 'fill' | 'gridExport' | 'gridFix';

/** "Cue every N bars": the bar counts offered. */
const FILL_EVERY = [1, 2, 4, 8] as const;

export const MORE_MENU_ID = 'export-more-menu';

/** The items of one level of the menu, in order: the main level or the open submenu. */
function itemsOf(root: HTMLElement | null, level: 'main' | 'sub'): HTMLElement[] {
  if (!root) return [];
  return [...root.querySelectorAll<HTMLElement>(`[data-menu-level="${level}"]`)];
}

function levelOf(element: Element | null): 'main' | 'sub' {
  return element instanceof HTMLElement && element.dataset.menuLevel === 'sub' ? 'sub' : 'main';
}

/**
 * "More" in the export group: a menu button whose menu holds the marker exports, the frame rate
 * and start of their timecode (two submenus of choices), and "Import notes…". It behaves as a
 * desktop menu: Enter, Space or an arrow key opens it on its first (or last) item, the arrows move
 * through it, Right and Left enter and leave a submenu, Escape closes one level and puts the focus
 * back, and Tab, a press outside or leaving the window closes it. Its keys never reach the
 * window's Space shortcut.
 */
export function MoreMenu(props: MoreMenuProps) {
  const [open, setOpen] = useState(false);
  const [submenu, setSubmenu] = useState<Submenu | null>(null);
  const anchorRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  const chooser = useRef<NotesFileChooser | null>(null);
  const onImportNotes = useRef(props.onImportNotes);
  onImportNotes.current = props.onImportNotes;
  /** The item to focus once the menu or a submenu has been drawn. */
  const pendingFocus = useRef<((menu: HTMLElement) => HTMLElement | undefined) | null>(null);

  const close = (returnFocus: boolean) => {
    setOpen(false);
    setSubmenu(null);
    if (returnFocus) buttonRef.current?.focus();
  };

  const openMenu = (at: 'first' | 'last') => {
    pendingFocus.current = (menu) => {
      const items = itemsOf(menu, 'main');
      return at === 'first' ? items[0] : items[items.length - 1];
    };
    setSubmenu(null);
    setOpen(true);
  };

  const openSubmenu = (which: Submenu, focusInside: boolean) => {
    if (focusInside) {
      pendingFocus.current = (menu) => {
        const items = itemsOf(menu, 'sub');
        return items.find((item) => item.getAttribute('aria-checked') === 'true') ?? items[0];
      };
    }
    setSubmenu(which);
  };

  const closeSubmenu = () => {
    const parent = menuRef.current?.querySelector<HTMLElement>(`[data-submenu="${submenu}"]`);
    setSubmenu(null);
    parent?.focus();
  };

  useLayoutEffect(() => {
    const focus = pendingFocus.current;
    if (!focus || !menuRef.current) return;
    pendingFocus.current = null;
    focus(menuRef.current)?.focus();
  });

  useEffect(() => {
    const attached = attachNotesFileChooser((file) => onImportNotes.current(file));
    chooser.current = attached;
    return () => {
      attached.detach();
      chooser.current = null;
    };
  }, []);

  // While open, a press outside the menu and its button, or the window losing focus, closes it.
  useEffect(() => {
    if (!open) return undefined;
    const onPointerDown = (event: PointerEvent) => {
      if (!anchorRef.current?.contains(event.target as Node)) close(false);
    };
    const onBlur = () => close(false);
    document.addEventListener('pointerdown', onPointerDown, true);
    window.addEventListener('blur', onBlur);
    return () => {
      document.removeEventListener('pointerdown', onPointerDown, true);
      window.removeEventListener('blur', onBlur);
    };
  }, [open]);

  const onButtonKeyDown = (event: JSX.TargetedKeyboardEvent<HTMLButtonElement>) => {
    if (['Enter', ' ', 'ArrowDown', 'ArrowUp'].includes(event.key)) {
      event.preventDefault();
      event.stopPropagation();
      openMenu(event.key === 'ArrowUp' ? 'last' : 'first');
    }
  };

  const onMenuKeyDown = (event: JSX.TargetedKeyboardEvent<HTMLDivElement>) => {
    const current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const level = levelOf(current);
    const items = itemsOf(menuRef.current, level);
    const index = current ? items.indexOf(current) : -1;
    const move = (to: number) => items[(to + items.length) % items.length]?.focus();
    switch (event.key) {
      case 'ArrowDown':
        move(index + 1);
        break;
      case 'ArrowUp':
        move(index < 0 ? -1 : index - 1);
        break;
      case 'Home':
        move(0);
        break;
      case 'End':
        move(-1);
        break;
      case 'ArrowRight': {
        const which = current?.dataset.submenu as Submenu | undefined;
        if (which) openSubmenu(which, true);
        break;
      }
      case 'ArrowLeft':
        if (level === 'sub') closeSubmenu();
        break;
      case 'Escape':
        if (level === 'sub') closeSubmenu();
        else close(true);
        break;
      case 'Tab':
        close(true);
        break;
      case 'Enter':
      case ' ':
        current?.click();
        break;
      default:
        // No key typed in the menu reaches the board's shortcuts; a letter moves to the next
        // item that begins with it.
        event.stopPropagation();
        if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey) {
          const letter = event.key.toLowerCase();
          const after = [...items.slice(index + 1), ...items.slice(0, index + 1)];
          after.find((el) => el.textContent?.trim().toLowerCase().startsWith(letter))?.focus();
        }
        return;
    }
    event.preventDefault();
    event.stopPropagation();
  };

  /** The pointer moving over an item makes it the current one, as in a desktop menu. */
  const onItemPointerEnter = (event: JSX.TargetedPointerEvent<HTMLButtonElement>) => {
    const item = event.currentTarget;
    item.focus({ preventScroll: true });
    if (levelOf(item) === 'main') {
      const which = item.dataset.submenu as Submenu | undefined;
      if (which !== submenu) setSubmenu(which ?? null);
    }
  };

  const chooseExport = (format: MarkerFormat) => {
    close(true);
    props.onExport(format);
  };

  const chooseImport = () => {
    close(true);
    // Still inside the click or key press, so the browser lets the chooser open.
    chooser.current?.open();
  };

  const rate = frameRate(props.timecode.rate);

  /**
   * An item of the main level: its label, a hint at its right, and what it does. An item that
   * cannot act yet stays in its place, marked so, and does nothing.
   */
  const item = (label: string, hint: string, choose: () => void, disabled = false) => (
    <button
      key={label}
      type="button"
      role="menuitem"
      class={`export-menu__item${disabled ? ' is-disabled' : ''}`}
      tabIndex={-1}
      aria-disabled={disabled ? 'true' : undefined}
      data-menu-level="main"
      onPointerEnter={onItemPointerEnter}
      onClick={disabled ? undefined : choose}
    >
      <span>{label}</span>
      <span class="export-menu__hint">{hint}</span>
    </button>
  );

  const submenuParent = (which: Submenu, label: string, value: string) => (
    <div class="export-menu__entry">
      <button
        type="button"
        role="menuitem"
        class={`export-menu__item${submenu === which ? ' is-open' : ''}`}
        tabIndex={-1}
        aria-haspopup="menu"
        aria-expanded={submenu === which}
        data-menu-level="main"
        data-submenu={which}
        onPointerEnter={onItemPointerEnter}
        onClick={() => openSubmenu(which, true)}
      >
        <span>{label}</span>
        <span class="export-menu__hint">{value}</span>
        <span class="export-menu__chevron" aria-hidden="true" />
      </button>
      {submenu === which && (
        <div class="export-menu export-menu--sub" role="menu" aria-label={label}>
          {which === 'fill'
            ? FILL_EVERY.map((every) =>
                action(every === 1 ? 'Every bar' : `Every ${every} bars`, '', () =>
                  props.onFillBars(every),
                ),
              )
            : which === 'gridExport'
              ? GRID_EXPORTS.map((kind) =>
                  action(GRID_EXPORT_LABELS[kind], GRID_EXPORT_HINTS[kind], () =>
                    props.onExportGrid(kind),
                  ),
                )
              : which === 'gridFix'
                ? [
                    action('Double the tempo', '×2', () => props.onFixGrid({ kind: 'double' })),
                    action('Halve the tempo', '÷2', () => props.onFixGrid({ kind: 'halve' })),
                    action('Bar 1 starts at the selected cue', '', () =>
                      props.onFixGrid({ kind: 'barOne' }),
                    ),
                    action('Move the grid 10 ms earlier', 'Alt+,', () =>
                      props.onFixGrid({ kind: 'shift', seconds: -0.01 }),
                    ),
                    action('Move the grid 10 ms later', 'Alt+.', () =>
                      props.onFixGrid({ kind: 'shift', seconds: 0.01 }),
                    ),
                    action('Set tempo and meter…', 'or tap T', props.onSetTempo),
                  ]
                : which === 'rate'
                  ? FRAME_RATES.map((r) =>
                      choice(r.label, r.id === props.timecode.rate, () =>
                        props.onTimecodeChange({ ...props.timecode, rate: r.id }),
                      ),
                    )
                  : START_TIMECODES.map((start) =>
                      choice(start, start === props.timecode.start, () =>
                        props.onTimecodeChange({ ...props.timecode, start }),
                      ),
                    )}
        </div>
      )}
    </div>
  );

  /** A submenu item that does something and closes the menu. */
  const action = (label: string, hint: string, run: () => void) => (
    <button
      key={label}
      type="button"
      role="menuitem"
      class="export-menu__item"
      tabIndex={-1}
      data-menu-level="sub"
      onPointerEnter={onItemPointerEnter}
      onClick={() => {
        close(true);
        run();
      }}
    >
      <span class="export-menu__check" aria-hidden="true" />
      <span>{label}</span>
      {hint !== '' && <span class="export-menu__hint">{hint}</span>}
    </button>
  );

  const choice = (label: string, checked: boolean, pick: () => void) => (
    <button
      key={label}
      type="button"
      role="menuitemradio"
      class="export-menu__item"
      tabIndex={-1}
      aria-checked={checked}
      data-menu-level="sub"
      onPointerEnter={onItemPointerEnter}
      onClick={() => {
        pick();
        closeSubmenu();
      }}
    >
      <span class="export-menu__check" aria-hidden="true">
        {checked ? '✓' : ''}
      </span>
      <span>{label}</span>
    </button>
  );

  return (
    <div class="export-menu-anchor" ref={anchorRef}>
      <button
        ref={buttonRef}
        type="button"
        class={`export-menu-button${open ? ' is-open' : ''}`}
        aria-haspopup="menu"
        aria-expanded={open}
        aria-controls={open ? MORE_MENU_ID : undefined}
        onKeyDown={onButtonKeyDown}
        onClick={() => (open ? close(false) : openMenu('first'))}
      >
        More
      </button>
      {open && (
        <div
          ref={menuRef}
          id={MORE_MENU_ID}
          class="export-menu"
          role="menu"
          aria-label="Board files, more exports and import"
          onKeyDown={onMenuKeyDown}
        >
          <div class="export-menu__label" aria-hidden="true">
            Board
          </div>
          {item('Save board as…', '.shotmark', () => {
            close(true);
            props.onSaveBoard();
          })}
          {item('Open board…', '.shotmark', () => {
            close(true);
            // Still inside the click or key press, so the browser lets the chooser open.
            props.onOpenBoard();
          })}
          <div class="export-menu__separator" role="separator" />
          <div class="export-menu__label" aria-hidden="true">
            Editor markers
          </div>
          {MARKER_ITEMS.map((marker) =>
            item(marker.label, marker.hint, () => chooseExport(marker.format)),
          )}
          <div class="export-menu__separator" role="separator" />
          <div class="export-menu__label" aria-hidden="true">
            Beat grid
          </div>
          {props.hasGrid ? (
            <>
              {submenuParent('gridExport', 'Export the grid', 'beats, bars')}
              {submenuParent('gridFix', 'Fix the grid', '×2, ÷2, bar 1')}
              {submenuParent('fill', 'Cue every…', 'N bars')}
            </>
          ) : (
            item('Set tempo and meter…', 'no beat found yet', () => {
              close(true);
              props.onSetTempo();
            })
          )}
          <div class="export-menu__separator" role="separator" />
          <div class="export-menu__label" aria-hidden="true">
            {'Resolve & Kdenlive timecode'}
          </div>
          {submenuParent('rate', 'Frame rate', rate.label)}
          {submenuParent('start', 'Start timecode', props.timecode.start)}
          <div class="export-menu__separator" role="separator" />
          {item('Import notes…', '.srt .vtt .txt .edl .json', chooseImport)}
          {item('Paste lyrics…', 'M places each line', () => {
            close(false);
            props.onPasteLyrics();
          })}
        </div>
      )}
    </div>
  );
}
