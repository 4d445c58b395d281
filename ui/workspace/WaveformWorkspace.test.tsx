import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cue } from '../testing/fixtures';
import { manualFrames, mount, placeAt, pointer } from '../testing/dom';
import { settablePlayheadTime } from '../testing/playheadTime';
import { formatClock } from '../lib/clock';
import { SMALL_BOARD_SHARE } from './revealPace';
import { WaveformWorkspace } from './WaveformWorkspace';
import type { WaveformWorkspaceProps } from './workspaceProps';

/** A size observer whose reports the test sends. */
class FakeResizeObserver {
  static live: FakeResizeObserver[] = [];
  constructor(private readonly callback: ResizeObserverCallback) {}
  element: Element | null = null;
  observe(element: Element) {
    this.element = element;
    FakeResizeObserver.live.push(this);
  }
  disconnect() {
    FakeResizeObserver.live = FakeResizeObserver.live.filter((o) => o !== this);
  }
  unobserve() {}
  report(width: number, height: number) {
    const entry = { target: this.element, contentRect: { width, height } } as ResizeObserverEntry;
    act(() => this.callback([entry], this as unknown as ResizeObserver));
  }
}

type Calls = Array<[string, ...unknown[]]>;

const round = (n: number) => Math.round(n * 1e9) / 1e9;

/**
 * The workspace in an area whose inner box is W × H and whose outer box (1 px border) sits at
 * (100, 50) on screen. Band geometry for H = 800: top 346, height 108.
 */
/** Props of the work area, and the playhead's time (moved, as the store does, without them). */
type SetupProps = Partial<WaveformWorkspaceProps> & { currentTime?: number };

function setup({ currentTime = 0, ...extra }: SetupProps = {}, W = 1200, H = 800) {
  const calls: Calls = [];
  // Fractions come from screen positions; compare them to 9 decimals.
  const record =
    (name: string) =>
    (...args: unknown[]) =>
      calls.push([name, ...args.map((a) => (typeof a === 'number' ? round(a) : a))]);
  const time = settablePlayheadTime(currentTime);
  const props: WaveformWorkspaceProps = {
    clickMode: 'quick',
    playhead: time,
    duration: 100,
    peaks: Array.from({ length: 2400 }, (_, i) => 0.05 + (i % 20) / 20),
    markers: [],
    view: null,
    selectedMarkerId: null,
    editingMarkerId: null,
    theme: 'contrast',
    actions: {
      onWaveformPress: record('press'),
      onWorkspaceBackgroundPress: record('background'),
      onBeginMarkerTimelineScrub: record('begin'),
      onScrubMarkerTimeline: record('scrub'),
      onEndMarkerTimelineScrub: record('end'),
      onSelectMarker: record('select'),
      onEditMarker: record('edit'),
      onStopEditingMarker: record('stopEditing'),
      onConfirmMarker: record('confirm'),
      onDeleteMarker: record('delete'),
      onChangeMarkerNote: record('change'),
      onChangeMarkerTone: record('tone'),
      onToggleMarkerCollapse: record('collapse'),
      onDragMarker: record('drag'),
      onResizeMarker: record('resize'),
      onSeek: record('seek'),
      onAreaWidth: () => undefined,
      onZoomView: record('zoom'),
      onZoomStep: record('zoomStep'),
      onScrollView: record('scroll'),
      onShowAround: record('showAround'),
      onShowWholeSong: record('wholeSong'),
      onClearLyrics: record('clearLyrics'),
      onBarOneAt: record('barOneAt'),
    },
    ...extra,
  };
  const view = mount(<WaveformWorkspace {...props} />);
  const area = view.container.querySelector<HTMLElement>('.workspace')!;
  placeAt(area, 100, 50, W + 2, H + 2);
  const observer = FakeResizeObserver.live.find((o) => o.element === area)!;
  observer.report(W, H);
  const q = (selector: string) => view.container.querySelector<HTMLElement>(selector);
  const all = (selector: string) => [...view.container.querySelectorAll<HTMLElement>(selector)];
  return {
    calls,
    view,
    area,
    q,
    all,
    observer,
    /** The cues drawn on the connectors' canvas. */
    cuesDrawn: () => Number(q('.workspace__connectors')!.getAttribute('data-cues')),
    /** Moves the playhead (the time alone) or draws the area again with changed props. */
    rerender({ currentTime: nextTime, ...next }: SetupProps) {
      if (nextTime !== undefined) act(() => time.set(nextTime));
      if (Object.keys(next).length === 0) return;
      Object.assign(props, next);
      view.update(<WaveformWorkspace {...props} />);
    },
  };
}

let frames: ReturnType<typeof manualFrames>;
beforeEach(() => {
  FakeResizeObserver.live = [];
  vi.stubGlobal('ResizeObserver', FakeResizeObserver);
  frames = manualFrames();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

const num = (element: Element | null | undefined, name: string) =>
  Number(element!.getAttribute(name));

describe('drawing', () => {
  it('draws band, bars, centre line and playhead with their geometry, in order', () => {
    const { q, all } = setup({ currentTime: 25 });
    const svg = q('.workspace__svg')!;
    expect(svg.getAttribute('viewBox')).toBe('0 0 1200 800');
    expect(svg.getAttribute('preserveAspectRatio')).toBe('none');
    expect(svg.getAttribute('aria-hidden')).toBe('true');
    const band = svg.querySelector('rect')!;
    expect(['x', 'y', 'width', 'height', 'rx', 'ry'].map((a) => num(band, a))).toEqual([
      0, 346, 1200, 108, 54, 54,
    ]);
    expect(band.getAttribute('style')).toContain('var(--waveform-fill)');
    const bars = all('.workspace__svg g rect');
    expect(bars).toHaveLength(375);
    expect(num(bars[1], 'width')).toBeCloseTo(2.176, 9);
    expect(num(bars[1], 'rx')).toBeCloseTo(1.6, 9);
    expect(bars[8]!.getAttribute('style')).toContain('var(--waveform-bar)');
    expect(bars[9]!.getAttribute('style')).toContain('var(--waveform-bar-soft)');
    const [centre, ...others] = [...svg.children].filter((e) => e.tagName.toLowerCase() === 'line');
    expect(others).toEqual([]);
    expect(['x1', 'y1', 'x2', 'y2'].map((a) => num(centre, a))).toEqual([0, 400, 1200, 400]);
    expect(centre!.getAttribute('stroke')).toBe('rgba(255,255,255,0.78)');
    // The cues' connectors lie on a canvas over the drawing; the playhead is a layer of its own
    // over them, as wide as its stroke and moved by a transform of its own (no custom property,
    // outside Blink): its line runs at x 300 of the area.
    const connectors = svg.nextElementSibling!;
    expect(connectors.getAttribute('class')).toBe('workspace__connectors');
    const layer = connectors.nextElementSibling as SVGSVGElement & ElementCSSInlineStyle;
    expect(layer.getAttribute('class')).toBe('workspace__playhead');
    expect([num(layer, 'width'), num(layer, 'height')]).toEqual([2, 472]);
    expect(layer.getAttribute('style')).toBe('transform: translateX(299px);');
    const playhead = layer.querySelector('line')!;
    expect(['x1', 'y1', 'x2', 'y2'].map((a) => num(playhead, a))).toEqual([1, 328, 1, 472]);
    expect(playhead.getAttribute('stroke-dasharray')).toBe('3 3');
    expect(playhead.getAttribute('stroke-width')).toBe('2');
    expect(playhead.getAttribute('style')).toContain('var(--playhead)');
    // The chip's box stands at the playhead; the chip in it is shifted half its width to the
    // left, clamped by the room left (300 px) and right (900 px) of the playhead.
    const chip = q('.workspace__playhead-chip')!;
    expect(chip.getAttribute('style')).toBe('top: 300px; transform: translateX(300px);');
    const label = chip.querySelector<HTMLElement>('.workspace__playhead-label')!;
    expect(label.style.transform).toBe('translateX(max(-300px, min(-50%, calc(900px - 100%))))');
    expect(label.getAttribute('aria-label')).toBe('0:25.00');
  });

  it('draws one connector pair and dot per cue on its canvas, the selected dot larger', () => {
    const drawn: string[][] = [];
    const pen = {
      strokeStyle: '',
      fillStyle: '',
      lineWidth: 1,
      lineCap: 'butt',
      setTransform: (...m: number[]) => drawn.push([`T ${m.join(' ')}`]),
      clearRect: () => undefined,
      beginPath: () => undefined,
      moveTo: (x: number, y: number) => drawn.at(-1)!.push(`M ${x} ${y}`),
      lineTo: (x: number, y: number) => drawn.at(-1)!.push(`L ${x} ${y}`),
      arc: (x: number, y: number, r: number) => drawn.at(-1)!.push(`A ${x} ${y} ${r}`),
      stroke: () => drawn.at(-1)!.push('S'),
      fill: () => drawn.at(-1)!.push('F'),
    };
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(
      pen as unknown as CanvasRenderingContext2D,
    );
    const { q, rerender } = setup({ markers: [cue('a', 10), cue('b', 90)] });
    const canvas = q('.workspace__connectors') as HTMLCanvasElement;
    expect([canvas.width, canvas.height, canvas.style.width, canvas.style.height]).toEqual([
      1200,
      800,
      '1200px',
      '800px',
    ]);
    expect(canvas.getAttribute('data-cues')).toBe('2');
    expect([pen.lineWidth, pen.lineCap]).toEqual([1.5, 'round']);
    expect(drawn.at(-1)).toEqual([
      'T 1 0 0 1 0 0',
      // 10 s: dot (120, 400), bend (130, 308), card at left 148, top 232 (clear of the band)
      ...['M 120 400', 'L 130 308', 'S', 'M 130 308', 'L 148 308', 'S', 'A 120 400 4.5', 'F'],
      // 90 s: card left of the dot, the second segment ends at its right edge (876 + 176)
      ...['M 1080 400', 'L 1070 308', 'S', 'M 1070 308', 'L 1052 308', 'S', 'A 1080 400 4.5', 'F'],
    ]);
    // Selecting a cue draws the canvas again, its dot larger.
    rerender({ selectedMarkerId: 'b' });
    expect(drawn.at(-1)!.at(-2)).toBe('A 1080 400 6.5');
  });

  it('draws nothing again when a note changes and no card moves or changes size', () => {
    let redraws = 0;
    const pen = new Proxy(
      {},
      {
        get: (_, name) => (name === 'setTransform' ? () => (redraws += 1) : () => undefined),
        set: () => true,
      },
    );
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(
      pen as CanvasRenderingContext2D,
    );
    // A note long enough for the widest automatic card: one more letter keeps its size.
    const long = 'x'.repeat(60);
    const { rerender, all } = setup({ markers: [cue('a', 10, { note: long }), cue('b', 90)] });
    const before = redraws;
    rerender({ markers: [cue('a', 10, { note: `${long}y` }), cue('b', 90)] });
    expect(redraws).toBe(before);
    expect(all('.marker-callout__preview')[0]!.textContent).toBe(`${long}y`);
    // A shorter note makes a narrower card: drawn again.
    rerender({ markers: [cue('a', 10, { note: 'short' }), cue('b', 90)] });
    expect(redraws).toBeGreaterThan(before);
  });

  it('shows the hint and footer texts of the mode and the song', () => {
    const { q, rerender } = setup({ duration: 125.5 });
    expect([...q('.workspace__hint')!.children].map((e) => e.textContent)).toEqual([
      'QuickNote: tap once to plant a cue note and start typing.',
      'Keys',
      'Hold Space and tap the waveform to jump there. Drag any cue point to preview and move its time.',
    ]);
    rerender({ clickMode: 'normal' });
    expect(q('.workspace__hint span')!.textContent).toBe(
      'Play mode: plant a timestamp, type the note, then press Enter to lock it in.',
    );
    const footer = [...q('.workspace__footer')!.children].map((e) => e.textContent);
    expect(footer).toEqual([
      '0:00',
      'Tap Space to play or pause. Hold Space and tap the waveform to jump there. Drag a cue point to scrub a 3-second preview and stop on release.',
      '2:05.50',
    ]);
    expect(q('.workspace__footer-hint')).not.toBeNull();
  });

  it('draws no cues before the first measurement, and follows later sizes', () => {
    const { all, observer } = setup({ markers: [cue('a', 10)] }, 0, 0);
    expect(all('.marker-anchor')).toHaveLength(0);
    expect(all('.marker-callout')).toHaveLength(0);
    expect(all('.workspace__svg g rect')).toHaveLength(180);
    observer.report(500, 300);
    expect(all('.workspace__svg g rect')).toHaveLength(180);
    expect(all('.marker-anchor')).toHaveLength(1);
    expect(all('.marker-callout')).toHaveLength(1);
  });

  it('places anchors on the dots with their labels and states', () => {
    const { all } = setup({
      markers: [cue('a', 10), cue('b', 61.5)],
      selectedMarkerId: 'a',
    });
    const anchors = all('.marker-anchor');
    expect(anchors.map((a) => a.getAttribute('aria-label'))).toEqual([
      'Move cue near 0:10.00',
      'Move cue near 1:01.50',
    ]);
    expect(anchors.map((a) => a.className)).toEqual(['marker-anchor is-selected', 'marker-anchor']);
    expect([anchors[1]!.style.left, anchors[1]!.style.top]).toEqual(['738px', '400px']);
  });

  it('redraws only the playhead while the song plays', async () => {
    const tones = await import('../style/tones');
    const spy = vi.spyOn(tones, 'toneColorsFor');
    const markers = Array.from({ length: 20 }, (_, i) => cue(`m${i}`, i * 4));
    const { rerender, all, q } = setup({ markers });
    const bars = all('.workspace__svg g rect');
    const cardsBefore = all('.marker-callout');
    spy.mockClear();
    // Any change to the drawing, its bars, connectors or dots, is seen here.
    const changes: MutationRecord[] = [];
    const watcher = new MutationObserver((records) => changes.push(...records));
    for (const selector of ['.workspace__svg', '.workspace__hint', '.workspace__footer'])
      watcher.observe(q(selector)!, {
        subtree: true,
        attributes: true,
        childList: true,
        characterData: true,
      });
    rerender({ currentTime: 12 });
    rerender({ currentTime: 12.5 });
    expect(watcher.takeRecords().concat(changes)).toEqual([]);
    watcher.disconnect();
    expect(q('.workspace__playhead')!.style.transform).toBe('translateX(149px)');
    // The playhead stands on whole pixels: a frame that moves it less than one changes neither
    // the line nor the chip's place, only the chip's clock.
    const layers = new MutationObserver(() => undefined);
    for (const selector of ['.workspace__playhead', '.workspace__playhead-chip'])
      layers.observe(q(selector)!, { attributes: true });
    layers.observe(q('.workspace__playhead-label')!, { attributeFilter: ['style'] });
    rerender({ currentTime: 12.46875 });
    expect(layers.takeRecords()).toEqual([]);
    layers.disconnect();
    expect(q('.workspace__playhead-label')!.getAttribute('aria-label')).toBe('0:12.46');
    rerender({ currentTime: 12.5 });
    expect(q('.workspace__playhead-label')!.getAttribute('aria-label')).toBe('0:12.50');
    // toneColorsFor runs once per card render, so no card rendered again.
    expect(spy).not.toHaveBeenCalled();
    expect(all('.workspace__svg g rect')).toEqual(bars);
    expect(all('.marker-callout')).toEqual(cardsBefore);
    // A change that concerns one card renders that card alone.
    rerender({ selectedMarkerId: 'm3' });
    expect(spy).toHaveBeenCalledTimes(1);
    spy.mockRestore();
  });
});

describe('band presses', () => {
  // The outer box's top is at 50 on screen, so band y 346..454 is screen y 396..504.
  it.each([
    ['on the band top edge', 396, true],
    ['on the band bottom edge', 504, true],
    ['1 px above the band', 395, false],
    ['1 px below the band', 505, false],
  ])('a press %s plants: %s', (_name, y, plants) => {
    const { area, calls } = setup();
    const press = pointer(area, 'pointerdown', { x: 100 + 301, y });
    expect(press.defaultPrevented).toBe(true);
    expect(calls).toEqual(plants ? [['press', round(301 / 1202)]] : []);
  });

  it('acts on a secondary-button press like a primary one', () => {
    const { area, calls } = setup();
    pointer(area, 'pointerdown', { x: 100, y: 450, button: 2 });
    expect(calls).toEqual([['press', 0]]);
  });

  it.each([
    ['selected', { selectedMarkerId: 'a' }],
    ['being edited', { editingMarkerId: 'a' }],
  ])('with a note %s, any press is a background press', (_name, extra) => {
    const { area, calls } = setup({ markers: [cue('a', 10)], ...extra });
    calls.length = 0; // the open editor took focus and selected its note
    pointer(area, 'pointerdown', { x: 500, y: 450 });
    pointer(area, 'pointerdown', { x: 500, y: 60 });
    expect(calls).toEqual([['background'], ['background']]);
  });

  it('ignores band presses while the duration is unknown', () => {
    const { area, calls } = setup({ duration: 0 });
    pointer(area, 'pointerdown', { x: 500, y: 450 });
    expect(calls).toEqual([]);
  });

  it('passes no press on a card or an anchor to the band', () => {
    const { q, calls } = setup({ markers: [cue('a', 10)] });
    pointer(q('.marker-callout')!, 'pointerdown', { x: 300, y: 450 });
    pointer(q('.marker-callout')!, 'pointerup', { x: 300, y: 450 });
    pointer(q('.marker-anchor')!, 'pointerdown', { x: 220, y: 450 });
    expect(calls.map(([name]) => name)).toEqual(['select', 'select', 'begin']);
  });
});

describe('cue-dot drags', () => {
  // Area 1200 px wide at screen x 100 (outer width 1202), song of 100 s: 12 px per second.
  const screenX = (fraction: number) => 100 + fraction * 1202;

  function dragSetup(markers = [cue('a', 10), cue('b', 50)]) {
    const s = setup({ markers });
    const anchor = (id: string) => s.all('.marker-anchor')[markers.findIndex((m) => m.id === id)]!;
    return { ...s, anchor };
  }

  it('begins at the press, coalesces scrubs per frame and ends with the release position', () => {
    const { anchor, calls } = dragSetup();
    const a = anchor('a');
    const press = pointer(a, 'pointerdown', { x: screenX(0.1) });
    expect(press.defaultPrevented).toBe(true);
    pointer(a, 'pointermove', { x: screenX(0.2) });
    pointer(a, 'pointermove', { x: screenX(0.25) });
    frames.run();
    pointer(a, 'pointermove', { x: screenX(0.3) });
    pointer(a, 'pointerup', { x: screenX(0.3) });
    frames.run();
    expect(calls).toEqual([
      ['begin', 'a', 0.1],
      ['scrub', 'a', 0.25],
      ['scrub', 'a', 0.3],
      ['end', 'a', 0.3],
    ]);
  });

  it('blocks moves within 18 px of another dot, withdrawing the unreported position', () => {
    const { anchor, area, calls } = dragSetup();
    const a = anchor('a');
    pointer(a, 'pointerdown', { x: screenX(0.1) });
    pointer(a, 'pointermove', { x: screenX(0.4) });
    // 17.9 px from b's dot at 600 px: blocked; the pending 0.4 is dropped.
    pointer(a, 'pointermove', { x: screenX((600 - 17.9) / 1200) });
    expect(area.classList.contains('is-scrub-blocked')).toBe(true);
    expect(a.classList.contains('is-blocked')).toBe(true);
    frames.run();
    expect(calls).toEqual([['begin', 'a', 0.1]]);
    // Exactly 18 px away is free again.
    pointer(a, 'pointermove', { x: screenX(618 / 1200) });
    expect(area.classList.contains('is-scrub-blocked')).toBe(false);
    expect(a.classList.contains('is-blocked')).toBe(false);
    frames.run();
    expect(calls.at(-1)).toEqual(['scrub', 'a', round(618 / 1200)]);
  });

  it('ends a release inside the blocked zone at the cue time it has now', () => {
    const { anchor, calls, area } = dragSetup();
    const a = anchor('a');
    pointer(a, 'pointerdown', { x: screenX(0.1) });
    pointer(a, 'pointermove', { x: screenX(0.3) });
    pointer(a, 'pointerup', { x: screenX(0.5) });
    expect(calls).toEqual([
      ['begin', 'a', 0.1],
      ['scrub', 'a', 0.3],
      ['end', 'a', 0.1], // the view's inputs still hold a at 10 s
    ]);
    expect(area.classList.contains('is-scrub-blocked')).toBe(false);
    frames.run();
    expect(calls).toHaveLength(3);
  });

  it('treats a cancel like a release and clamps positions beyond the area', () => {
    const { anchor, calls } = dragSetup();
    const b = anchor('b');
    pointer(b, 'pointerdown', { x: screenX(0.5) });
    pointer(b, 'pointermove', { x: 5000 });
    pointer(b, 'pointercancel', { x: -50 });
    expect(calls).toEqual([
      ['begin', 'b', 0.5],
      ['scrub', 'b', 1],
      ['end', 'b', 0],
    ]);
  });

  it('makes no blocking test at the press of two close cues, then blocks until 18 px away', () => {
    const { anchor, calls, area } = dragSetup([cue('a', 10), cue('b', 11)]);
    const b = anchor('b');
    pointer(b, 'pointerdown', { x: screenX(0.11) });
    expect(calls).toEqual([['begin', 'b', 0.11]]);
    pointer(b, 'pointermove', { x: screenX(0.112) });
    expect(area.classList.contains('is-scrub-blocked')).toBe(true);
    pointer(b, 'pointermove', { x: screenX(138 / 1200) });
    frames.run();
    expect(calls.at(-1)).toEqual(['scrub', 'b', round(138 / 1200)]);
  });

  it('ignores other pointers, and a new press replaces the drag without ending it', () => {
    const { anchor, calls } = dragSetup();
    const a = anchor('a');
    const b = anchor('b');
    pointer(a, 'pointerdown', { id: 1, x: screenX(0.1) });
    pointer(a, 'pointermove', { id: 2, x: screenX(0.2) });
    pointer(a, 'pointermove', { id: 1, x: screenX(0.3) });
    pointer(b, 'pointerdown', { id: 2, x: screenX(0.5) });
    pointer(a, 'pointerup', { id: 1, x: screenX(0.3) });
    pointer(b, 'pointerup', { id: 2, x: screenX(0.7) });
    frames.run();
    expect(calls).toEqual([
      ['begin', 'a', 0.1],
      ['begin', 'b', 0.5],
      ['end', 'b', 0.7],
    ]);
  });

  it('cancels a requested frame when the work area goes away', () => {
    const { anchor, view, calls } = dragSetup();
    pointer(anchor('a'), 'pointerdown', { x: screenX(0.1) });
    pointer(anchor('a'), 'pointermove', { x: screenX(0.2) });
    view.unmount();
    expect(frames.pending).toBe(0);
    expect(calls).toEqual([['begin', 'a', 0.1]]);
  });
});

describe('cards', () => {
  it('binds each card to its note and passes the area size', () => {
    const { all, calls } = setup({
      markers: [cue('a', 10), cue('b', 30)],
      editingMarkerId: 'b',
      selectedMarkerId: 'b',
    });
    const cards = all('.marker-callout');
    expect(cards.map((c) => c.className)).toEqual([
      'marker-callout marker-callout--right is-draggable',
      'marker-callout marker-callout--right is-selected is-raised',
    ]);
    calls.length = 0;
    act(() => cards[0]!.querySelector<HTMLElement>('.marker-callout__time')!.click());
    act(() => cards[0]!.querySelector<HTMLElement>('.marker-callout__remove')!.click());
    pointer(cards[0]!, 'pointerdown', { x: 0, y: 0 });
    pointer(cards[0]!, 'pointermove', { x: -1000, y: 0 });
    pointer(cards[0]!, 'pointerup', { x: -1000, y: 0 });
    expect(calls).toEqual([
      ['seek', 10],
      ['delete', 'a'],
      ['select', 'a'],
      ['drag', 'a', { xRatio: 12 / 1200, yRatio: 232 / 800 }],
    ]);
  });

  it('keeps a card with its note when the notes are re-sorted', () => {
    const { all, rerender } = setup({ markers: [cue('a', 10), cue('b', 50)] });
    const cardA = all('.marker-callout')[0];
    rerender({ markers: [cue('b', 50), cue('a', 80)] });
    const cards = all('.marker-callout');
    expect(cards[1]).toBe(cardA);
    expect(cards[1]!.querySelector('.marker-callout__time')!.textContent).toBe('1:20.00');
  });

  it('shows the notes that find no room for a card as chips, which open whole when selected', () => {
    // Seven notes at one time: five cards fill the room above and below the band around their
    // dot; the last two become chips on their connectors.
    const markers = [...'abcdefg'].map((id) => cue(id, 10, { note: `${id} shot` }));
    const { all, rerender, cuesDrawn } = setup({ markers });
    const shown = () =>
      all('.marker-callout').map((card) =>
        card.classList.contains('is-chip')
          ? `chip ${card.textContent}`
          : (card.querySelector('textarea')?.value ??
            card.querySelector('.marker-callout__preview')!.textContent),
      );
    expect(shown()).toEqual([
      'a shot',
      'b shot',
      'c shot',
      'd shot',
      'e shot',
      'chip f s...',
      'chip g s...',
    ]);
    expect(cuesDrawn()).toBe(7);
    // Selected, a chip opens its full card above everything else, clear of the band.
    rerender({ selectedMarkerId: 'f' });
    expect(shown()[5]).toBe('f shot');
    const opened = all('.marker-callout')[5]!;
    expect(opened.classList.contains('is-raised')).toBe(true);
    const top = parseFloat(opened.style.top);
    expect(top + parseFloat(opened.style.height) <= 346 || top >= 454).toBe(true);
    // Edited, the same; the other chip stays a chip.
    rerender({ selectedMarkerId: null, editingMarkerId: 'g' });
    expect(shown().slice(5)).toEqual(['chip f s...', 'g shot']);
  });

  it('opens the card of a note shown by its dot alone while a mouse pointer rests on the dot', () => {
    // 120 notes at one time: the room around their dot holds some as cards and chips.
    // Notes of one length: the earliest keep the room, the last shows by its dot (on top).
    const markers = Array.from({ length: 120 }, (_, i) => cue(`n${i}`, 10, { note: 'shot' }));
    const { all } = setup({ markers });
    const shown = all('.marker-callout').length;
    expect(shown).toBeLessThan(120);
    const dot = all('.marker-anchor').at(-1)!;
    act(() => {
      dot.dispatchEvent(new PointerEvent('pointerenter', { pointerType: 'mouse' }));
    });
    expect(all('.marker-callout')).toHaveLength(shown + 1);
    expect(all('.marker-callout.is-raised')).toHaveLength(1);
    act(() => {
      dot.dispatchEvent(new PointerEvent('pointerleave', { pointerType: 'mouse' }));
    });
    expect(all('.marker-callout')).toHaveLength(shown);
  });

  it('opens a chip whole while a mouse pointer rests on it', () => {
    const markers = [...'abcdefg'].map((id) => cue(id, 10, { note: `${id} shot` }));
    const { all } = setup({ markers });
    const chip = all('.marker-callout.is-chip')[0]!;
    act(() => {
      chip.dispatchEvent(new PointerEvent('pointerenter', { pointerType: 'mouse' }));
    });
    const opened = all('.marker-callout')[5]!;
    expect(opened.classList.contains('is-chip')).toBe(false);
    expect(opened.classList.contains('is-raised')).toBe(true);
    act(() => {
      opened.dispatchEvent(new PointerEvent('pointerleave', { pointerType: 'mouse' }));
    });
    expect(all('.marker-callout')[5]!.classList.contains('is-chip')).toBe(true);
  });
});

describe('a board of many notes', () => {
  /** The times of the cards drawn whole (those that show only their edge have none). */
  const ids = (elements: HTMLElement[]) =>
    elements.flatMap((card) => card.querySelector('.marker-callout__time')?.textContent ?? []);
  // Three shares of a board of a thousand-odd notes: two whole ones and a part; a cue every
  // 0.2 s, all within the song.
  const SHARE = SMALL_BOARD_SHARE;
  const COUNT = 2 * SHARE + 100;
  const many = () =>
    Array.from({ length: COUNT }, (_, i) => cue(`m${String(i).padStart(4, '0')}`, i / 5));
  /** A time after every cue of `many`. */
  const LATE = COUNT / 5;
  const duration = LATE + 10;
  const seconds = (clock: string) => {
    const [minutes, rest] = clock.split(':');
    return Number(minutes) * 60 + Number(rest);
  };
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  });
  afterEach(() => {
    vi.useRealTimers();
  });
  /** The tasks queued by the frame just run (they run after the page has drawn it). */
  const afterFrame = () =>
    act(() => {
      vi.runOnlyPendingTimers();
    });

  it('shows a share of cues per drawn frame from the top of the stack, the selected and edited cards at once', () => {
    const markers = many();
    const { all, rerender, cuesDrawn } = setup({
      markers,
      duration,
      selectedMarkerId: 'm0010',
      editingMarkerId: `m${COUNT - 1}`,
    });
    // The connectors of the cues shown; the cards and dots wholly covered in the pile are left
    // out of the document (the next test), so the shares are counted by their connectors.
    const counts = cuesDrawn;
    const cardTimes = () => ids(all('.marker-callout'));
    expect(counts()).toBe(SHARE);
    // The top of the stack comes first (the last share in time order), and the selected card
    // lower down is there at once, with the edited one.
    expect(all('.marker-callout.is-selected')).toHaveLength(1);
    expect(all('.marker-callout__editor')).toHaveLength(1);
    const firstShare = cardTimes();
    const lowestOfShare = (COUNT - SHARE) / 5;
    expect(firstShare.slice(1).every((time) => seconds(time) >= lowestOfShare)).toBe(true);
    // A render before the frame (the click mode changing, say) keeps the share shown.
    rerender({ clickMode: 'normal' });
    expect(counts()).toBe(SHARE);
    // The frame that shows a share draws it alone: the next comes after it.
    frames.run();
    expect(counts()).toBe(SHARE);
    afterFrame();
    expect(counts()).toBe(2 * SHARE);
    frames.run();
    afterFrame();
    expect(counts()).toBe(COUNT);
    expect(frames.pending).toBe(0);
    expect(vi.getTimerCount()).toBe(0);
    // What shows of each share stays: the cards below are added under it.
    expect(cardTimes()).toEqual(expect.arrayContaining(firstShare));
    // Stacked in time order, as if they had all come at once.
    expect(cardTimes()).toEqual([...cardTimes()].sort());
  });

  it('shows a note added to a full board at once, and stops revealing when unmounted', () => {
    const markers = many();
    const { all, rerender, view, cuesDrawn } = setup({ markers, duration });
    while (frames.pending > 0) {
      frames.run();
      afterFrame();
    }
    rerender({ markers: [...markers, cue('late', LATE)] });
    expect(cuesDrawn()).toBe(COUNT + 1);
    expect(all('.marker-anchor').at(-1)!.getAttribute('aria-label')).toContain(formatClock(LATE));
    expect(frames.pending).toBe(0);

    rerender({ markers: [] });
    rerender({ markers });
    expect(cuesDrawn()).toBe(SHARE);
    view.unmount();
    expect(frames.pending).toBe(0);
  });

  it('draws each share of connectors under the ones shown, as one drawing of all would stack them', () => {
    // The canvas as a stack of marks: "over" puts a mark on top, "destination-over" beneath all.
    let stack: string[] = [];
    let path = '';
    let clears = 0;
    const pen = {
      strokeStyle: '',
      fillStyle: '',
      lineWidth: 1,
      lineCap: 'butt',
      globalCompositeOperation: 'source-over',
      setTransform: () => undefined,
      clearRect: () => {
        clears += 1;
        stack = [];
      },
      beginPath: () => (path = ''),
      moveTo: (x: number, y: number) => (path += `M ${x} ${y} `),
      lineTo: (x: number, y: number) => (path += `L ${x} ${y} `),
      arc: (x: number, y: number, r: number) => (path += `A ${x} ${y} ${r} `),
      stroke: () => mark(`S ${path}`),
      fill: () => mark(`F ${path}`),
    };
    const mark = (drawn: string) => {
      if (pen.globalCompositeOperation === 'destination-over') stack.unshift(drawn);
      else stack.push(drawn);
    };
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(
      pen as unknown as CanvasRenderingContext2D,
    );
    const markers = many();
    const { rerender, cuesDrawn } = setup({ markers, duration });
    while (frames.pending > 0) {
      frames.run();
      afterFrame();
    }
    expect(cuesDrawn()).toBe(COUNT);
    expect(clears).toBe(1);
    const revealed = [...stack];
    // A note after all the others is drawn over them, still without clearing.
    rerender({ markers: [...markers, cue('late', LATE)] });
    expect(clears).toBe(1);
    const grown = [...stack];
    // Drawn afresh (a new selection), all at once: the same stack.
    rerender({ markers: [...markers, cue('late', LATE)], selectedMarkerId: 'nothing' });
    expect(clears).toBe(2);
    expect(grown).toEqual(stack);
    expect(revealed).toEqual(stack.slice(0, -3));
  });

  it('drops the rest when unmounted between the frame and the task after it', () => {
    const { view } = setup({ markers: many(), duration });
    frames.run();
    expect(vi.getTimerCount()).toBe(1);
    view.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
