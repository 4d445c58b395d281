import { clamp } from '../lib/clamp';
import type { TimeView } from './timeView';

export type ViewWheelAction =
  { kind: 'zoom'; factor: number; anchor: number } | { kind: 'scroll'; seconds: number };

/** How strongly a wheel's travel zooms: a mouse wheel's notch (100 px) zooms by about 1.28. */
const ZOOM_PER_PX = 0.0025;
/** Pixels a line of a wheel in line mode stands for, and a page of one in page mode. */
const LINE_PX = 16;
const PAGE_PX = 800;

type WheelFacts = Pick<
  WheelEvent,
  'deltaX' | 'deltaY' | 'deltaMode' | 'ctrlKey' | 'metaKey' | 'shiftKey' | 'clientX'
>;

/**
 * What a wheel over the work area does to the view: with Ctrl (or Cmd), zoom around the song
 * time under the pointer, in by wheeling up; with Shift, or a wheel that turns more across than
 * down, scroll in time by the pixels it travelled (right is later). Other wheels do nothing.
 */
export function viewWheelAction(
  event: WheelFacts,
  box: { left: number; width: number },
  view: TimeView,
): ViewWheelAction | null {
  const unit = event.deltaMode === 1 ? LINE_PX : event.deltaMode === 2 ? PAGE_PX : 1;
  const dx = event.deltaX * unit;
  const dy = event.deltaY * unit;
  if (box.width <= 0) return null;
  if (event.ctrlKey || event.metaKey) {
    if (dy === 0) return null;
    const share = clamp((event.clientX - box.left) / box.width, 0, 1);
    return {
      kind: 'zoom',
      factor: Math.exp(clamp(-dy, -400, 400) * ZOOM_PER_PX),
      anchor: view.start + share * view.span,
    };
  }
  const across = event.shiftKey ? (dx !== 0 ? dx : dy) : Math.abs(dx) > Math.abs(dy) ? dx : 0;
  if (across === 0) return null;
  return { kind: 'scroll', seconds: (across / box.width) * view.span };
}
