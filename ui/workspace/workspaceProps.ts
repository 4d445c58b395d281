import type { PlayheadTime } from '../lib/playheadTime';
import type { ClickMode, Marker, Theme } from '../model/types';
import type { BandGeometry } from './geometry';
import type { TimeView } from './timeView';
import type { FinePeaks } from '../music/finePeaks';
import type { BeatGrid } from '../music/beat/beatGrid';
import type { WorkspaceActions } from './workspaceActions';

export interface WaveformWorkspaceProps {
  clickMode: ClickMode;
  /** The playhead's time, which the playhead line and its chip follow on their own. */
  playhead: PlayheadTime;
  duration: number;
  peaks: readonly number[];
  /** Peaks fine enough for the deepest zoom, once worked out; the envelope draws until then. */
  finePeaks?: FinePeaks | null;
  markers: readonly Marker[];
  /** The span of the song the band shows; null shows the whole song. */
  view: TimeView | null;
  selectedMarkerId: string | null;
  editingMarkerId: string | null;
  theme: Theme;
  /** Lyric lines waiting to be placed with M; the next one shows beside the Keys button. */
  lyricLines?: readonly string[];
  /** The beat grid to draw over the band; none when hidden or not found. */
  beatGrid?: BeatGrid | null;
  /** The same object on every render. */
  actions: WorkspaceActions;
}

/** The newest props and measured size, for handlers that outlive a render (drags, presses). */
export interface WorkspaceView {
  props: WaveformWorkspaceProps;
  width: number;
  band: BandGeometry;
  /** The span shown, made valid for the song and the width. */
  view: TimeView;
}
