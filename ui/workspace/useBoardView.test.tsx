import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { mount } from '../testing/dom';
import type { TimeView } from './timeView';
import { BOARD_SETTLE_MS, useBoardView, type BoardView } from './useBoardView';

let seen: BoardView[] = [];
function Probe(props: { view: TimeView }) {
  seen.push(useBoardView(props.view, 1000));
  return null;
}

beforeEach(() => {
  seen = [];
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance'] });
});
afterEach(() => {
  vi.useRealTimers();
});

describe('the span the board is laid out for', () => {
  const at = (start: number, span = 20): TimeView => ({ start, span });

  it('follows a single change at once, holds still through a scroll, and follows once it stops', () => {
    const first = at(0);
    const view = mount(<Probe view={first} />);
    expect(seen.at(-1)).toEqual({ laidOut: first, shift: 0, zooming: false });
    vi.advanceTimersByTime(1000);
    // A single change (a click in the overview): laid out for it at once.
    const clicked = at(50);
    view.update(<Probe view={clicked} />);
    expect(seen.at(-1)!.laidOut).toBe(clicked);
    // A scroll: each step soon after the one before moves the board across by the travel.
    vi.advanceTimersByTime(16);
    view.update(<Probe view={at(51)} />);
    expect(seen.at(-1)).toEqual({ laidOut: clicked, shift: -50, zooming: false });
    vi.advanceTimersByTime(16);
    const last = at(52);
    view.update(<Probe view={last} />);
    expect(seen.at(-1)).toEqual({ laidOut: clicked, shift: -100, zooming: false });
    // Still for a moment: laid out for the span on screen.
    act(() => {
      vi.advanceTimersByTime(BOARD_SETTLE_MS);
    });
    expect(seen.at(-1)).toEqual({ laidOut: last, shift: 0, zooming: false });
    view.unmount();
  });

  it('dims the board while a zoom is under way', () => {
    const first = at(0);
    const view = mount(<Probe view={first} />);
    vi.advanceTimersByTime(1000);
    const one = at(0, 10);
    view.update(<Probe view={one} />);
    vi.advanceTimersByTime(16);
    view.update(<Probe view={at(0, 5)} />);
    expect(seen.at(-1)).toEqual({ laidOut: one, shift: 0, zooming: true });
    act(() => {
      vi.advanceTimersByTime(BOARD_SETTLE_MS);
    });
    expect(seen.at(-1)!.zooming).toBe(false);
    view.unmount();
  });
});
