import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Marker } from '../model/types';
import { toneColorsFor } from '../style/tones';
import type { MarkerCalloutProps } from './calloutProps';
import type { CalloutLayout } from './layout';
import { MarkerCallout } from './MarkerCallout';
import { manualFrames, mount, pointer } from '../testing/dom';

const LAYOUT: CalloutLayout = {
  id: 'm1',
  time: 10,
  x: 120,
  dotY: 400,
  bubbleLeft: 148,
  bubbleTop: 262,
  bubbleWidth: 176,
  bubbleHeight: 100,
  align: 'right',
  connectorX: 130,
  connectorY: 338,
  form: 'card',
  userPlaced: false,
  open: { left: 148, top: 262, width: 176, height: 100 },
  opensAbove: false,
};

function marker(extra: Partial<Marker> = {}): Marker {
  return {
    id: 'm1',
    time: 10,
    note: 'Wide shot',
    tone: 'neutral',
    isDraft: false,
    createdAt: 0,
    ...extra,
  };
}

type Calls = Array<[string, ...unknown[]]>;

function setup(extra: Partial<MarkerCalloutProps> = {}) {
  const calls: Calls = [];
  const record =
    (name: string) =>
    (...args: unknown[]) =>
      calls.push([name, ...args]);
  // A card passes its own cue's id with every call; another id is recorded as a fault.
  const forCard =
    (name: string) =>
    (id: string, ...args: unknown[]) =>
      calls.push(id === props.marker.id ? [name, ...args] : ['wrong id', id]);
  const props: MarkerCalloutProps = {
    clickMode: 'quick',
    theme: 'contrast',
    marker: marker(),
    layout: LAYOUT,
    isSelected: false,
    isEditing: false,
    edgeOnly: false,
    workspaceWidth: 1200,
    workspaceHeight: 800,
    actions: {
      onSelectMarker: forCard('select'),
      onEditMarker: forCard('edit'),
      onStopEditingMarker: forCard('stopEditing'),
      onConfirmMarker: forCard('confirm'),
      onChangeMarkerNote: forCard('change'),
      onChangeMarkerTone: forCard('tone'),
      onToggleMarkerCollapse: forCard('collapse'),
      onDeleteMarker: forCard('delete'),
      onSeek: record('seek'),
      onDragMarker: forCard('drag'),
      onResizeMarker: forCard('resize'),
    },
    ...extra,
  };
  const view = mount(<MarkerCallout {...props} />);
  const q = <T extends Element = HTMLElement>(selector: string) =>
    view.container.querySelector<T & Element>(selector);
  return {
    calls,
    props,
    view,
    q,
    card: q('.marker-callout')!,
    rerender(next: Partial<MarkerCalloutProps>) {
      Object.assign(props, next);
      view.update(<MarkerCallout {...props} />);
    },
  };
}

let frames: ReturnType<typeof manualFrames>;
beforeEach(() => {
  frames = manualFrames();
});
afterEach(() => {
  vi.unstubAllGlobals();
  document.body.innerHTML = '';
});

describe('element tree', () => {
  it('places the card at its layout box with its classes and tone properties', () => {
    const { card } = setup({ isSelected: true, marker: marker({ tone: 'sky' }) });
    const colors = toneColorsFor('contrast', 'sky');
    expect(card.className).toBe('marker-callout marker-callout--right is-selected is-draggable');
    expect(card.style.left).toBe('148px');
    expect(card.style.top).toBe('262px');
    expect(card.style.width).toBe('176px');
    expect(card.style.height).toBe('100px');
    expect(card.style.getPropertyValue('--marker-tone-border')).toBe(colors.border);
    expect(card.style.getPropertyValue('--marker-tone-glow')).toBe(colors.glow);
    expect(card.style.getPropertyValue('--marker-tone-swatch')).toBe(colors.swatch);
  });

  it('shows the header, the trimmed note and the resize handle of a confirmed note', () => {
    const { q } = setup({ marker: marker({ note: '  Wide shot\n' }) });
    expect(q('.marker-callout__time')!.textContent).toBe('0:10.00');
    expect(q('.marker-callout__badge')).toBeNull();
    const tone = q('.marker-callout__tone-button')!;
    expect(tone.getAttribute('aria-label')).toBe('Choose note color');
    expect(tone.getAttribute('aria-expanded')).toBe('false');
    expect(tone.querySelector('.marker-callout__tone-dot')).not.toBeNull();
    const collapse = q<HTMLButtonElement>('.marker-callout__collapse')!;
    expect([collapse.textContent, collapse.getAttribute('aria-label'), collapse.disabled]).toEqual([
      '-',
      'Collapse note',
      false,
    ]);
    const remove = q('.marker-callout__remove')!;
    expect([remove.textContent, remove.getAttribute('aria-label')]).toEqual(['x', 'Delete note']);
    const preview = q('.marker-callout__preview')!;
    expect(preview.textContent).toBe('Wide shot');
    expect(preview.getAttribute('role')).toBe('button');
    expect(preview.getAttribute('tabindex')).toBe('0');
    expect(preview.hasAttribute('data-marker-edit')).toBe(true);
    expect(q('.marker-callout__resize-handle')!.hasAttribute('data-marker-resize')).toBe(true);
    expect(q('.marker-callout__editor')).toBeNull();
    expect(q('.marker-callout__meta')).toBeNull();
    const actions = [...document.querySelectorAll('[data-marker-action]')].map((e) => e.className);
    expect(actions).toEqual([
      'marker-callout__time',
      'marker-callout__tone-button',
      'marker-callout__collapse',
      'marker-callout__remove',
    ]);
  });

  it.each([
    [
      'a draft in Play mode',
      { isDraft: true, note: '' },
      'normal',
      'Enter to lock',
      'Type the note, then press Enter to lock it in.',
    ],
    [
      'a draft in QuickNote',
      { isDraft: true, note: '' },
      'quick',
      'Draft',
      'Type the note, then press Enter to lock it in.',
    ],
    [
      'an empty confirmed note',
      { isDraft: false, note: ' \n ' },
      'quick',
      null,
      'Tap the note text to edit. Drag the card to move it.',
    ],
  ] as const)('shows %s with its badge and hint', (_name, extra, clickMode, badge, hint) => {
    const { q, card } = setup({ marker: marker(extra), clickMode });
    expect(q('.marker-callout__badge')?.textContent ?? null).toBe(badge);
    expect(q('.marker-callout__preview')!.textContent).toBe(hint);
    expect(q<HTMLButtonElement>('.marker-callout__collapse')!.disabled).toBe(true);
    expect(card.classList.contains('is-draggable')).toBe(!extra.isDraft);
  });

  it('shows a collapsed note as its label, with "+" and no resize handle', () => {
    const { q, card } = setup({ marker: marker({ note: 'Crowd surfing', isCollapsed: true }) });
    expect(card.classList.contains('is-collapsed')).toBe(true);
    const preview = q('.marker-callout__preview')!;
    expect([preview.className, preview.textContent]).toEqual([
      'marker-callout__preview is-collapsed',
      'Cro...',
    ]);
    const collapse = q('.marker-callout__collapse')!;
    expect([collapse.textContent, collapse.getAttribute('aria-label')]).toEqual([
      '+',
      'Expand note',
    ]);
    expect(q('.marker-callout__resize-handle')).toBeNull();
  });

  it('shows the editor instead of the collapsed view while editing', () => {
    const { q, card } = setup({
      isEditing: true,
      marker: marker({ note: 'Crowd', isCollapsed: true }),
    });
    expect(card.className).toBe('marker-callout marker-callout--right');
    const editor = q<HTMLTextAreaElement>('.marker-callout__editor')!;
    expect(editor.value).toBe('Crowd');
    expect(editor.getAttribute('rows')).toBe('1');
    expect(editor.placeholder).toBe('Type the shot idea, prompt, or storyboard beat...');
    expect(q('.marker-callout__meta')!.textContent).toBe(
      'Enter locks it in. Shift + Enter adds a line.',
    );
    expect(q('.marker-callout__preview')).toBeNull();
    expect(q('.marker-callout__resize-handle')).toBeNull();
  });
  it('draws a card that shows only its edge as its bare frame, whole once selected or edited', () => {
    const { card, q, calls, rerender } = setup({
      edgeOnly: true,
      marker: marker({ tone: 'sky', isCollapsed: true }),
    });
    expect(card.className).toBe('marker-callout marker-callout--right is-collapsed is-draggable');
    expect([card.style.left, card.style.top, card.style.width, card.style.height]).toEqual([
      '148px',
      '262px',
      '176px',
      '100px',
    ]);
    expect(card.style.getPropertyValue('--marker-tone-border')).toBe(
      toneColorsFor('contrast', 'sky').border,
    );
    expect([...card.querySelectorAll('*')].map((e) => e.className)).toEqual([
      'marker-callout__frame',
    ]);
    // A press on the frame selects the card and drags it, as on the body of a whole card.
    pointer(q('.marker-callout__frame')!, 'pointerdown', { x: 500, y: 300 });
    pointer(q('.marker-callout__frame')!, 'pointermove', { x: 520, y: 300 });
    pointer(q('.marker-callout__frame')!, 'pointerup', { x: 520, y: 300 });
    expect(calls).toEqual([['select'], ['drag', { xRatio: 168 / 1200, yRatio: 262 / 800 }]]);
    for (const whole of [{ isSelected: true }, { isSelected: false, isEditing: true }]) {
      rerender(whole);
      expect(q('.marker-callout__time')).not.toBeNull();
    }
  });
});

describe('presses', () => {
  it('consumes every press so the work area never sees it', () => {
    const { card, view } = setup();
    const seen = vi.fn();
    view.container.addEventListener('pointerdown', seen);
    document.addEventListener('pointerdown', seen);
    pointer(card, 'pointerdown');
    pointer(card, 'pointerup');
    expect(seen).not.toHaveBeenCalled();
  });

  it.each([
    ['the body, still within 3 px', '.marker-callout__header', 3, [['select'], ['select']]],
    ['the preview, still within 3 px', '.marker-callout__preview', 3, [['edit']]],
    [
      'the preview, moved 4 px: the card moves as from its body, and no editor opens',
      '.marker-callout__preview',
      4,
      [['select'], ['drag', { xRatio: 148 / 1200, yRatio: 266 / 800 }]],
    ],
    ['the resize handle, not moved', '.marker-callout__resize-handle', 0, [['select'], ['select']]],
  ])('a press and release on %s', (_name, selector, distance, expected) => {
    const { q, calls } = setup();
    const target = q(selector)!;
    pointer(target, 'pointerdown', { x: 500, y: 300 });
    pointer(target, 'pointermove', { x: 500, y: 300 + distance });
    pointer(target, 'pointerup', { x: 500, y: 300 + distance });
    frames.run();
    expect(calls).toEqual(expected);
  });

  it('opens the editor of a draft at the press, even on the resize handle, without a gesture', () => {
    const { q, calls } = setup({ marker: marker({ isDraft: true }) });
    const handle = q('.marker-callout__resize-handle')!;
    const press = pointer(handle, 'pointerdown', { x: 10, y: 10 });
    expect(press.defaultPrevented).toBe(true);
    pointer(handle, 'pointermove', { x: 300, y: 300 });
    pointer(handle, 'pointerup', { x: 300, y: 300 });
    frames.run();
    expect(calls).toEqual([['edit']]);
  });

  it('starts no gesture while editing or on an action button', () => {
    const { q, calls, rerender } = setup();
    pointer(q('.marker-callout__remove')!, 'pointerdown');
    pointer(q('.marker-callout__remove')!, 'pointerup');
    rerender({ isEditing: true });
    calls.length = 0;
    const frame = q('.marker-callout__frame')!;
    pointer(frame, 'pointerdown', { x: 0, y: 0 });
    pointer(frame, 'pointermove', { x: 50, y: 50 });
    pointer(frame, 'pointerup', { x: 50, y: 50 });
    frames.run();
    expect(calls).toEqual([]);
  });

  it('treats a cancel like a release: an unmoved preview press opens the editor', () => {
    const { q, calls } = setup();
    pointer(q('.marker-callout__preview')!, 'pointerdown');
    pointer(q('.marker-callout__preview')!, 'pointercancel');
    expect(calls).toEqual([['edit']]);
  });

  it('ignores moves and releases of other pointers', () => {
    const { card, calls } = setup();
    pointer(card, 'pointerdown', { id: 1, x: 0, y: 0 });
    pointer(card, 'pointermove', { id: 2, x: 100, y: 0 });
    pointer(card, 'pointerup', { id: 2, x: 100, y: 0 });
    frames.run();
    expect(calls).toEqual([['select']]);
    pointer(card, 'pointerup', { id: 1, x: 0, y: 0 });
    expect(calls).toEqual([['select'], ['select']]);
  });
});

describe('moving and resizing', () => {
  it.each([
    ['far left and up', -1000, -1000, 12, 18],
    ['far right and down', 2000, 2000, 1012, 682],
    ['a little', 40, -30, 188, 232],
  ])('keeps a moved 176 × 100 card inside 1200 × 800: %s', (_name, dx, dy, left, top) => {
    const { card, calls } = setup();
    pointer(card, 'pointerdown', { x: 500, y: 300 });
    pointer(card, 'pointermove', { x: 500 + dx, y: 300 + dy });
    pointer(card, 'pointerup', { x: 500 + dx, y: 300 + dy });
    expect(calls).toEqual([['select'], ['drag', { xRatio: left / 1200, yRatio: top / 800 }]]);
  });

  it('reports at most once per frame, the latest position, and the final one at release', () => {
    const { card, calls } = setup();
    pointer(card, 'pointerdown', { x: 0, y: 0 });
    pointer(card, 'pointermove', { x: 10, y: 0 });
    pointer(card, 'pointermove', { x: 20, y: 0 });
    expect(frames.pending).toBe(1);
    frames.run();
    pointer(card, 'pointermove', { x: 30, y: 0 });
    pointer(card, 'pointermove', { x: 40, y: 0 });
    pointer(card, 'pointerup', { x: 40, y: 0 });
    frames.run(); // the frame requested by the last moves finds nothing left to deliver
    const drags = calls.filter(([name]) => name === 'drag');
    expect(drags).toEqual([
      ['drag', { xRatio: 168 / 1200, yRatio: 262 / 800 }],
      ['drag', { xRatio: 188 / 1200, yRatio: 262 / 800 }],
    ]);
  });

  it('resizes from the handle, never below 176 × 104, keeping the position of the press', () => {
    const { q, calls } = setup();
    const handle = q('.marker-callout__resize-handle')!;
    pointer(handle, 'pointerdown', { x: 0, y: 0 });
    pointer(handle, 'pointermove', { x: -50, y: 1 });
    frames.run();
    pointer(handle, 'pointermove', { x: 5000, y: 5000 });
    pointer(handle, 'pointerup', { x: 5000, y: 5000 });
    const position = { xRatio: 148 / 1200, yRatio: 262 / 800 };
    expect(calls).toEqual([
      ['select'],
      ['resize', position, { widthRatio: 176 / 1200, heightRatio: 104 / 800 }],
      [
        'resize',
        position,
        { widthRatio: (1200 - 148 - 12) / 1200, heightRatio: (800 - 262 - 18) / 800 },
      ],
    ]);
  });

  it('reports ratios of 0 while the area has no size', () => {
    const { card, calls } = setup({ workspaceWidth: 0, workspaceHeight: 0 });
    pointer(card, 'pointerdown', { x: 0, y: 0 });
    pointer(card, 'pointermove', { x: 10, y: 10 });
    pointer(card, 'pointerup', { x: 10, y: 10 });
    expect(calls[1]).toEqual(['drag', { xRatio: 0, yRatio: 0 }]);
  });

  it('cancels a requested frame when the card goes away', () => {
    const { card, view, calls } = setup();
    pointer(card, 'pointerdown', { x: 0, y: 0 });
    pointer(card, 'pointermove', { x: 10, y: 0 });
    view.unmount();
    expect(frames.pending).toBe(0);
    expect(calls).toEqual([['select']]);
  });
});

describe('editor and preview keys', () => {
  function editing(note: string) {
    const s = setup({ isEditing: true, marker: marker({ note }) });
    return { ...s, editor: s.q<HTMLTextAreaElement>('.marker-callout__editor')! };
  }

  function key(target: Element, init: KeyboardEventInit): KeyboardEvent {
    const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    target.dispatchEvent(event);
    return event;
  }

  it('focuses the editor with the caret at the end, again after every change', () => {
    const { editor, rerender, calls } = editing('Wide shot');
    expect(document.activeElement).toBe(editor);
    expect([editor.selectionStart, editor.selectionEnd]).toEqual([9, 9]);
    expect(calls).toEqual([['select']]);
    editor.setSelectionRange(2, 2);
    rerender({ marker: marker({ note: 'Wiide shot' }) });
    expect(editor.value).toBe('Wiide shot');
    expect([editor.selectionStart, editor.selectionEnd]).toEqual([10, 10]);
  });

  it('reports every change with the full text and stops editing on blur', () => {
    const { editor, calls } = editing('Wide');
    calls.length = 0;
    editor.value = 'Wide shot';
    editor.dispatchEvent(new Event('input', { bubbles: true }));
    editor.blur();
    expect(calls).toEqual([['change', 'Wide shot'], ['stopEditing']]);
  });

  it.each([
    ['Enter', true, { key: 'Enter' }],
    ['Ctrl+Enter', true, { key: 'Enter', ctrlKey: true }],
    ['Shift+Enter', false, { key: 'Enter', shiftKey: true }],
    ['Enter ending a composition', false, { key: 'Enter', isComposing: true }],
    ['a letter', false, { key: 'a' }],
  ])('%s in the editor confirms: %s', (_name, confirms, init) => {
    const { editor, calls } = editing('Wide');
    calls.length = 0;
    const event = key(editor, init);
    expect(event.defaultPrevented).toBe(confirms);
    expect(calls).toEqual(confirms ? [['confirm']] : []);
  });

  it.each([
    ['Enter', true],
    [' ', true],
    ['a', false],
  ])('%j on the preview opens the editor: %s', (value, opens) => {
    const { q, calls } = setup();
    const event = key(q('.marker-callout__preview')!, { key: value });
    expect(event.defaultPrevented).toBe(opens);
    expect(calls).toEqual(opens ? [['edit']] : []);
  });

  it('selects the note when the preview gains focus', () => {
    const { q, calls } = setup();
    q('.marker-callout__preview')!.focus();
    expect(calls).toEqual([['select']]);
  });
});

describe('buttons and the tone popover', () => {
  const click = (element: Element | null) => {
    act(() => (element as HTMLElement).click());
  };

  it('seeks, deletes and toggles collapse with a select first', () => {
    const { q, calls, rerender } = setup();
    click(q('.marker-callout__time'));
    click(q('.marker-callout__remove'));
    click(q('.marker-callout__collapse'));
    rerender({ marker: marker({ isCollapsed: true }) });
    click(q('.marker-callout__collapse'));
    expect(calls).toEqual([
      ['seek', 10],
      ['delete'],
      ['select'],
      ['collapse', true],
      ['select'],
      ['collapse', false],
    ]);
  });

  it('opens the popover from the tone button and picks a tone from it', () => {
    const { q, calls, rerender } = setup({ marker: marker({ tone: 'mint' }) });
    click(q('.marker-callout__tone-button'));
    expect(q('.marker-callout__tone-popover')).toBeNull(); // shown only while selected
    rerender({ isSelected: true });
    const popover = q('.marker-callout__tone-popover')!;
    expect(popover.getAttribute('aria-label')).toBe('Note colors');
    expect(q('.marker-callout__tone-button')!.getAttribute('aria-expanded')).toBe('true');
    const swatches = [...popover.querySelectorAll<HTMLElement>('.marker-callout__swatch')];
    expect(swatches.map((s) => s.getAttribute('aria-label'))).toEqual([
      'neutral note border',
      'sky note border',
      'mint note border',
      'sun note border',
      'rose note border',
      'violet note border',
      'coral note border',
      'lime note border',
      'ocean note border',
    ]);
    expect(
      swatches
        .filter((s) => s.classList.contains('is-active'))
        .map((s) => s.getAttribute('aria-label')),
    ).toEqual(['mint note border']);
    expect(swatches[1]!.style.getPropertyValue('--marker-swatch-color')).toBe(
      toneColorsFor('contrast', 'sky').swatch,
    );
    calls.length = 0;
    click(swatches[4]!);
    expect(calls).toEqual([['tone', 'rose'], ['select']]);
    expect(q('.marker-callout__tone-popover')).toBeNull();
  });

  it('marks the neutral swatch for a note without a known tone', () => {
    const { q } = setup({ isSelected: true, marker: marker({ tone: 'plaid' as never }) });
    click(q('.marker-callout__tone-button'));
    const active = q('.marker-callout__swatch.is-active')!;
    expect(active.getAttribute('aria-label')).toBe('neutral note border');
  });

  it('closes on a press outside the card, keeps its flag while the card is deselected', () => {
    const { q, rerender, card } = setup({ isSelected: true });
    click(q('.marker-callout__tone-button'));
    pointer(card, 'pointerdown');
    pointer(card, 'pointerup');
    expect(q('.marker-callout__tone-popover')).not.toBeNull();
    rerender({ isSelected: false });
    expect(q('.marker-callout__tone-popover')).toBeNull();
    // While hidden, page presses leave the flag alone.
    pointer(document.body, 'pointerdown');
    rerender({ isSelected: true });
    expect(q('.marker-callout__tone-popover')).not.toBeNull();
    pointer(document.body, 'pointerdown');
    expect(q('.marker-callout__tone-popover')).toBeNull();
  });

  it('closes the popover when the note is collapsed', () => {
    const { q } = setup({ isSelected: true });
    click(q('.marker-callout__tone-button'));
    click(q('.marker-callout__collapse'));
    expect(q('.marker-callout__tone-popover')).toBeNull();
  });
});
