import { describe, expect, it } from 'vitest';
import type { CalloutLayout, CalloutMarker } from './layout';
import { reuseUnchangedLayouts, sameGeometry } from './stableLayouts';

const at = (id: string, x: number): CalloutLayout => ({
  id,
  time: x / 10,
  x,
  dotY: 400,
  bubbleLeft: x + 28,
  bubbleTop: 262,
  bubbleWidth: 176,
  bubbleHeight: 100,
  align: 'right',
  connectorX: x + 10,
  connectorY: 338,
  form: 'card',
  userPlaced: false,
  open: { left: x + 28, top: 262, width: 176, height: 100 },
  opensAbove: false,
});

describe('reusing unchanged layouts', () => {
  const previous = [at('a', 10), at('b', 200), at('c', 400)];

  it('gives back the previous array itself when every layout is unchanged', () => {
    const next = [at('a', 10), at('b', 200), at('c', 400)];
    expect(reuseUnchangedLayouts(previous, next)).toBe(previous);
  });

  it.each([
    ['one layout moved', [at('a', 10), at('b', 210), at('c', 400)], [true, false, true]],
    ['one layout gone', [at('a', 10), at('c', 400)], [true, true]],
    [
      'one layout added',
      [at('a', 10), at('b', 200), at('c', 400), at('d', 600)],
      [true, true, true, false],
    ],
    ['two layouts swapped', [at('b', 200), at('a', 10), at('c', 400)], [true, true, true]],
  ])('gives a new array when %s, keeping the unchanged objects', (_, next, kept) => {
    const result = reuseUnchangedLayouts(previous, next);
    expect(result).not.toBe(previous);
    expect(result).toEqual(next);
    expect(result.map((l) => previous.includes(l))).toEqual(kept);
  });

  it('takes the new layouts as they are when there were none before', () => {
    const next = [at('a', 10)];
    expect(reuseUnchangedLayouts([], next)).toBe(next);
  });
});

describe('the same geometry', () => {
  const cue = (id: string, note: string, extra: Partial<CalloutMarker> = {}): CalloutMarker => ({
    id,
    time: 10,
    note,
    isDraft: false,
    ...extra,
  });
  const long = 'Close on the hands as the drummer counts in, then the whole room';
  const before = [cue('a', 'Wide shot'), cue('b', long)];

  it.each([
    [
      'a keystroke that keeps the card and chip sizes',
      [cue('a', 'Wide shot'), cue('b', `${long}s`)],
      true,
    ],
    ['the same notes', before, true],
    ['a note that grows its card', [cue('a', 'Wide shot'), cue('b', long.repeat(2))], false],
    ['a chip label that changes width', [cue('a', 'Wid'), cue('b', long)], false],
    ['a re-timed cue', [cue('a', 'Wide shot', { time: 11 }), before[1]!], false],
    [
      'a moved card',
      [cue('a', 'Wide shot', { bubblePosition: { xRatio: 0.1, yRatio: 0.1 } }), before[1]!],
      false,
    ],
    ['a collapsed card', [cue('a', 'Wide shot', { isCollapsed: true }), before[1]!], false],
    ['a cue fewer', [before[0]!], false],
  ])('%s', (_name, after, same) => {
    expect(sameGeometry(before, after, 1200, 800)).toBe(same);
  });
});
