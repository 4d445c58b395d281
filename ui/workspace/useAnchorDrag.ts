import { useEffect, useRef, useState, type MutableRef } from 'preact/hooks';
import { clamp } from '../lib/clamp';
import { FrameSlot } from './frameSlot';
import { isScrubBlocked } from './pointer';
import type { WorkspaceView } from './workspaceProps';

interface AnchorDrag {
  markerId: string;
  pointerId: number;
  anchor: Element;
  /** The pointer's window x at the press, and the cue's time then. */
  startX: number;
  startTime: number;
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
 * The cue moves by the pointer's travel, not to the pointer's spot: a press without moving
 * leaves its time as it was, wherever on the dot the press landed.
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
    /** The song time the drag has carried its cue to, within the song. */
    const timeOf = (d: AnchorDrag, event: PointerEvent) => {
      const { view, props } = latest.current;
      const area = areaRef.current;
      const boxWidth = area === null ? 0 : area.getBoundingClientRect().width;
      const travel = boxWidth > 0 ? ((event.clientX - d.startX) / boxWidth) * view.span : 0;
      return travel === 0 ? d.startTime : clamp(d.startTime + travel, 0, props.duration);
    };
    const fractionOf = (time: number) => {
      const { duration } = latest.current.props;
      return duration > 0 ? time / duration : 0;
    };
    const blockedAt = (markerId: string, time: number) => {
      const { props: p, width, view } = latest.current;
      return isScrubBlocked(p.markers, markerId, time, view.span, width);
    };
    const onMove = (event: PointerEvent) => {
      const d = drag.current;
      if (d === null || event.pointerId !== d.pointerId) return;
      event.preventDefault();
      event.stopPropagation();
      const time = timeOf(d, event);
      if (blockedAt(d.markerId, time)) {
        scrubs.drop();
        setBlocked(d.markerId);
        return;
      }
      if (blocked.current === d.markerId) setBlocked(null);
      scrubs.put({ markerId: d.markerId, fraction: fractionOf(time) });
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
      const time = timeOf(d, event);
      const endAt =
        blockedAt(markerId, time) && marker !== undefined
          ? fractionOf(marker.time)
          : fractionOf(time);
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
        const { props } = latest.current;
        if (!(props.duration > 0)) return;
        const marker = props.markers.find((m) => m.id === markerId);
        if (marker === undefined) return;
        event.preventDefault();
        event.stopPropagation();
        setBlocked(null);
        // A new press replaces any drag under way without ending it; that drag's unreported
        // position is dropped so nothing of it arrives after the new drag has begun.
        stopListening();
        scrubs.drop();
        const anchor = event.currentTarget as Element;
        drag.current = {
          markerId,
          pointerId: event.pointerId,
          anchor,
          startX: event.clientX,
          startTime: marker.time,
        };
        window.addEventListener('pointermove', onMove, true);
        window.addEventListener('pointerup', onEnd, true);
        window.addEventListener('pointercancel', onEnd, true);
        anchor.setPointerCapture?.(event.pointerId);
        props.actions.onBeginMarkerTimelineScrub(markerId, fractionOf(marker.time));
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
