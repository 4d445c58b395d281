import { useEffect, useRef } from 'preact/hooks';
import { CARD_MARGIN_X, CARD_MARGIN_Y, CARD_MIN_HEIGHT, CARD_MIN_WIDTH } from '../model/cardLimits';
import type { BubblePosition, BubbleSize } from '../model/types';
import { clamp } from '../lib/clamp';
import type { MarkerCalloutProps } from './calloutProps';
import { FrameSlot } from './frameSlot';

/** A press on the card counts as a click until it has moved more than this many px. */
const CLICK_SLOP_PX = 3;

/**
 * What a press means: "move" on the card's body, "resize" on the handle, "edit" on the note's
 * preview, where a click opens the editor and a drag moves the card as the body does.
 */
type Intent = 'move' | 'resize' | 'edit';

interface CalloutGesture {
  intent: Intent;
  moved: boolean;
  pointerId: number;
  startX: number;
  startY: number;
  startLeft: number;
  startTop: number;
  startWidth: number;
  startHeight: number;
}

type CalloutReport =
  | { type: 'move'; position: BubblePosition }
  | { type: 'resize'; position: BubblePosition; size: BubbleSize };

/** part / whole, or 0 while the area has no size yet. */
function ratio(part: number, whole: number): number {
  return whole === 0 ? 0 : part / whole;
}

/** Where a press on the card lands: a button, the resize handle, the preview or the body. */
function intentAt(target: EventTarget | null): Intent | 'action' {
  const element = target instanceof Element ? target : null;
  if (element?.closest('[data-marker-action]')) return 'action';
  if (element?.closest('[data-marker-resize]')) return 'resize';
  if (element?.closest('[data-marker-edit]')) return 'edit';
  return 'move';
}

/**
 * Press, move and release on a card: moving (from anywhere on the body but its buttons and the
 * resize handle, the preview included) and resizing with their clamps, reported as ratios of the
 * work area at most once per animation frame plus once at release; presses that move 3 px or
 * less are clicks.
 */
export function useCalloutGesture(props: MarkerCalloutProps) {
  const latest = useRef(props);
  latest.current = props;
  const gesture = useRef<CalloutGesture | null>(null);
  const slot = useRef<FrameSlot<CalloutReport> | null>(null);
  if (slot.current === null) {
    slot.current = new FrameSlot<CalloutReport>((report) => {
      const { actions, marker } = latest.current;
      if (report.type === 'move') actions.onDragMarker(marker.id, report.position);
      else actions.onResizeMarker(marker.id, report.position, report.size);
    });
  }
  const reports = slot.current;

  useEffect(() => () => reports.cancelFrame(), [reports]);

  const onPointerDown = (event: PointerEvent) => {
    // Presses on a card never reach the band or page-level listeners.
    event.stopPropagation();
    const p = latest.current;
    const intent = intentAt(event.target);
    if (intent === 'action' || p.isEditing) return;
    if (p.marker.isDraft) {
      // The editor opens during this press; keeping the press's default focus change from
      // running afterwards keeps the new editor focused.
      event.preventDefault();
      p.actions.onEditMarker(p.marker.id);
      return;
    }
    gesture.current = {
      intent,
      moved: false,
      pointerId: event.pointerId,
      startX: event.clientX,
      startY: event.clientY,
      startLeft: p.layout.bubbleLeft,
      startTop: p.layout.bubbleTop,
      startWidth: p.layout.bubbleWidth,
      startHeight: p.layout.bubbleHeight,
    };
    if (intent !== 'edit') p.actions.onSelectMarker(p.marker.id);
    const card = event.currentTarget as Element;
    card.setPointerCapture?.(event.pointerId);
  };

  const onPointerMove = (event: PointerEvent) => {
    const g = gesture.current;
    if (g === null || event.pointerId !== g.pointerId) return;
    const dx = event.clientX - g.startX;
    const dy = event.clientY - g.startY;
    if (!g.moved) {
      if (Math.hypot(dx, dy) <= CLICK_SLOP_PX) return;
      g.moved = true;
      if (g.intent === 'edit') {
        // A press on the preview that travels is no longer a click: it drags the card, which
        // is selected as a press on the body selects it.
        g.intent = 'move';
        latest.current.actions.onSelectMarker(latest.current.marker.id);
      }
    }
    const { layout, workspaceWidth: W, workspaceHeight: H } = latest.current;
    if (g.intent === 'move') {
      const left = clamp(g.startLeft + dx, CARD_MARGIN_X, W - layout.bubbleWidth - CARD_MARGIN_X);
      const top = clamp(g.startTop + dy, CARD_MARGIN_Y, H - layout.bubbleHeight - CARD_MARGIN_Y);
      reports.put({ type: 'move', position: { xRatio: ratio(left, W), yRatio: ratio(top, H) } });
    } else if (g.intent === 'resize') {
      const width = clamp(g.startWidth + dx, CARD_MIN_WIDTH, W - g.startLeft - CARD_MARGIN_X);
      const height = clamp(g.startHeight + dy, CARD_MIN_HEIGHT, H - g.startTop - CARD_MARGIN_Y);
      reports.put({
        type: 'resize',
        position: { xRatio: ratio(g.startLeft, W), yRatio: ratio(g.startTop, H) },
        size: { widthRatio: ratio(width, W), heightRatio: ratio(height, H) },
      });
    }
  };

  // A cancel ends the gesture exactly like a release.
  const onPointerEnd = (event: PointerEvent) => {
    const g = gesture.current;
    if (g === null || event.pointerId !== g.pointerId) return;
    const card = event.currentTarget as Element;
    if (card.hasPointerCapture?.(event.pointerId)) card.releasePointerCapture(event.pointerId);
    gesture.current = null;
    const { actions, marker } = latest.current;
    if (g.moved) reports.flush();
    else if (g.intent === 'edit') actions.onEditMarker(marker.id);
    else actions.onSelectMarker(marker.id);
  };

  return {
    onPointerDown,
    onPointerMove,
    onPointerUp: onPointerEnd,
    onPointerCancel: onPointerEnd,
  };
}
