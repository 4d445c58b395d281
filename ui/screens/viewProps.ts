import type { BoardCard } from '../boards/libraryRecords';
import type { GridStep } from '../music/grid/snap';
import type { GridExport } from '../formats/gridExports';
import type { GridFix } from '../controller/operations/grid';

/** What the top bar says of the song's beat. */
export type BeatShown =
  | { kind: 'none' }
  | { kind: 'finding'; share: number }
  | { kind: 'unsteady' }
  | { kind: 'found'; text: string };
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
  /** "Boards": the open board is saved and the start panel's list shows. */
  onShowBoards: () => void;
  onSaveBoard: () => void;
  onOpenBoard: () => void;
  onPasteLyrics: () => void;
  onExportGrid: (kind: GridExport) => void;
  onFixGrid: (fix: GridFix) => void;
  onFillBars: (every: number) => void;
  onSetTempo: () => void;
  /** The beat: "Finding the beat… 42%", the tempo and meter, or "No steady beat found". */
  beat: BeatShown;
  isGridShown: boolean;
  gridStep: GridStep;
  onToggleGrid: () => void;
  onGridStepChange: (step: GridStep) => void;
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
  /** "Save board as…": the open board as a .shotmark file. */
  onSaveBoard: () => void;
  /** "Open board…": a .shotmark file is chosen and joins the library. */
  onOpenBoard: () => void;
  /** "Paste lyrics…": lyric lines to place with M while the song plays. */
  onPasteLyrics: () => void;
  /** The song has a beat grid: its exports and fixes act. */
  hasGrid: boolean;
  onExportGrid: (kind: GridExport) => void;
  onFixGrid: (fix: GridFix) => void;
  onFillBars: (every: number) => void;
  /** "Set tempo and meter…": a grid typed in. */
  onSetTempo: () => void;
}

/** The start panel's list of stored boards and what can be done with each. */
export interface BoardListProps {
  /** Most recently edited first; null until the library has been read. */
  cards: BoardCard[] | null;
  /** Bytes the library's songs take on disk; null until known. */
  songBytes: number | null;
  onOpen: (boardId: string) => void;
  onRename: (boardId: string, title: string) => void;
  onDuplicate: (boardId: string) => void;
  onDelete: (card: BoardCard) => void;
}

export interface EmptyStateProps {
  boards: BoardListProps;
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
  /** The backdrop; the cancel button's action when absent. */
  onDismiss?: () => void;
  /** Escape anywhere in the window while the dialog is open. */
  onEscape: () => void;
}

export interface ErrorBannerProps {
  text: string;
}
