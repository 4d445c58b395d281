import type { ClickMode, Marker, Theme } from '../model/types';
import type { BandGeometry } from './geometry';
import type { WorkspaceActions } from './workspaceActions';

export interface WaveformWorkspaceProps {
  clickMode: ClickMode;
  currentTime: number;
  duration: number;
  peaks: readonly number[];
  markers: readonly Marker[];
  selectedMarkerId: string | null;
  editingMarkerId: string | null;
  theme: Theme;
  /** The same object on every render. */
  actions: WorkspaceActions;
}

/** The newest props and measured size, for handlers that outlive a render (drags, presses). */
export interface WorkspaceView {
  props: WaveformWorkspaceProps;
  width: number;
  band: BandGeometry;
}
