import type { BubblePosition, BubbleSize, Tone } from '../model/types';

/**
 * What the work area and its cards ask of the controller. One stable object for the whole
 * board (the shell controller implements it); a card passes its cue's id with each call.
 */
export interface WorkspaceActions {
  onWaveformPress(fraction: number): void;
  onWorkspaceBackgroundPress(): void;
  onBeginMarkerTimelineScrub(id: string, fraction: number): void;
  onScrubMarkerTimeline(id: string, fraction: number): void;
  onEndMarkerTimelineScrub(id: string, fraction: number): void;
  onSelectMarker(id: string): void;
  onEditMarker(id: string): void;
  onStopEditingMarker(id: string): void;
  onConfirmMarker(id: string): void;
  onDeleteMarker(id: string): void;
  onChangeMarkerNote(id: string, text: string): void;
  onChangeMarkerTone(id: string, tone: Tone): void;
  onToggleMarkerCollapse(id: string, collapsed: boolean): void;
  onDragMarker(id: string, position: BubblePosition): void;
  onResizeMarker(id: string, position: BubblePosition, size: BubbleSize): void;
  /** Moves the playhead (and the player) to a time; playback neither starts nor stops. */
  onSeek(time: number): void;
  /** The area's inner width, which sets the deepest zoom. */
  onAreaWidth(width: number): void;
  /** Zooms by `factor` (above 1 zooms in) around the song time `anchor`. */
  onZoomView(factor: number, anchor: number): void;
  /** One step in (true) or out, around the playhead while it is in view ("+", "−", the keys). */
  onZoomStep(zoomIn: boolean): void;
  /** Scrolls the view by hand by `seconds` (negative: earlier). */
  onScrollView(seconds: number): void;
  /** Moves the view by hand so that it is centred on a song time (the overview). */
  onShowAround(time: number): void;
  onShowWholeSong(): void;
  /** Clears the lyric lines waiting to be placed. */
  onClearLyrics(): void;
  /** "Bar 1 starts here": the beat nearest the song time starts bar 1. */
  onBarOneAt(time: number): void;
}

/** The part of the actions a note card uses. */
export type CardActions = Pick<
  WorkspaceActions,
  | 'onSelectMarker'
  | 'onEditMarker'
  | 'onStopEditingMarker'
  | 'onConfirmMarker'
  | 'onDeleteMarker'
  | 'onChangeMarkerNote'
  | 'onChangeMarkerTone'
  | 'onToggleMarkerCollapse'
  | 'onDragMarker'
  | 'onResizeMarker'
  | 'onSeek'
>;
