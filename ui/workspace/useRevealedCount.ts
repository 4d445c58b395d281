import { useEffect, useRef, useState } from 'preact/hooks';
import { afterFrameDrawn } from '../lib/afterFrameDrawn';
import { cuesToShow } from './revealPace';

/**
 * How many of `total` cues to show now. When many more are due than were shown, a share more is
 * shown at once and another each time a frame has been drawn with the one before; renders in
 * between keep the shares shown. A share waits for a drawn frame, not for the next animation
 * frame: the page's effects may run before the frame that shows a share (they do when that frame
 * is late), and the next share rendered at the start of that very frame would be drawn in it,
 * the two at the cost of one frame.
 */
export function useRevealedCount(total: number): number {
  const shown = useRef(0);
  const waiting = useRef(false);
  const frameDrawn = useRef(false);
  const [, rerender] = useState(0);
  const count =
    waiting.current && !frameDrawn.current
      ? Math.min(shown.current, total)
      : cuesToShow(shown.current, total);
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
