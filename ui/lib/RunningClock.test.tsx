import { render } from 'preact';
import { act } from 'preact/test-utils';
import { expect, it } from 'vitest';
import { formatClock } from './clock';
import { RunningClock } from './RunningClock';

/**
 * What a reader sees: each reel's digit (the tenth of its reel that shows, named by the reel's
 * class) and the glyphs between.
 */
function shown(root: HTMLElement): string {
  return [...root.children]
    .map((glyph) => {
      if (!glyph.classList.contains('running-clock__digit')) return glyph.textContent;
      const reel = glyph.querySelector('.running-clock__reel')!;
      const turns = [...reel.classList].filter((name) => /^is-\d$/.test(name));
      return turns.length === 1 ? turns[0]!.slice(3) : `?${turns.join(',')}?`;
    })
    .join('');
}

/** No element of the clock has an inline style: WebKit keeps memory for every new inline value. */
const inlineStyles = (root: HTMLElement): number => root.querySelectorAll('[style]').length;

it('shows the clock as reels turned to its digits, the same reels as the time goes on', () => {
  const root = document.createElement('div');
  act(() => render(<RunningClock text={formatClock(9.7)} />, root));
  expect(shown(root)).toBe('0:09.70');
  expect([...root.children].every((glyph) => glyph.getAttribute('aria-hidden') === 'true')).toBe(
    true,
  );
  const reel = root.querySelector('.running-clock__reel')!;
  expect(reel.textContent!.split('\n')).toEqual(['0', '1', '2', '3', '4', '5', '6', '7', '8', '9']);
  const hundredths = root.lastElementChild;
  // The minutes gain a digit on the left; the seconds' and hundredths' reels stay the same
  // elements, so only their turn changes.
  act(() => render(<RunningClock text={formatClock(609.75)} />, root));
  expect(shown(root)).toBe('10:09.75');
  expect(root.lastElementChild).toBe(hundredths);
  expect(inlineStyles(root)).toBe(0);
  act(() => render(<RunningClock text={formatClock(Number.NaN)} />, root));
  expect(shown(root)).toBe('0:00.00');
});
