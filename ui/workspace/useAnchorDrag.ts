import { useEffect, useRef, useState, type MutableRef } from 'preact/hooks';
import { FrameSlot } from './frameSlot';
import { fractionFromPointer, isScrubBlocked } from './pointer';
import type { WaveformWorkspaceProps } from './workspaceProps';

interface AnchorDrag {
  markerId: string;
  pointerId: number;
}

interface PendingScrub {
  markerId: string;
  fraction: number;
}

export interface AnchorHandlers {
  onPointerDown: (markerId: string, event: PointerEvent) => void;
  onPointerMove: (markerId: string, event: PointerEvent) => void;
  /** Release and cancel alike. */
  onPointerEnd: (markerId: string, event: PointerEvent) => void;
}

/**
 * Dragging a cue dot along the band: begin at the press, scrubs coalesced to one per animation
 * frame, positions within 18 px of another cue blocked (withdrawing an unreported position), and
 * at release the last accepted position then the end. Reports always run begin → scrubs → end.
 */
export function useAnchorDrag(
  areaRef: MutableRef<HTMLElement | null>,
  latest: MutableRef<WaveformWorkspaceProps>,
  width: MutableRef<number>,
): { blockedMarkerId: string | null; handlers: AnchorHandlers } {
  const [blockedMarkerId, setBlockedMarkerId] = useState<string | null>(null);
  const blocked = useRef<string | null>(null);
  const drag = useRef<AnchorDrag | null>(null);
  const [scrubs] = useState(
    () =>
      new FrameSlot<PendingScrub>((scrub) =>
        latest.current.onScrubMarkerTimeline(scrub.markerId, scrub.fraction),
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
      const p = latest.current;
      return isScrubBlocked(p.markers, markerId, fraction, p.duration, width.current);
    };
    const owns = (markerId: string, event: PointerEvent) =>
      drag.current !== null &&
      drag.current.markerId === markerId &&
      drag.current.pointerId === event.pointerId;

    return {
      onPointerDown(markerId, event) {
        if (!(latest.current.duration > 0)) return;
        event.preventDefault();
        event.stopPropagation();
        setBlocked(null);
        // A new press replaces any drag under way; that drag's unreported position is dropped
        // so nothing of it arrives after the new drag has begun.
        scrubs.drop();
        drag.current = { markerId, pointerId: event.pointerId };
        const anchor = event.currentTarget as Element;
        anchor.setPointerCapture?.(event.pointerId);
        latest.current.onBeginMarkerTimelineScrub(markerId, fractionOf(event));
      },
      onPointerMove(markerId, event) {
        if (!owns(markerId, event)) return;
        event.preventDefault();
        event.stopPropagation();
        const fraction = fractionOf(event);
        if (blockedAt(markerId, fraction)) {
          scrubs.drop();
          setBlocked(markerId);
          return;
        }
        if (blocked.current === markerId) setBlocked(null);
        scrubs.put({ markerId, fraction });
      },
      onPointerEnd(markerId, event) {
        if (!owns(markerId, event)) return;
        const marker = latest.current.markers.find((m) => m.id === markerId);
        event.preventDefault();
        event.stopPropagation();
        setBlocked(null);
        const anchor = event.currentTarget as Element;
        if (anchor.hasPointerCapture?.(event.pointerId)) {
          anchor.releasePointerCapture(event.pointerId);
        }
        scrubs.cancelFrame();
        scrubs.flush();
        drag.current = null;
        const fraction = fractionOf(event);
        const { duration } = latest.current;
        const endAt =
          blockedAt(markerId, fraction) && marker !== undefined && duration > 0
            ? marker.time / duration
            : fraction;
        latest.current.onEndMarkerTimelineScrub(markerId, endAt);
      },
    };
  });

  useEffect(() => () => scrubs.cancelFrame(), [scrubs]);

  return { blockedMarkerId, handlers };
}
