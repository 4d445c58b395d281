import { usePlayheadTime, type PlayheadTime } from '../lib/playheadTime';
import { screenPixelRatio } from '../lib/pixelRatio';
import { onPixelGrid, type BandGeometry } from './geometry';
import { timeToX, type TimeView } from './timeView';
import { PlayheadLabel, PlayheadLine } from './WaveformDrawing';

interface PlayheadProps {
  playhead: PlayheadTime;
  /** The span of the song the band shows. */
  view: TimeView;
  /** The area's inner width. */
  width: number;
  band: BandGeometry;
}

/** The playhead's time and its x in the area, on whole device pixels. */
function usePlayheadPlace({ playhead, view, width }: PlayheadProps) {
  const seconds = usePlayheadTime(playhead);
  const pixelRatio = screenPixelRatio();
  return { seconds, x: onPixelGrid(timeToX(seconds, view, width), pixelRatio) };
}

/** The playhead line where the time is; drawn again on each change of the time alone. */
export function MovingPlayheadLine(props: PlayheadProps) {
  const { x } = usePlayheadPlace(props);
  return <PlayheadLine x={x} top={props.band.playheadTop} bottom={props.band.playheadBottom} />;
}

/** The playhead's time chip where the time is; drawn again on each change of the time alone. */
export function MovingPlayheadLabel(props: PlayheadProps) {
  const { x, seconds } = usePlayheadPlace(props);
  return <PlayheadLabel x={x} top={props.band.labelTop} width={props.width} seconds={seconds} />;
}
