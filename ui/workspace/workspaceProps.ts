import type { BubblePosition, BubbleSize, ClickMode, Marker, Theme, Tone } from '../model/types';

export interface WaveformWorkspaceProps {
  clickMode: ClickMode;
  currentTime: number;
  duration: number;
  peaks: readonly number[];
  markers: readonly Marker[];
  selectedMarkerId: string | null;
  editingMarkerId: string | null;
  theme: Theme;
  onWaveformPress: (fraction: number) => void;
  onWorkspaceBackgroundPress: () => void;
  onBeginMarkerTimelineScrub: (id: string, fraction: number) => void;
  onScrubMarkerTimeline: (id: string, fraction: number) => void;
  onEndMarkerTimelineScrub: (id: string, fraction: number) => void;
  onSelectMarker: (id: string) => void;
  onEditMarker: (id: string) => void;
  onStopEditingMarker: (id: string) => void;
  onConfirmMarker: (id: string) => void;
  onDeleteMarker: (id: string) => void;
  onChangeMarkerNote: (id: string, text: string) => void;
  onChangeMarkerTone: (id: string, tone: Tone) => void;
  onToggleMarkerCollapse: (id: string, collapsed: boolean) => void;
  onDragMarker: (id: string, position: BubblePosition) => void;
  onResizeMarker: (id: string, position: BubblePosition, size: BubbleSize) => void;
  onSeek: (time: number) => void;
}
