import { useEffect, useRef, useState, type MutableRef } from 'preact/hooks';
import { FrameSlot } from './frameSlot';
import { fractionFromPointer, isScrubBlocked } from './pointer';
import type { WorkspaceView } from './workspaceProps';

interface AnchorDrag {
  markerId: string;
  pointerId: number;
  anchor: Element;
}

interface PendingScrub {
  markerId: string;
  fraction: number;
}

export interface AnchorHandlers {
  onPointerDown: (markerId: string, event: PointerEvent) => void;
}

/**
 * Dragging a cue dot along the band: begin at the press, scrubs coalesced to one per animation
 * frame, positions within 18 px of another cue blocked (withdrawing an unreported position), and
 * at release the last accepted position then the end. Reports always run begin → scrubs → end.
 *
 * The anchor captures the pointer, but the moves and the release are taken at the window (in
 * the capture phase, then consumed): re-sorting the cues moves anchor elements in the document,
 * and an element that is moved loses its pointer capture, which would strand the drag.
 */
export function useAnchorDrag(
  areaRef: MutableRef<HTMLElement | null>,
  latest: MutableRef<WorkspaceView>,
): { blockedMarkerId: string | null; handlers: AnchorHandlers } {
  const [blockedMarkerId, setBlockedMarkerId] = useState<string | null>(null);
  const blocked = useRef<string | null>(null);
  const drag = useRef<AnchorDrag | null>(null);
  const stop = useRef<() => void>(() => undefined);
  const [scrubs] = useState(
    () =>
      new FrameSlot<PendingScrub>((scrub) =>
        latest.current.props.actions.onScrubMarkerTimeline(scrub.markerId, scrub.fraction),
      ),
  );

  const [handlers] = useState<AnchorHandlers>(() => {
    const setBlocked = (id: string | null) => {
      if (blocked.current === id) return;
      blocked.current = id;
      setBlockedMarkerId(id);
    };
    const fractionOf = (event: PointerEvent) => {
      const area = areaRef.current;
      return area === null ? 0 : fractionFromPointer(event.clientX, area.getBoundingClientRect());
    };
    const blockedAt = (markerId: string, fraction: number) => {
      const { props: p, width } = latest.current;
      return isScrubBlocked(p.markers, markerId, fraction, p.duration, width);
    };
    const onMove = (event: PointerEvent) => {
      const d = drag.current;
      if (d === null || event.pointerId !== d.pointerId) return;
      event.preventDefault();
      event.stopPropagation();
      const fraction = fractionOf(event);
      if (blockedAt(d.markerId, fraction)) {
        scrubs.drop();
        setBlocked(d.markerId);
        return;
      }
      if (blocked.current === d.markerId) setBlocked(null);
      scrubs.put({ markerId: d.markerId, fraction });
    };

    // Release and cancel alike.
    const onEnd = (event: PointerEvent) => {
      const d = drag.current;
      if (d === null || event.pointerId !== d.pointerId) return;
      const { markerId } = d;
      const marker = latest.current.props.markers.find((m) => m.id === markerId);
      event.preventDefault();
      event.stopPropagation();
      setBlocked(null);
      if (d.anchor.hasPointerCapture?.(d.pointerId)) d.anchor.releasePointerCapture(d.pointerId);
      scrubs.cancelFrame();
      scrubs.flush();
      stopListening();
      const fraction = fractionOf(event);
      const { duration } = latest.current.props;
      const endAt =
        blockedAt(markerId, fraction) && marker !== undefined && duration > 0
          ? marker.time / duration
          : fraction;
      latest.current.props.actions.onEndMarkerTimelineScrub(markerId, endAt);
    };

    const stopListening = () => {
      drag.current = null;
      window.removeEventListener('pointermove', onMove, true);
      window.removeEventListener('pointerup', onEnd, true);
      window.removeEventListener('pointercancel', onEnd, true);
    };
    stop.current = stopListening;

    return {
      onPointerDown(markerId, event) {
        if (!(latest.current.props.duration > 0)) return;
        event.preventDefault();
        event.stopPropagation();
        setBlocked(null);
        // A new press replaces any drag under way without ending it; that drag's unreported
        // position is dropped so nothing of it arrives after the new drag has begun.
        stopListening();
        scrubs.drop();
        const anchor = event.currentTarget as Element;
        drag.current = { markerId, pointerId: event.pointerId, anchor };
        window.addEventListener('pointermove', onMove, true);
        window.addEventListener('pointerup', onEnd, true);
        window.addEventListener('pointercancel', onEnd, true);
        anchor.setPointerCapture?.(event.pointerId);
        latest.current.props.actions.onBeginMarkerTimelineScrub(markerId, fractionOf(event));
      },
    };
  });

  useEffect(
    () => () => {
      stop.current();
      scrubs.cancelFrame();
    },
    [scrubs],
  );

  return { blockedMarkerId, handlers };
}
