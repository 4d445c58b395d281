import type { ConfirmTexts } from './confirmTexts';
import type { ClickMode, ExportFormat, Theme } from '../model/types';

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
  currentTime: number;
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
