import { describe, expect, it } from 'vitest';
import { boxesOverlap, type Box } from './boxField';
import { bandGeometry } from './geometry';
import {
  CHIP_HEIGHT,
  type CalloutLayout,
  type CalloutLayoutInput,
  type CalloutMarker,
  layoutCallouts,
} from './layout';

function note(id: string, time: number, extra: Partial<CalloutMarker> = {}): CalloutMarker {
  return { id, time, note: 'shot1', isDraft: false, ...extra };
}

function input(
  width: number,
  height: number,
  duration: number,
  markers: readonly CalloutMarker[],
  extra: Partial<CalloutLayoutInput> = {},
): CalloutLayoutInput {
  const band = bandGeometry(height);
  return {
    width,
    height,
    bandTop: band.bandTop,
    bandHeight: band.bandHeight,
    duration,
    markers,
    ...extra,
  };
}

const boxOf = (l: CalloutLayout): Box => ({
  left: l.bubbleLeft,
  top: l.bubbleTop,
  width: l.bubbleWidth,
  height: l.bubbleHeight,
});

/** Every rule a laid-out board keeps; an empty list when it keeps them all. */
function faults(layouts: readonly CalloutLayout[], board: CalloutLayoutInput): string[] {
  const found: string[] = [];
  const band: Box = { left: -1e9, top: board.bandTop, width: 2e9, height: board.bandHeight };
  const shown = layouts.filter((l) => l.form !== 'dot');
  for (const l of shown) {
    const box = boxOf(l);
    if (boxesOverlap(box, band)) found.push(`${l.id} lies on the band`);
    if (box.top < 18 - 1e-9 || box.top + box.height > board.height - 18 + 1e-9) {
      found.push(`${l.id} leaves the area's margins`);
    }
    if (l.form === 'chip' && l.bubbleHeight !== CHIP_HEIGHT) found.push(`${l.id} is no chip`);
    if (boxesOverlap(l.open, band) && l.open.height <= board.bandTop - 18) {
      found.push(`${l.id} opens on the band`);
    }
  }
  // Sorted by left edge, each box meets only those starting before it ends.
  const sorted = [...shown].sort((a, b) => a.bubbleLeft - b.bubbleLeft);
  for (let i = 0; i < sorted.length; i += 1) {
    const a = sorted[i]!;
    for (let j = i + 1; j < sorted.length; j += 1) {
      const b = sorted[j]!;
      if (b.bubbleLeft >= a.bubbleLeft + a.bubbleWidth) break;
      if (boxesOverlap(boxOf(a), boxOf(b))) found.push(`${a.id} overlaps ${b.id}`);
    }
  }
  return found;
}

function randomSource(seed: number) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

/** A director's board: irregular taps with clusters, notes of one to three lines. */
function board(seed: number, count: number, duration: number, options = { stored: 0 }) {
  const random = randomSource(seed);
  const words = ['Wide', 'crowd', 'slow-mo', 'singer', 'close-up', 'neon', 'cut', 'drop', 'pan'];
  const markers: CalloutMarker[] = [];
  let time = random() * 4;
  for (let i = 0; i < count; i += 1) {
    time += random() < 0.25 ? random() * 0.8 : random() * ((2 * duration) / count);
    const lines = 1 + Math.floor(random() * 3);
    const text = Array.from({ length: lines }, () =>
      Array.from(
        { length: 1 + Math.floor(random() * 6) },
        () => words[Math.floor(random() * 9)],
      ).join(' '),
    ).join('\n');
    const roll = random();
    markers.push(
      note(`n${i}`, time % duration, {
        note: text,
        isDraft: random() < 0.05,
        ...(roll < 0.1 ? { isCollapsed: true } : {}),
        ...(random() < options.stored
          ? { bubblePosition: { xRatio: random(), yRatio: random() } }
          : {}),
        ...(random() < options.stored
          ? { bubbleSize: { widthRatio: random() * 0.3, heightRatio: random() * 0.3 } }
          : {}),
      }),
    );
  }
  return markers;
}

describe('a board without overlaps', () => {
  it('keeps lane places that overlap nothing and lifts the cards above the band clear of it', () => {
    const layouts = layoutCallouts(
      input(1200, 800, 100, [note('a', 10), note('b', 12), note('c', 30), note('d', 90)]),
    );
    // The band runs from 346 to 454; a lane above 0 card (top 262) would reach 16 px into it.
    expect(layouts.map((l) => [l.form, l.bubbleLeft, l.bubbleTop])).toEqual([
      ['card', 148, 232],
      ['card', 172, 478], // lane below 0, exactly as the lanes put it
      ['card', 388, 232],
      ['card', 876, 232],
    ]);
    expect(layouts.map((l) => [l.align, l.connectorX, l.connectorY])).toEqual([
      ['right', 130, 308],
      ['right', 154, 502],
      ['right', 370, 308],
      ['left', 1070, 308],
    ]);
  });

  // Work areas of the app's window sizes, from the minimum up, and narrower and lower ones.
  const areas: [number, number][] = [
    [1146, 470],
    [1246, 520],
    [1566, 760],
    [1886, 880],
    [2526, 1240],
    [700, 320],
  ];
  const cases = areas.flatMap(([w, h]) =>
    [1, 25, 60, 120, 400].map((count) => [w, h, count] as const),
  );
  it.each(cases)('a %i × %i area with %i notes has no overlap', (width, height, count) => {
    for (const stored of [0, 0.15]) {
      const board0 = input(width, height, 240, board(width + count, count, 240, { stored }));
      const layouts = layoutCallouts(board0);
      expect(faults(layouts, board0)).toEqual([]);
      expect(layouts).toHaveLength(count);
    }
  });

  it('gives the first notes of a crowded stretch full cards, then chips, then dots', () => {
    const markers = Array.from({ length: 80 }, (_, i) => note(`n${i}`, 100 + i * 0.5));
    const layouts = layoutCallouts(input(1200, 800, 240, markers));
    const forms = layouts.map((l) => l.form);
    expect(forms[0]).toBe('card');
    expect(forms).toContain('chip');
    expect(forms.at(-1)).toBe('dot');
    // Full cards keep their lane size; a chip has the collapsed card's width.
    expect(layouts[0]!.bubbleWidth).toBe(176);
    const chip = layouts.find((l) => l.form === 'chip')!;
    expect([chip.bubbleWidth, chip.bubbleHeight]).toEqual([124, CHIP_HEIGHT]);
    // A chip opens its full card from its own edge outwards, clear of the band.
    expect(chip.open.width).toBe(176);
    expect(chip.open.height).toBe(100);
    if (chip.opensAbove) expect(chip.open.top + 100).toBe(chip.bubbleTop + CHIP_HEIGHT);
    else expect(chip.open.top).toBe(chip.bubbleTop);
    // Over the chip: the pointer that rests on a chip rests on its opened card.
    expect(chip.open.left).toBe(chip.bubbleLeft);
    // A dot draws no connector: it bends at the dot itself.
    const dot = layouts.at(-1)!;
    expect([dot.connectorX, dot.connectorY, dot.bubbleWidth]).toEqual([dot.x, dot.dotY, 0]);
  });
});

describe('cards the user moved', () => {
  it('keeps a dragged card where it lies; the layout works around it', () => {
    // Where the lanes put the card at 10 s (lifted clear of the band): 148, 232.
    const dragged = note('moved', 50, {
      bubblePosition: { xRatio: 148 / 1200, yRatio: 232 / 800 },
    });
    const [auto, moved] = layoutCallouts(input(1200, 800, 100, [note('auto', 10), dragged]));
    expect(moved!.bubbleLeft).toBe(148);
    expect(moved!.bubbleTop).toBeCloseTo(232, 9);
    expect(boxesOverlap(boxOf(auto!), boxOf(moved!))).toBe(false);
    // Below the band instead, 14 px under it.
    expect(auto!.bubbleTop).toBe(468);
  });

  it.each([
    ['nearer below', 0.45, 468],
    ['nearer above', 0.42, 232],
  ])('moves a card dropped on the band to the clear place %s', (_name, yRatio, top) => {
    const [l] = layoutCallouts(
      input(1200, 800, 100, [note('a', 50, { bubblePosition: { xRatio: 0.5, yRatio } })]),
    );
    expect(l!.bubbleTop).toBe(top);
  });
});

describe('a card that moved', () => {
  const W = 1566;
  const H = 760;
  const markers = board(7, 60, 240);
  const first = layoutCallouts(input(W, H, 240, markers));
  const again = (next: CalloutMarker[]) =>
    layoutCallouts(
      input(W, H, 240, next, { previous: { width: W, height: H, span: 240, layouts: first } }),
    );
  const placeOf = (layouts: CalloutLayout[]) =>
    new Map(layouts.map((l) => [l.id, [l.form, l.bubbleLeft, l.bubbleTop].join(' ')]));

  it('stays after an edit that keeps its size, a deletion or an import of other notes', () => {
    const before = placeOf(first);
    const edited = markers.map((m, i) => (i === 20 ? { ...m, note: m.note.toUpperCase() } : m));
    expect(placeOf(again(edited))).toEqual(before);
    const deleted = placeOf(again(markers.filter((_, i) => i !== 30)));
    for (const [id, place] of deleted) {
      if (!before.get(id)!.startsWith('dot')) expect(place, id).toBe(before.get(id));
    }
    const imported = [...markers, ...board(99, 10, 240).map((m) => ({ ...m, id: `new-${m.id}` }))];
    const after = placeOf(again(imported));
    for (const [id, place] of before) {
      if (!place.startsWith('dot')) expect(after.get(id), id).toBe(place);
    }
  });

  it('moves only the cards the edited one now covers', () => {
    const grown = markers.map((m, i) =>
      i === 10 ? { ...m, note: `${m.note}\n${'a longer second line '.repeat(4)}` } : m,
    );
    const layouts = again(grown);
    expect(faults(layouts, input(W, H, 240, grown))).toEqual([]);
    // Cues that showed only their dot may take the room it left; of the cards and chips shown
    // before, at most a couple make way.
    const moved = layouts.filter((l) => {
      const old = first.find((o) => o.id === l.id)!;
      if (old.form === 'dot' || l.id === 'n10') return false;
      return old.bubbleLeft !== l.bubbleLeft || old.bubbleTop !== l.bubbleTop;
    });
    expect(moved.length).toBeLessThan(3);
  });
});

describe('the visible span', () => {
  it('lays out only the cues in view, across the whole width', () => {
    const markers = [note('before', 5), note('in', 12), note('after', 30)];
    const layouts = layoutCallouts(
      input(1000, 800, 60, markers, { view: { start: 10, span: 10 } }),
    );
    expect(layouts.map((l) => [l.id, l.x])).toEqual([['in', 200]]);
  });
});

describe('who stays full when room is short', () => {
  // A crowded stretch: 40 notes half a second apart.
  const markers = Array.from({ length: 40 }, (_, i) =>
    note(`n${i}`, 100 + i * 0.5, { note: i === 5 ? 'a much longer note than the others' : 'shot' }),
  );
  const forms = (priority?: CalloutLayoutInput['priority']) =>
    new Map(
      layoutCallouts(input(1200, 800, 240, markers, { priority })).map((l) => [l.id, l.form]),
    );

  it('is the selected note, then the notes nearest the playhead', () => {
    const byTime = forms();
    expect(byTime.get('n0')).toBe('card');
    expect(byTime.get('n39')).not.toBe('card');
    const nearEnd = forms({ selectedId: 'n20', focusTime: 120 });
    expect(nearEnd.get('n20')).toBe('card');
    expect(nearEnd.get('n39')).toBe('card');
    expect(nearEnd.get('n0')).not.toBe('card');
  });

  it('then the longest notes, among those as near', () => {
    // Room for four cards at one time (two rows, either side of the dot): five notes there.
    const five = [...'abcd'].map((id) => note(id, 50));
    five.push(note('e', 50, { note: 'the longest of them all' }));
    const formsOf = (priority?: CalloutLayoutInput['priority']) =>
      layoutCallouts(input(1200, 420, 100, five, { priority })).map((l) => l.form);
    expect(formsOf()).toEqual(['card', 'card', 'card', 'card', 'chip']);
    expect(formsOf({ selectedId: null, focusTime: 0 })).toEqual([
      'card',
      'card',
      'card',
      'chip',
      'card',
    ]);
  });
});

describe('a card being dragged', () => {
  it('keeps its place over a card the user moved before, which makes way', () => {
    const spot = { bubblePosition: { xRatio: 0.5, yRatio: 0.1 } };
    const markers = [note('earlier', 10, spot), note('dragged', 20, spot)];
    const [earlier, dragged] = layoutCallouts(
      input(1200, 800, 100, markers, { priority: { selectedId: 'dragged', focusTime: 0 } }),
    );
    expect([dragged!.bubbleLeft, dragged!.bubbleTop]).toEqual([600, 80]);
    expect(boxesOverlap(boxOf(earlier!), boxOf(dragged!))).toBe(false);
  });
});

describe('a span of thousands of notes', () => {
  it('lays out the first ranked, shows the rest by their dot, and keeps the rule', () => {
    const markers = board(3, 5000, 240);
    const board0 = input(2526, 1240, 240, markers, {
      priority: { selectedId: 'n4000', focusTime: 200 },
    });
    const layouts = layoutCallouts(board0);
    expect(layouts).toHaveLength(5000);
    expect(faults(layouts, board0)).toEqual([]);
    const forms = new Map(layouts.map((l) => [l.id, l.form]));
    expect(forms.get('n4000')).toBe('card');
    expect([...forms.values()].filter((f) => f !== 'dot').length).toBeGreaterThan(50);
  });
});
