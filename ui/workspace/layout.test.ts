import { describe, expect, it } from 'vitest';
import { bandGeometry } from './geometry';
import {
  type CalloutLayoutInput,
  type CalloutMarker,
  cardSize,
  compactLabel,
  layoutCallouts,
} from './layout';
import { LaneSpans, laneMetrics, laneOrder, lanePlaces } from './lanes';

function note(id: string, time: number, extra: Partial<CalloutMarker> = {}): CalloutMarker {
  return { id, time, note: 'shot1', isDraft: false, ...extra };
}

/** A work area of W × H with the band placed as the workspace places it. */
function area(width: number, height: number, duration: number, markers: CalloutMarker[]) {
  const band = bandGeometry(height);
  const input: CalloutLayoutInput = {
    width,
    height,
    bandTop: band.bandTop,
    bandHeight: band.bandHeight,
    duration,
    markers,
  };
  return layoutCallouts(input);
}

function only(width: number, height: number, duration: number, marker: CalloutMarker) {
  return area(width, height, duration, [marker])[0]!;
}

/** The lane places of automatically placed notes, before the board is cleared of overlaps. */
function lanePlacesOf(width: number, height: number, duration: number, markers: CalloutMarker[]) {
  const band = bandGeometry(height);
  const sorted = [...markers].sort((a, b) => a.time - b.time);
  const cards = sorted.map((m) => ({
    x: (m.time / duration) * width,
    ...cardSize(m, width, height),
  }));
  return lanePlaces(cards, {
    width,
    height,
    bandTop: band.bandTop,
    bandHeight: band.bandHeight,
  }).map((place, i) => ({ ...place, ...cards[i]!, id: sorted[i]!.id }));
}

describe('lanes', () => {
  it.each([
    // height, band top, band height, lanes above/below, pitch above/below, order
    [800, 346, 108, 3, 2, 104, 104, ['above 0', 'below 0', 'above 1', 'below 1', 'above 2']],
    [600, 252, 96, 2, 1, 104, 104, ['above 0', 'below 0', 'above 1']],
    [700, 296, 108, 3, 2, 278 / 3, 104, ['above 0', 'below 0', 'above 1', 'below 1', 'above 2']],
  ])(
    'a %i px high area: band top %i, height %i, %i lanes above, %i below',
    (height, top, bandHeight, above, below, pitchAbove, pitchBelow, order) => {
      const band = bandGeometry(height);
      expect([band.bandTop, band.bandHeight]).toEqual([top, bandHeight]);
      const lanes = laneMetrics(height, band.bandTop, band.bandHeight);
      expect(lanes.lanesAbove).toBe(above);
      expect(lanes.lanesBelow).toBe(below);
      expect(lanes.pitchAbove).toBeCloseTo(pitchAbove, 10);
      expect(lanes.pitchBelow).toBeCloseTo(pitchBelow, 10);
      expect(laneOrder(above, below).map((l) => `${l.side} ${l.index}`)).toEqual(order);
    },
  );

  it('places the worked notes of a 1200 × 800 area with a 100 s song in lanes', () => {
    const places = lanePlacesOf(1200, 800, 100, [
      note('a', 10),
      note('b', 12),
      note('c', 30),
      note('d', 90),
    ]);
    expect(places.map((p) => [p.x, p.left, p.top, p.width, p.height])).toEqual([
      [120, 148, 262, 176, 100], // lane above 0
      [144, 172, 478, 176, 100], // lane below 0
      [360, 388, 262, 176, 100], // beside the first
      [1080, 876, 262, 176, 100], // left of its dot
    ]);
  });

  it('fills lanes in order and falls back to lane above 0 when all are taken', () => {
    const tops = lanePlacesOf(
      1200,
      800,
      100,
      ['a', 'b', 'c', 'd', 'e', 'f'].map((id) => note(id, 10)),
    ).map((l) => l.top);
    // above 0, below 0, above 1, below 1, above 2, then above 0 again
    expect(tops).toEqual([262, 478, 158, 582, 54, 262]);
  });

  it('lifts a card of a lane below over the band when the area is too low for it', () => {
    const [l] = lanePlacesOf(1200, 300, 100, [note('a', 10, { note: 'x'.repeat(200) })]);
    // lane above 0 of a 300 px area: max(18, 120 − 84) = 36
    expect(l!.top).toBe(36);
    const [, second] = lanePlacesOf(1200, 300, 100, [note('a', 10), note('b', 10)]);
    // lane below 0: min(300 − 100 − 18, 120 + 68 + 24) = 182
    expect(second!.top).toBe(182);
  });

  it.each([
    // earlier card's dot, later card's dot, lane of the later card
    ['20 px to the left: overlapping', 810, 846, 478],
    ['20.5 px to the left: fits', 810, 845.5, 262],
    ['20 px to the right: overlapping', 100, 296, 478],
    ['20.5 px to the right: fits', 100, 296.5, 262],
  ])('two spans %s', (_name, first, second, top) => {
    const [a, b] = lanePlacesOf(1200, 800, 1200, [note('a', first), note('b', second)]);
    expect(a!.top).toBe(262);
    expect(b!.top).toBe(top);
  });
});

describe('automatic placement', () => {
  it.each([
    ['at 0.7 W: right of the dot', 70, 868, 'right'],
    ['just past 0.7 W: left of the dot', 70.01, 1200 * 0.7001 - 204, 'left'],
    ['at the very start: right', 0, 28, 'right'],
    ['at the very end: left, clamped inside', 100, 996, 'left'],
  ])('%s', (_name, time, left, align) => {
    const l = only(1200, 800, 100, note('a', time));
    expect(l.bubbleLeft).toBeCloseTo(left, 9);
    expect(l.align).toBe(align);
  });

  it('keeps a card of a narrow area at the left margin', () => {
    const l = only(100, 800, 100, note('a', 50));
    expect(l.bubbleLeft).toBe(12);
  });

  it('orders by time and keeps the input order of equal times', () => {
    const layouts = area(1200, 800, 100, [note('late', 50), note('b', 20), note('a', 20)]);
    expect(layouts.map((l) => l.id)).toEqual(['b', 'a', 'late']);
  });

  it.each([
    ['a zero width', 0, 800, 100, [note('a', 1)]],
    ['a zero height', 1200, 0, 100, [note('a', 1)]],
    ['no notes', 1200, 800, 100, []],
    ['a zero duration', 1200, 800, 0, [note('a', 1)]],
  ])('is empty for %s', (_name, width, height, duration, markers) => {
    expect(area(width, height, duration, markers)).toEqual([]);
  });
});

describe('card sizes', () => {
  const size = (extra: Partial<CalloutMarker>, height = 800) => {
    const s = cardSize(note('a', 10, extra), 1200, height);
    return [s.width, s.height];
  };

  it.each([
    [0, 176, 100],
    [6, 176, 100],
    [7, 152 + 3.6 * 7, 100],
    [46, 152 + 3.6 * 46, 100],
    [47, 320, 100],
    [68, 320, 100],
    [69, 320, 118],
    [102, 320, 118],
    [103, 320, 136],
    [136, 320, 136],
    [137, 320, 154],
    [2000, 320, 154],
  ])('a note of %i characters is %d × %d', (length, width, height) => {
    const [w, h] = size({ note: `  ${'n'.repeat(length)}\n ` });
    expect(w).toBeCloseTo(width, 9);
    expect(h).toBe(height);
  });

  it('adds 16 to the height of a draft', () => {
    expect(size({ isDraft: true })).toEqual([176, 116]);
    expect(size({ isDraft: true, note: 'n'.repeat(137) })).toEqual([320, 170]);
  });

  it.each([
    ['three lines', 'Chorus hits:\n  slow-mo crowd\ncut to black', {}, 100 + 2 * 18],
    ['CR LF, CR and U+2028 breaks', 'a\r\nb\rc\u2028d', {}, 100 + 3 * 18],
    ['a draft of two lines', 'a\nb', { isDraft: true }, 116 + 18],
    ['a long note of two lines', `${'n'.repeat(137)}\nb`, {}, 154 + 18],
    ['breaks only at the ends (trimmed away)', '\n\nshot\n\n', {}, 100],
    ['blank lines inside count', 'a\n\n\nb', {}, 100 + 3 * 18],
  ])('a note of %s grows by a line per break', (_name, text, extra, height) => {
    expect(size({ note: text, ...extra })[1]).toBe(height);
  });

  it('grows no further than the area allows (H − 36), and a stored size still wins', () => {
    const lines = Array.from({ length: 60 }, (_, i) => `line ${i}`).join('\n');
    expect(size({ note: lines })[1]).toBe(764);
    // In an area too low for the length's own size (154 > H − 36), no line is added.
    expect(size({ note: lines }, 120)[1]).toBe(154);
    const stored = { bubbleSize: { widthRatio: 0.25, heightRatio: 0.25 } };
    expect(size({ ...stored, note: 'a\nb\nc' })).toEqual([300, 200]);
    expect(size({ isCollapsed: true, note: 'a\nb\nc' })).toEqual([124, 68]);
  });

  it('counts characters beyond U+FFFF as two units', () => {
    // 35 astral characters are 70 units: three rows.
    expect(size({ note: '😀'.repeat(35) })).toEqual([320, 118]);
  });

  it.each([
    ['empty: "Cue"', '', 96],
    ['3 units', 'abc', 96],
    ['4 units', 'abcd', 100],
    ['an astral pair of 4 units', '😀😀', 100],
    ['cut to 3 characters and "..."', 'abcdefgh', 124],
    ['astral cut label of 9 units', '😀😀😀😀😀', 156],
  ])('a collapsed note, %s, is %d wide and 68 high', (_name, text, width) => {
    expect(size({ note: text, isCollapsed: true })).toEqual([width, 68]);
  });

  it('uses the stored size, clamped, and ignores it while collapsed', () => {
    const stored = { bubbleSize: { widthRatio: 0.25, heightRatio: 0.25 } };
    expect(size(stored)).toEqual([300, 200]);
    expect(size({ ...stored, isCollapsed: true })).toEqual([124, 68]);
    expect(size({ ...stored, isCollapsed: false })).toEqual([300, 200]);
    expect(size({ bubbleSize: { widthRatio: 0.01, heightRatio: 0.01 } })).toEqual([176, 104]);
    expect(size({ bubbleSize: { widthRatio: 2, heightRatio: 2 } })).toEqual([1176, 764]);
  });
});

describe('stored positions and connector bends', () => {
  it('places the stored-position draft of the worked example', () => {
    const l = only(
      1200,
      800,
      100,
      note('a', 50, { isDraft: true, bubblePosition: { xRatio: 0.5, yRatio: 0.01 } }),
    );
    expect([l.bubbleLeft, l.bubbleTop, l.bubbleWidth, l.bubbleHeight]).toEqual([600, 18, 176, 116]);
    expect([l.align, l.connectorX, l.connectorY]).toEqual(['right', 582, 110]);
  });

  it.each([
    ['near the bottom right', 0.99, 0.99, 1012, 682],
    ['off the top left', -0.5, -0.5, 12, 18],
  ])('clamps a stored position %s to the margins', (_name, xRatio, yRatio, left, top) => {
    const l = only(1200, 800, 100, note('a', 10, { bubblePosition: { xRatio, yRatio } }));
    expect([l.bubbleLeft, l.bubbleTop]).toEqual([left, top]);
  });

  it.each([
    // card top → bend y, with the dot at 400 (band 346 to 454) and cards 100 high
    ['the dot below the card', 200, 276],
    ['the dot below the card, near the band', 226, 302],
    ['the dot above the card', 478, 502],
    ['the dot far above the card', 600, 624],
  ])('bends 24 px inside the card edge nearest the dot: %s', (_name, top, bendY) => {
    const l = only(
      1200,
      800,
      100,
      note('a', 10, { bubblePosition: { xRatio: 0.5, yRatio: top / 800 } }),
    );
    expect(l.bubbleTop).toBeCloseTo(top, 9);
    expect(l.connectorY).toBeCloseTo(bendY, 9);
  });

  it('bends on the far side of a card placed left of its dot', () => {
    const l = only(1200, 800, 100, note('a', 50, { bubblePosition: { xRatio: 0.1, yRatio: 0.1 } }));
    expect(l.align).toBe('left');
    expect(l.connectorX).toBe(120 + 176 + 18);
  });
});

describe('compactLabel', () => {
  it.each([
    ['', 'Cue'],
    [' \n\t\u00a0\u2028 ', 'Cue'],
    ['abcd', 'abcd'],
    ['  a \n\n b  ', 'a b'],
    ['abcde', 'abc...'],
    [' a\n\nb  c ', 'a b...'],
    ['😀😀😀😀', '😀😀😀😀'],
    ['😀😀😀😀😀', '😀😀😀...'],
    ['a😀bc😀d', 'a😀b...'],
  ])('%j → %j', (text, label) => {
    expect(compactLabel(text)).toBe(label);
  });
});

describe('lane search on crowded boards', () => {
  /** The lane test as a plain scan: a card fits when it keeps 20 px clear of every span. */
  const fitsEverySpan = (spans: { start: number; end: number }[], left: number, right: number) =>
    spans.every((span) => right < span.start - 20 || left > span.end + 20);

  /** A repeatable pseudo-random source, so a failing board can be replayed. */
  function randomSource(seed: number) {
    let state = seed;
    return () => {
      state = (state * 1103515245 + 12345) % 2147483648;
      return state / 2147483648;
    };
  }

  it.each([1, 2, 3, 4, 5, 6])(
    'chooses the lane a scan over every span would choose (board %i)',
    (seed) => {
      const random = randomSource(seed);
      const width = [300, 1200, 2560][seed % 3]!;
      const height = [300, 800, 1440][seed % 3]!;
      const duration = 60 + random() * 600;
      const count = 50 + Math.floor(random() * 900);
      const markers = Array.from({ length: count }, (_, i) => {
        // Clusters of equal and near-equal times, exact 20 px gaps, long, collapsed, stored.
        const roll = random();
        const time =
          roll < 0.2 ? Math.floor(random() * 10) * (duration / 10) : random() * duration * 1.05;
        return note(`n${i}`, time, {
          note: 'x'.repeat(Math.floor(random() * 180)),
          isDraft: random() < 0.1,
          ...(random() < 0.15 ? { isCollapsed: true } : {}),
          ...(random() < 0.1 ? { bubblePosition: { xRatio: random(), yRatio: random() } } : {}),
          ...(random() < 0.1
            ? { bubbleSize: { widthRatio: random(), heightRatio: random() } }
            : {}),
        });
      });
      const band = bandGeometry(height);
      const automatic = markers.filter((m) => !m.bubblePosition);
      const layouts = lanePlacesOf(width, height, duration, automatic).map((p) => ({
        id: p.id,
        bubbleLeft: p.left,
        bubbleTop: p.top,
        bubbleWidth: p.width,
        bubbleHeight: p.height,
      }));
      const metrics = laneMetrics(height, band.bandTop, band.bandHeight);
      const lanes = laneOrder(metrics.lanesAbove, metrics.lanesBelow).map((lane) => ({
        ...lane,
        plain: [] as { start: number; end: number }[],
      }));
      const byId = new Map(markers.map((m) => [m.id, m]));
      let crowded = 0;
      for (const layout of layouts) {
        if (byId.get(layout.id)!.bubblePosition) continue;
        const left = layout.bubbleLeft;
        const right = left + layout.bubbleWidth;
        const fit = lanes.find((l) => fitsEverySpan(l.plain, left, right));
        if (fit === undefined) crowded += 1;
        const lane = fit ?? lanes[0]!;
        lane.plain.push({ start: left, end: right });
        const top =
          lane.side === 'above'
            ? Math.max(18, band.bandTop - 84 - lane.index * metrics.pitchAbove)
            : Math.min(
                height - layout.bubbleHeight - 18,
                band.bandTop + band.bandHeight + 24 + lane.index * metrics.pitchBelow,
              );
        expect(layout.bubbleTop, layout.id).toBe(top);
      }
      // The boards are crowded enough that many cards fall back to the first lane.
      expect(crowded).toBeGreaterThan(0);
    },
  );

  it('answers like the scan for spans 20 px apart, overlapping and far apart', () => {
    const random = randomSource(99);
    const spans = new LaneSpans();
    const plain: { start: number; end: number }[] = [];
    for (let i = 0; i < 3000; i += 1) {
      const left = Math.round(random() * 4000) / 2;
      const right = left + [96, 176, 320, 2000][Math.floor(random() * 4)]!;
      // Probe at exactly 20 px and 20.5 px from an existing span too.
      const near = plain[Math.floor(random() * plain.length)];
      const probes: [number, number][] = [[left, right]];
      if (near) probes.push([near.end + 20, near.end + 120], [near.end + 20.5, near.end + 120]);
      for (const [l, r] of probes) expect(spans.fits(l, r)).toBe(fitsEverySpan(plain, l, r));
      if (random() < 0.7) {
        spans.add(left, right);
        plain.push({ start: left, end: right });
      }
    }
  });
});
