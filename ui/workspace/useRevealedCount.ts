import { useEffect, useRef, useState } from 'preact/hooks';
import { cardsToShow } from './revealPace';

/**
 * How many of `total` cards to show now. When many more are due than were shown, the first share
 * is shown at once and all of them from the next animation frame on; renders in between keep the
 * first share.
 */
export function useRevealedCount(total: number): number {
  const shown = useRef(0);
  const waiting = useRef(false);
  const frameCame = useRef(false);
  const [, rerender] = useState(0);
  let count: number;
  if (frameCame.current) count = total;
  else if (waiting.current) count = Math.min(shown.current, total);
  else count = cardsToShow(shown.current, total);
  frameCame.current = false;
  waiting.current = count < total;
  shown.current = count;
  useEffect(() => {
    if (count >= total) return undefined;
    const frame = requestAnimationFrame(() => {
      frameCame.current = true;
      rerender((n) => n + 1);
    });
    return () => cancelAnimationFrame(frame);
  }, [count, total]);
  return count;
}
