import type { FinePeaks } from '../music/finePeaks';

export const THEMES = ['contrast', 'future', 'dark'] as const;
export type Theme = (typeof THEMES)[number];

export const CLICK_MODES = ['quick', 'normal'] as const;
export type ClickMode = (typeof CLICK_MODES)[number];

export const TONES = [
  'neutral',
  'sky',
  'mint',
  'sun',
  'rose',
  'violet',
  'coral',
  'lime',
  'ocean',
] as const;
export type Tone = (typeof TONES)[number];

/** The marker files for editors and audio tools, offered beside the three note exports. */
export const MARKER_FORMATS = ['resolve', 'labels', 'vtt', 'chapters', 'kdenlive', 'lrc'] as const;
export type MarkerFormat = (typeof MARKER_FORMATS)[number];

export type ExportFormat = 'text' | 'excel' | 'capcut' | MarkerFormat;

/** A card's user-set top-left corner as fractions of the work area's inner width and height. */
export interface BubblePosition {
  xRatio: number;
  yRatio: number;
}

/** A card's user-set size as fractions of the work area's inner width and height. */
export interface BubbleSize {
  widthRatio: number;
  heightRatio: number;
}

/** One cue note. The cue list is always sorted by time, stably. */
export interface Marker {
  id: string;
  time: number;
  note: string;
  tone: Tone;
  isDraft: boolean;
  createdAt: number;
  isCollapsed?: boolean;
  bubblePosition?: BubblePosition;
  bubbleSize?: BubbleSize;
}

/** The song currently loaded; replaced whole, never edited. */
export interface LoadedAudio {
  duration: number;
  fileName: string;
  fileSize: number;
  objectUrl: string;
  peaks: number[];
  sourceBlob: Blob;
  /** The song's min/max pairs for zoomed drawing; null or absent until they are computed. */
  finePeaks?: FinePeaks | null;
  /** The digest of the file's bytes, under which the library stores it; absent until known. */
  songId?: string;
}

export const WELCOME_STATUS =
  'Upload your song, then tap anywhere on the waveform to plant cue notes for your storyboard.';

export const AUTOSAVE_THRESHOLD = 16;
