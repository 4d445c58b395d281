import { memo } from '../lib/memo';
import { formatClock } from '../lib/clock';
import type { CalloutLayout } from './layout';
import type { AnchorHandlers } from './useAnchorDrag';

interface CueAnchorsProps {
  layouts: readonly CalloutLayout[];
  selectedMarkerId: string | null;
  blockedMarkerId: string | null;
  handlers: AnchorHandlers;
  /** The move across of the board laid out for an earlier span, while the view scrolls. */
  shifted?: { transform: string } | undefined;
}

/** One draggable button over each cue dot; it takes pointer drags only. */
export const CueAnchors = memo(function CueAnchors(props: CueAnchorsProps) {
  const { handlers } = props;
  return (
    <div class="workspace__anchors" style={props.shifted}>
      {props.layouts.map((l) => {
        let classes = 'marker-anchor';
        if (l.id === props.selectedMarkerId) classes += ' is-selected';
        if (l.id === props.blockedMarkerId) classes += ' is-blocked';
        return (
          <button
            key={l.id}
            type="button"
            class={classes}
            aria-label={`Move cue near ${formatClock(l.time)}`}
            style={{ left: `${l.x}px`, top: `${l.dotY}px` }}
            onPointerDown={(event) => handlers.onPointerDown(l.id, event)}
          />
        );
      })}
    </div>
  );
});
