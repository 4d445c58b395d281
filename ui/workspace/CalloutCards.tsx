import { memo } from 'preact/compat';
import type { ClickMode, Marker, Theme } from '../model/types';
import type { MarkerCalloutCallbacks } from './calloutProps';
import type { CalloutLayout } from './layout';
import { MarkerCallout } from './MarkerCallout';

interface CalloutCardsProps {
  layouts: readonly CalloutLayout[];
  markers: readonly Marker[];
  selectedMarkerId: string | null;
  editingMarkerId: string | null;
  clickMode: ClickMode;
  theme: Theme;
  width: number;
  height: number;
  /** The card callbacks bound to one note; the same object for the same id every time. */
  callbacksFor: (id: string) => MarkerCalloutCallbacks;
}

/**
 * The note cards in layout order, keyed by note id so a card's popover and gesture stay with
 * its note when the notes are re-sorted.
 */
export const CalloutCards = memo(function CalloutCards(props: CalloutCardsProps) {
  const byId = new Map(props.markers.map((m) => [m.id, m]));
  return (
    <>
      {props.layouts.map((layout) => {
        const marker = byId.get(layout.id);
        if (marker === undefined) return null;
        return (
          <MarkerCallout
            key={layout.id}
            {...props.callbacksFor(layout.id)}
            clickMode={props.clickMode}
            theme={props.theme}
            marker={marker}
            layout={layout}
            isSelected={props.selectedMarkerId === layout.id}
            isEditing={props.editingMarkerId === layout.id}
            workspaceWidth={props.width}
            workspaceHeight={props.height}
          />
        );
      })}
    </>
  );
});
