import { useEffect, useRef, useState } from 'preact/hooks';
import { afterFrameDrawn } from '../lib/afterFrameDrawn';
import { cardsToShow } from './revealPace';

/**
 * How many of `total` cards to show now. When many more are due than were shown, the first share
 * is shown at once and all of them once a frame has been drawn with it; renders in between keep
 * the first share. The rest wait for a drawn frame, not for the next animation frame: the page's
 * effects may run before the frame that shows the first share (they do when that frame is late),
 * and the rest rendered at the start of that very frame would be drawn in it, with the first
 * share never on screen alone.
 */
export function useRevealedCount(total: number): number {
  const shown = useRef(0);
  const waiting = useRef(false);
  const frameDrawn = useRef(false);
  const [, rerender] = useState(0);
  let count: number;
  if (frameDrawn.current) count = total;
  else if (waiting.current) count = Math.min(shown.current, total);
  else count = cardsToShow(shown.current, total);
  frameDrawn.current = false;
  waiting.current = count < total;
  shown.current = count;
  useEffect(() => {
    if (count >= total) return undefined;
    return afterFrameDrawn(() => {
      frameDrawn.current = true;
      rerender((n) => n + 1);
    });
  }, [count, total]);
  return count;
}
