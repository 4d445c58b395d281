import { useMemo } from 'preact/hooks';
import { memo } from '../lib/memo';
import type { ClickMode, Marker, Theme } from '../model/types';
import type { CardActions } from './workspaceActions';
import type { CalloutLayout } from './layout';
import { MarkerCallout } from './MarkerCallout';
import { openedLayout } from './openedLayout';

interface CalloutCardsProps {
  layouts: readonly CalloutLayout[];
  /** The notes whose cards show only a sliver of their frame's edge. */
  edgeOnly: ReadonlySet<string>;
  markers: readonly Marker[];
  selectedMarkerId: string | null;
  editingMarkerId: string | null;
  /** The chip whose full card the pointer holds open. */
  hoveredMarkerId: string | null;
  onHover: (id: string, inside: boolean) => void;
  clickMode: ClickMode;
  theme: Theme;
  width: number;
  height: number;
  /** The move across of the board laid out for an earlier span, while the view scrolls. */
  shifted?: { transform: string } | undefined;
  /** The board's actions, the same object on every render. */
  actions: CardActions;
  /** A time's bar and beat on the shown grid; none without one. */
  barBeatOf?: ((time: number) => string | null) | undefined;
}

/**
 * The note cards in layout order, keyed by note id so a card's popover and gesture stay with
 * its note when the notes are re-sorted. The selected and the edited card, and a chip under the
 * pointer, are drawn whole above everything else: a chip's or a dot's card at its open box.
 */
export const CalloutCards = memo(function CalloutCards(props: CalloutCardsProps) {
  // Made again only for new notes, not for each share of a board being revealed.
  const { markers } = props;
  const byId = useMemo(() => new Map(markers.map((m) => [m.id, m])), [markers]);
  return (
    <div class="workspace__cards" style={props.shifted}>
      {props.layouts.map((layout) => {
        const marker = byId.get(layout.id);
        if (marker === undefined) return null;
        const isSelected = props.selectedMarkerId === layout.id;
        const isEditing = props.editingMarkerId === layout.id;
        const opened = isSelected || isEditing || props.hoveredMarkerId === layout.id;
        if (layout.form === 'dot' && !opened) return null;
        return (
          <MarkerCallout
            key={layout.id}
            actions={props.actions}
            clickMode={props.clickMode}
            theme={props.theme}
            marker={marker}
            layout={opened ? openedLayout(layout) : layout}
            isSelected={isSelected}
            isEditing={isEditing}
            raised={opened}
            onHover={layout.form === 'chip' ? props.onHover : undefined}
            edgeOnly={props.edgeOnly.has(layout.id)}
            workspaceWidth={props.width}
            workspaceHeight={props.height}
            barBeat={props.barBeatOf?.(marker.time) ?? null}
          />
        );
      })}
    </div>
  );
});
