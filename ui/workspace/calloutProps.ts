import type { BubblePosition, BubbleSize, ClickMode, Marker, Theme, Tone } from '../model/types';
import type { CalloutLayout } from './layout';

/** A card's callbacks, already bound to its note's id by the workspace. */
export interface MarkerCalloutCallbacks {
  onSelect: () => void;
  onEdit: () => void;
  onStopEditing: () => void;
  onConfirm: () => void;
  onChange: (text: string) => void;
  onChangeTone: (tone: Tone) => void;
  onToggleCollapse: (collapsed: boolean) => void;
  onDelete: () => void;
  onSeek: () => void;
  onDrag: (position: BubblePosition) => void;
  onResize: (position: BubblePosition, size: BubbleSize) => void;
}

export interface MarkerCalloutProps extends MarkerCalloutCallbacks {
  clickMode: ClickMode;
  theme: Theme;
  marker: Marker;
  layout: CalloutLayout;
  isSelected: boolean;
  isEditing: boolean;
  /** The work area's inner size, the base of every ratio the card reports. */
  workspaceWidth: number;
  workspaceHeight: number;
}
