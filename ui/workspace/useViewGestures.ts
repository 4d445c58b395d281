import { useEffect, type MutableRef } from 'preact/hooks';
import { viewWheelAction } from './viewWheel';
import type { WorkspaceView } from './workspaceProps';

/**
 * Ctrl+wheel (and a touchpad's pinch, which engines report as one) zooms the band around the
 * pointer; Shift+wheel and a horizontal wheel scroll it in time. The listener is not passive, so
 * the engine's own zoom and scroll of the page do not run for those wheels.
 */
export function useViewGestures(
  areaRef: MutableRef<HTMLElement | null>,
  latest: MutableRef<WorkspaceView>,
): void {
  useEffect(() => {
    const area = areaRef.current;
    if (area === null) return undefined;
    const onWheel = (event: WheelEvent) => {
      const { props, view } = latest.current;
      if (!(props.duration > 0)) return;
      const box = area.getBoundingClientRect();
      const action = viewWheelAction(event, box, view);
      if (action === null) return;
      event.preventDefault();
      if (action.kind === 'zoom') props.actions.onZoomView(action.factor, action.anchor);
      else props.actions.onScrollView(action.seconds);
    };
    area.addEventListener('wheel', onWheel, { passive: false });
    return () => area.removeEventListener('wheel', onWheel);
  }, [areaRef, latest]);
}
