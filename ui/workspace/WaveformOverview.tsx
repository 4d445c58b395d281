import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { downsamplePeaks } from '../audio/peaks';
import { clamp } from '../lib/clamp';
import { usePlayheadTime, type PlayheadTime } from '../lib/playheadTime';
import { memo } from '../lib/memo';
import { screenPixelRatio } from '../lib/pixelRatio';
import type { Marker, Theme } from '../model/types';
import { toneColorsFor } from '../style/tones';
import { isWholeSong, type TimeView } from './timeView';
import { useAreaSize } from './useAreaSize';
import type { WorkspaceActions } from './workspaceActions';

interface WaveformOverviewProps {
  peaks: readonly number[];
  markers: readonly Marker[];
  duration: number;
  view: TimeView;
  playhead: PlayheadTime;
  theme: Theme;
  actions: Pick<WorkspaceActions, 'onShowAround' | 'onZoomStep' | 'onShowWholeSong'>;
}

interface StripPictureProps {
  peaks: readonly number[];
  markers: readonly Marker[];
  duration: number;
  theme: Theme;
  width: number;
  height: number;
}

/** The strip's height in px, and how much of it the waveform takes (the ticks reach further). */
const BAR_SHARE = 0.7;

/**
 * The whole song's waveform and every cue as a tick in its tone, on one canvas; drawn again only
 * when the peaks, the cues, the theme or the size change, never for the playhead or the view.
 */
const StripPicture = memo(function StripPicture(props: StripPictureProps) {
  const { peaks, markers, duration, theme, width, height } = props;
  const ref = useRef<HTMLCanvasElement>(null);
  const ratio = screenPixelRatio();
  useLayoutEffect(() => {
    const canvas = ref.current;
    if (canvas === null) return;
    const wide = Math.max(1, Math.round(width * ratio));
    const high = Math.max(1, Math.round(height * ratio));
    if (canvas.width !== wide) canvas.width = wide;
    if (canvas.height !== high) canvas.height = high;
    const pen = canvas.getContext('2d');
    if (pen === null || width <= 0 || height <= 0) return;
    pen.setTransform(1, 0, 0, 1, 0, 0);
    pen.clearRect(0, 0, wide, high);
    pen.setTransform(ratio, 0, 0, ratio, 0, 0);
    const style = getComputedStyle(canvas);
    pen.fillStyle = style.getPropertyValue('--waveform-bar-soft').trim() || '#888';
    const values = downsamplePeaks(peaks, Math.max(1, Math.floor(width / 2)));
    const slot = width / Math.max(values.length, 1);
    const middle = height / 2;
    for (let i = 0; i < values.length; i += 1) {
      const value = Math.min(1, values[i]!);
      const h = Math.max(1, value * height * BAR_SHARE);
      pen.fillRect(i * slot, middle - h / 2, Math.max(slot - 0.5, 0.5), h);
    }
    if (!(duration > 0)) return;
    // One tick per whole pixel column and tone at most: ten thousand cues draw as fast as ten.
    const drawn = new Set<string>();
    for (const marker of markers) {
      const x = Math.round(clamp(marker.time / duration, 0, 1) * (width - 2)) + 1;
      const key = `${x} ${marker.tone}`;
      if (drawn.has(key)) continue;
      drawn.add(key);
      pen.fillStyle = toneColorsFor(theme, marker.tone).swatch;
      pen.fillRect(x - 1, 2, 2, height - 4);
    }
  }, [peaks, markers, duration, theme, width, height, ratio]);
  return (
    <canvas
      ref={ref}
      class="workspace-overview__picture"
      aria-hidden="true"
      style={width > 0 && height > 0 ? { width: `${width}px`, height: `${height}px` } : undefined}
    />
  );
});

/** The playhead's place in the strip; drawn again on each change of the time alone. */
function StripPlayhead(props: { playhead: PlayheadTime; duration: number; width: number }) {
  const seconds = usePlayheadTime(props.playhead);
  const x = props.duration > 0 ? clamp(seconds / props.duration, 0, 1) * props.width : 0;
  return <div class="workspace-overview__playhead" style={{ transform: `translateX(${x}px)` }} />;
}

/**
 * The overview below the band: the whole song's waveform with every cue as a tick in its tone,
 * the part on screen as a frame, and the playhead. A press or a drag in it moves the view there;
 * the buttons beside it zoom out and in around the playhead (the view's middle when it is out
 * of view) and show the whole song.
 */
export function WaveformOverview(props: WaveformOverviewProps) {
  const { duration, view } = props;
  const stripRef = useRef<HTMLDivElement>(null);
  const { width, height } = useAreaSize(stripRef);
  const latest = useRef(props);
  latest.current = props;
  const [dragging, setDragging] = useState<number | null>(null);

  const timeAt = (clientX: number) => {
    const strip = stripRef.current;
    if (strip === null) return 0;
    const box = strip.getBoundingClientRect();
    const share = box.width > 0 ? clamp((clientX - box.left) / box.width, 0, 1) : 0;
    return share * latest.current.duration;
  };
  const onPointerDown = (event: PointerEvent) => {
    if (!(latest.current.duration > 0)) return;
    event.preventDefault();
    event.stopPropagation();
    (event.currentTarget as Element).setPointerCapture?.(event.pointerId);
    setDragging(event.pointerId);
    latest.current.actions.onShowAround(timeAt(event.clientX));
  };
  const onPointerMove = (event: PointerEvent) => {
    if (dragging !== event.pointerId) return;
    event.preventDefault();
    latest.current.actions.onShowAround(timeAt(event.clientX));
  };
  const onPointerUp = (event: PointerEvent) => {
    if (dragging !== event.pointerId) return;
    setDragging(null);
  };

  const whole = isWholeSong(view, duration);
  const windowLeft = duration > 0 ? (view.start / duration) * width : 0;
  const windowWidth = duration > 0 ? (view.span / duration) * width : width;
  const middle = view.start + view.span / 2;

  return (
    <div class="workspace-overview">
      <button
        type="button"
        class="workspace-overview__button"
        aria-label="Zoom out"
        disabled={whole}
        onClick={() => props.actions.onZoomStep(false)}
      >
        −
      </button>
      <div
        ref={stripRef}
        class={`workspace-overview__strip${whole ? ' is-whole' : ''}`}
        role="slider"
        aria-label="Song overview"
        aria-valuemin={0}
        aria-valuemax={Math.round(duration)}
        aria-valuenow={Math.round(middle)}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerUp}
      >
        <StripPicture
          peaks={props.peaks}
          markers={props.markers}
          duration={duration}
          theme={props.theme}
          width={width}
          height={height}
        />
        <div
          class="workspace-overview__window"
          style={{ left: `${windowLeft}px`, width: `${Math.max(windowWidth, 2)}px` }}
        />
        <StripPlayhead playhead={props.playhead} duration={duration} width={width} />
      </div>
      <button
        type="button"
        class="workspace-overview__button"
        aria-label="Zoom in"
        onClick={() => props.actions.onZoomStep(true)}
      >
        +
      </button>
      <button
        type="button"
        class="workspace-overview__button workspace-overview__button--whole"
        aria-label="Show the whole song"
        disabled={whole}
        onClick={() => props.actions.onShowWholeSong()}
      >
        Fit
      </button>
    </div>
  );
}
