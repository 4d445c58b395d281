import type { ConfirmTexts } from './confirmTexts';
import type { TimecodeSettings } from '../formats/timecode';
import type { PlayheadTime } from '../lib/playheadTime';
import type { ClickMode, ExportFormat, MarkerFormat, Theme } from '../model/types';

/** The start panel's install hint: a title and a detail line. */
export interface InstallHint {
  title: string;
  detail: string;
}

export interface TopBarProps {
  audioDuration: number;
  audioFileName: string;
  autosaveText: string;
  canNukeNotes: boolean;
  clickMode: ClickMode;
  /** The playhead's time, which the clock follows on its own. */
  playhead: PlayheadTime;
  isLoadingAudio: boolean;
  isPlaying: boolean;
  markerCount: number;
  statusText: string;
  theme: Theme;
  onUploadClick: () => void;
  onTogglePlayback: () => void;
  onThemeChange: (theme: Theme) => void;
  onClickModeChange: (mode: ClickMode) => void;
  onExport: (format: ExportFormat) => void;
  onRequestNukeNotes: () => void;
  /** The frame rate and start of the frame-based marker files. */
  timecode: TimecodeSettings;
  onTimecodeChange: (settings: TimecodeSettings) => void;
  onImportNotes: (file: File) => void;
  /** The Notes list is shown; "List" shows or hides it. */
  isNotesListOpen: boolean;
  onToggleNotesList: () => void;
}

/** The "More" menu of the export group: marker exports, their timecode, and the import. */
export interface MoreMenuProps {
  timecode: TimecodeSettings;
  onExport: (format: MarkerFormat) => void;
  onTimecodeChange: (settings: TimecodeSettings) => void;
  onImportNotes: (file: File) => void;
}

export interface EmptyStateProps {
  clickMode: ClickMode;
  theme: Theme;
  isLoadingAudio: boolean;
  installHint: InstallHint | null;
  canPromptInstall: boolean;
  openFileChooser: () => void;
  onThemeChange: (theme: Theme) => void;
  onClickModeChange: (mode: ClickMode) => void;
  promptInstall: () => void;
}

export interface ConfirmModalProps {
  texts: ConfirmTexts;
  onCancel: () => void;
  onConfirm: () => void;
  /** Escape anywhere in the window while the dialog is open. */
  onEscape: () => void;
}

export interface ErrorBannerProps {
  text: string;
}
