import type { PlayheadTime } from '../lib/playheadTime';
import type { Marker, Theme } from '../model/types';

/** What the Notes list asks of the controller: the board's own operations, by cue id. */
export interface NotesPanelActions {
  onSelectMarker(id: string): void;
  /** Moves the playhead (and the player) to a time; playback neither starts nor stops. */
  onSeek(time: number): void;
  /** Opens the note's editor in its row of the list. */
  onEditMarkerInList(id: string): void;
  onChangeMarkerNote(id: string, text: string): void;
  onConfirmMarker(id: string): void;
  onStopEditingMarker(id: string): void;
  onDeleteMarker(id: string): void;
}

export interface NotesPanelProps {
  /** Every cue, in time order. */
  markers: readonly Marker[];
  selectedMarkerId: string | null;
  /** The cue whose editor is open in the list (not on its card), or null. */
  editingMarkerId: string | null;
  theme: Theme;
  isPlaying: boolean;
  /** The playhead's time: the list marks the cue it has passed last. */
  playhead: PlayheadTime;
  /** The same object on every render. */
  actions: NotesPanelActions;
  /** Hides the list (the panel's close button). */
  onClose: () => void;
  /**
   * A time's bar and beat ("12.3") once the song has a beat grid; without it, or for a time it
   * gives null for, the rows show no bar and beat.
   */
  barBeatOf?: (time: number) => string | null;
}

export interface NotesPanelRowProps {
  marker: Marker;
  index: number;
  /** How many rows the list holds. */
  setSize: number;
  /** The tone's swatch colour in the current theme. */
  swatch: string;
  isSelected: boolean;
  /** The cue the playhead has passed last. */
  isCurrent: boolean;
  isEditing: boolean;
  barBeat: string | null;
  actions: NotesPanelActions;
  /** Gives the keyboard focus back to the list (after its editor closes). */
  focusList: () => void;
}
