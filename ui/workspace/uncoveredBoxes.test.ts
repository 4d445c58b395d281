import { describe, expect, it } from 'vitest';
import {
  boxesShowing,
  ShowingFromTop,
  type Insets,
  type RoundedBox,
  type Showing,
} from './uncoveredBoxes';

const box = (left: number, top: number, width: number, height: number, radius = 0): RoundedBox => ({
  left,
  top,
  width,
  height,
  radius,
});

describe('boxes that show a pixel', () => {
  it.each<[string, RoundedBox[], number, boolean[]]>([
    ['the same box twice', [box(10, 10, 40, 20, 6), box(10, 10, 40, 20, 6)], 1, [false, true]],
    ['a box 0.26 px to the right', [box(10, 10, 40, 20), box(10.26, 10, 40, 20)], 1, [false, true]],
    ['a box 0.6 px to the right', [box(10, 10, 40, 20), box(10.6, 10, 40, 20)], 1, [true, true]],
    [
      '0.3 px on a screen of 2 pixels per px',
      [box(10, 10, 40, 20), box(10.3, 10, 40, 20)],
      2,
      [true, true],
    ],
    [
      'square corners over round ones',
      [box(10, 10, 40, 20, 8), box(10, 10, 40, 20)],
      1,
      [false, true],
    ],
    [
      'round corners over square ones',
      [box(10, 10, 40, 20), box(10, 10, 40, 20, 8)],
      1,
      [true, true],
    ],
    [
      'two boxes meeting over a third',
      [box(10, 10, 40, 20), box(10, 10, 20, 20), box(30, 10, 20, 20)],
      1,
      [false, true, true],
    ],
    [
      'two boxes 0.4 px apart over a third',
      [box(10, 10, 40, 20), box(10, 10, 20, 20), box(30.4, 10, 20, 20)],
      1,
      [false, true, true],
    ],
    [
      'two boxes 0.6 px apart over a third',
      [box(10, 10, 40, 20), box(10, 10, 20, 20), box(30.6, 10, 20, 20)],
      1,
      [true, true, true],
    ],
    ['a box under half a pixel wide', [box(10.2, 10, 0.4, 20)], 1, [false]],
    [
      'a box overlapping part of another',
      [box(10, 10, 40, 20), box(20, 15, 40, 20)],
      1,
      [true, true],
    ],
    ['a small box over a large one', [box(10, 10, 40, 20), box(12, 12, 10, 10)], 1, [true, true]],
  ])('%s', (_, boxes, ratio, expected) => {
    expect(boxesShowing(boxes, ratio).map((shows) => shows !== 'hidden')).toEqual(expected);
  });

  const INSIDE: Insets = { left: 12, top: 9, right: 6, bottom: 6 };
  const framed = (b: RoundedBox): RoundedBox => ({ ...b, inside: INSIDE });
  it.each<[string, RoundedBox[], number, Showing]>([
    ['a box over all but 5 px of the left edge', [box(5, 0, 100, 60, 10)], 1, 'edge'],
    ['a box over all but 20 px, past the inside', [box(20, 0, 100, 60, 10)], 1, 'whole'],
    [
      'two boxes over all but 5 px of the left edge and a 0.4 px gap inside',
      [box(5, 0, 45, 60, 0), box(50.4, 0, 50, 60, 0)],
      1,
      'edge',
    ],
    [
      'the same on a screen of 2 pixels per px',
      [box(5, 0, 45, 60, 0), box(50.4, 0, 50, 60, 0)],
      2,
      'whole',
    ],
    ['a box over all but the bottom 4 px', [box(0, 0, 100, 56, 0)], 1, 'edge'],
    ['a box over all but the bottom 8 px', [box(0, 0, 100, 52, 0)], 1, 'whole'],
    ['the same box over it', [box(0, 0, 100, 60, 10)], 1, 'hidden'],
  ])('with an inside: %s', (_, over, ratio, expected) => {
    const boxes = [framed(box(0, 0, 100, 60, 10)), ...over];
    expect(boxesShowing(boxes, ratio)[0]).toBe(expected);
  });

  /**
   * The same rule worked out the long way: row by row, the box's span less the span of every box
   * drawn above it, one at a time; then whether a part left lies within the box's inside.
   */
  function drawnTheLongWay(boxes: RoundedBox[], ratio: number): Showing[] {
    const spanOf = (b: RoundedBox, y: number): [number, number] | null => {
      const [left, top, width, height] = [
        b.left * ratio,
        b.top * ratio,
        b.width * ratio,
        b.height * ratio,
      ];
      const r = Math.min(b.radius * ratio, width / 2, height / 2);
      if (y < top || y >= top + height) return null;
      const dy = y - Math.min(Math.max(y, top + r), top + height - r);
      const half = Math.sqrt(r * r - dy * dy);
      return [left + r - half, left + width - r + half];
    };
    const drawn = new Array<Showing>(boxes.length).fill('hidden');
    for (let i = boxes.length - 1; i >= 0; i -= 1) {
      const b = boxes[i]!;
      let shows = false;
      let insideShows = b.inside === undefined;
      for (let y = 0.5; y < 200; y += 1) {
        const own = spanOf(b, y);
        if (own === null) continue;
        let parts = [own];
        for (let j = i + 1; j < boxes.length; j += 1) {
          const over = drawn[j] !== 'hidden' ? spanOf(boxes[j]!, y) : null;
          if (over === null) continue;
          parts = parts.flatMap(([a, c]): [number, number][] =>
            [
              [a, Math.min(c, over[0])] as [number, number],
              [Math.max(a, over[1]), c] as [number, number],
            ].filter(([d, e]) => e > d),
          );
        }
        shows ||= parts.some(([a, c]) => c - a >= 0.5);
        const { inside } = b;
        if (
          inside !== undefined &&
          y >= (b.top + inside.top) * ratio &&
          y < (b.top + b.height - inside.bottom) * ratio
        ) {
          const [from, to] = [
            (b.left + inside.left) * ratio,
            (b.left + b.width - inside.right) * ratio,
          ];
          insideShows ||= parts.some(([a, c]) => Math.min(c, to) - Math.max(a, from) >= 0.5);
        }
      }
      drawn[i] = !shows ? 'hidden' : insideShows ? 'whole' : 'edge';
    }
    return drawn;
  }

  it('agrees with the rule worked out the long way, in random boxes and piles', () => {
    let seed = 7;
    const random = () => {
      seed = (seed * 16807) % 2147483647;
      return seed / 2147483647;
    };
    for (let round = 0; round < 40; round += 1) {
      const ratio = [1, 1.5, 2][round % 3]!;
      const boxes = Array.from({ length: 30 }, (_, i) => {
        const b = box(
          random() * 30,
          random() * 30,
          2 + random() * 24,
          2 + random() * 24,
          random() * 10,
        );
        // Every other box has an inside, at most a third of its size in from each side.
        if (i % 2 === 1) {
          const inset = (size: number) => (random() * size) / 3;
          b.inside = {
            left: inset(b.width),
            top: inset(b.height),
            right: inset(b.width),
            bottom: inset(b.height),
          };
        }
        return b;
      });
      // A pile, as a full board makes: many boxes a fraction of a pixel apart, with an inside.
      if (round % 2 === 0) {
        for (let i = 0; i < 30; i += 1) boxes.push(framed(box(5 + i * 0.26, 20, 20, 12, 6)));
      }
      const expected = drawnTheLongWay(boxes, ratio);
      expect(boxesShowing(boxes, ratio)).toEqual(expected);
      // Worked out a share at a time from the top, as a board being revealed does: each share's
      // boxes are final as soon as it is settled, the rest not yet looked at.
      const fromTop = new ShowingFromTop(boxes, ratio);
      for (let lowest = boxes.length - 7; lowest > -7; lowest -= 7) {
        const settled = Math.max(0, lowest);
        expect(fromTop.downTo(lowest).slice(settled)).toEqual(expected.slice(settled));
      }
    }
  });
});
