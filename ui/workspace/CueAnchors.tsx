import { memo } from '../lib/memo';
import { formatClock } from '../lib/clock';
import type { CalloutLayout } from './layout';
import type { AnchorHandlers } from './useAnchorDrag';

interface CueAnchorsProps {
  layouts: readonly CalloutLayout[];
  selectedMarkerId: string | null;
  blockedMarkerId: string | null;
  handlers: AnchorHandlers;
  /** A mouse pointer entered (true) or left a dot whose note has no room for a card or chip. */
  onHover: (id: string, inside: boolean) => void;
  /** The move across of the board laid out for an earlier span, while the view scrolls. */
  shifted?: { transform: string } | undefined;
}

/**
 * One draggable button over each cue dot; it takes pointer drags only. A mouse resting on the
 * dot of a note shown by its dot alone opens the note's card.
 */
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
            {...(l.form === 'dot'
              ? {
                  onPointerEnter: (event: PointerEvent) => {
                    if (event.pointerType === 'mouse') props.onHover(l.id, true);
                  },
                  onPointerLeave: () => props.onHover(l.id, false),
                }
              : {})}
          />
        );
      })}
    </div>
  );
});
