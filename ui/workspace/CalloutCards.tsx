import { memo } from '../lib/memo';
import type { ClickMode, Marker, Theme } from '../model/types';
import type { CardActions } from './workspaceActions';
import type { CalloutLayout } from './layout';
import { MarkerCallout } from './MarkerCallout';

interface CalloutCardsProps {
  layouts: readonly CalloutLayout[];
  /** The notes whose cards show only a sliver of their frame's edge. */
  edgeOnly: ReadonlySet<string>;
  markers: readonly Marker[];
  selectedMarkerId: string | null;
  editingMarkerId: string | null;
  clickMode: ClickMode;
  theme: Theme;
  width: number;
  height: number;
  /** The board's actions, the same object on every render. */
  actions: CardActions;
}

/**
 * The note cards in layout order, keyed by note id so a card's popover and gesture stay with
 * its note when the notes are re-sorted.
 */
export const CalloutCards = memo(function CalloutCards(props: CalloutCardsProps) {
  const byId = new Map(props.markers.map((m) => [m.id, m]));
  return (
    <div class="workspace__cards">
      {props.layouts.map((layout) => {
        const marker = byId.get(layout.id);
        if (marker === undefined) return null;
        return (
          <MarkerCallout
            key={layout.id}
            actions={props.actions}
            clickMode={props.clickMode}
            theme={props.theme}
            marker={marker}
            layout={layout}
            isSelected={props.selectedMarkerId === layout.id}
            isEditing={props.editingMarkerId === layout.id}
            edgeOnly={props.edgeOnly.has(layout.id)}
            workspaceWidth={props.width}
            workspaceHeight={props.height}
          />
        );
      })}
    </div>
  );
});
