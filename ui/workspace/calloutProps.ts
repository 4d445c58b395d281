import type { ClickMode, Marker, Theme } from '../model/types';
import type { CalloutLayout } from './layout';
import type { CardActions } from './workspaceActions';

export interface MarkerCalloutProps {
  clickMode: ClickMode;
  theme: Theme;
  marker: Marker;
  layout: CalloutLayout;
  isSelected: boolean;
  isEditing: boolean;
  /**
   * Only a sliver of the card's frame shows beside the cards over it: unless it is selected or
   * edited, it is drawn as its bare frame, which looks the same there.
   */
  edgeOnly: boolean;
  /** The work area's inner size, the base of every ratio the card reports. */
  workspaceWidth: number;
  workspaceHeight: number;
  /**
   * Drawn whole above everything else on the board: the selected and the edited card, and a
   * chip's or a dot's card opened on hover.
   */
  raised?: boolean;
  /** The pointer entered (true) or left (false) the card; chips open on hover through it. */
  onHover?: (id: string, inside: boolean) => void;
  /** The board's actions (the same object for every card); the card passes its cue's id. */
  actions: CardActions;
  /** The cue's bar and beat on the grid ("17.3"), shown beside its time; none without a grid. */
  barBeat?: string | null;
}
