import { describe, expect, it } from 'vitest';
import { boxesShowing, type RoundedBox } from './uncoveredBoxes';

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
    expect(boxesShowing(boxes, ratio)).toEqual(expected);
  });

  /**
   * The same rule worked out the long way: row by row, the box's span less the span of every box
   * drawn above it, one at a time.
   */
  function drawnTheLongWay(boxes: RoundedBox[], ratio: number): boolean[] {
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
    const drawn = new Array<boolean>(boxes.length).fill(false);
    for (let i = boxes.length - 1; i >= 0; i -= 1) {
      for (let y = 0.5; y < 200 && !drawn[i]; y += 1) {
        const own = spanOf(boxes[i]!, y);
        if (own === null) continue;
        let parts = [own];
        for (let j = i + 1; j < boxes.length; j += 1) {
          const over = drawn[j] ? spanOf(boxes[j]!, y) : null;
          if (over === null) continue;
          parts = parts.flatMap(([a, b]): [number, number][] =>
            [
              [a, Math.min(b, over[0])] as [number, number],
              [Math.max(a, over[1]), b] as [number, number],
            ].filter(([c, d]) => d > c),
          );
        }
        drawn[i] = parts.some(([a, b]) => b - a >= 0.5);
      }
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
      const boxes = Array.from({ length: 30 }, () =>
        box(random() * 30, random() * 30, 2 + random() * 24, 2 + random() * 24, random() * 10),
      );
      // A pile, as a full board makes: many boxes a fraction of a pixel apart.
      if (round % 2 === 0) {
        for (let i = 0; i < 30; i += 1) boxes.push(box(5 + i * 0.26, 20, 20, 12, 6));
      }
      expect(boxesShowing(boxes, ratio)).toEqual(drawnTheLongWay(boxes, ratio));
    }
  });
});
