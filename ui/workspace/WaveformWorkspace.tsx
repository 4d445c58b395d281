import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import { formatClock } from '../lib/clock';
import type { Marker } from '../model/types';
import { screenPixelRatio } from '../lib/pixelRatio';
import { CalloutCards } from './CalloutCards';
import { CueAnchors } from './CueAnchors';
import { CueConnectorCanvas } from './CueConnectorCanvas';
import { dotsShowing } from './coveredCues';
import type { Showing } from './uncoveredBoxes';
import { KeysButton, KeysPanel } from './KeysHelp';
import { LyricQueue } from './LyricQueue';
import { GridMenu, type GridMenuAt } from './GridMenu';
import { BeatGridDrawing } from './BeatGridDrawing';
import { barBeatOf } from '../music/grid/snap';

const NO_LYRICS: readonly string[] = [];
/** How far above the band the grid's ruler, its bar numbers, reaches. */
const GRID_RULER_PX = 18;
import { barCount, barRects, bandGeometry } from './geometry';
import { layoutCallouts, type PreviousLayout } from './layout';
import { fractionFromPointer } from './pointer';
import { fitView, fullView, isWholeSong, xToTime } from './timeView';
import { envelopeBars } from './viewBars';
import { finePeakBars } from '../music/finePeaks';
import { useReservedBoxes } from './useReservedBoxes';
import { useBoardView } from './useBoardView';
import { useViewGestures } from './useViewGestures';
import { WaveformOverview } from './WaveformOverview';
import { mountedLayouts } from './mountedLayouts';
import { reuseUnchangedLayouts, sameGeometry } from './stableLayouts';
import { useAnchorDrag } from './useAnchorDrag';
import { useAreaSize } from './useAreaSize';
import { useRevealedCount } from './useRevealedCount';
import { MovingPlayheadLabel, MovingPlayheadLine } from './Playhead';
import { WaveformDrawing } from './WaveformDrawing';
import type { WaveformWorkspaceProps, WorkspaceView } from './workspaceProps';

/** No card shows only a sliver of its frame: none lies over another. */
const NO_EDGE_ONLY: ReadonlySet<string> = new Set();

export const PLAY_MODE_HINT =
  'Play mode: plant a timestamp, type the note, then press Enter to lock it in.';
export const QUICK_MODE_HINT = 'QuickNote: tap once to plant a cue note and start typing.';
export const JUMP_HINT =
  'Hold Space and tap the waveform to jump there. Drag any cue point to preview and move its time.';
export const FOOTER_HINT =
  'Tap Space to play or pause. Hold Space and tap the waveform to jump there. Drag a cue point to scrub a 3-second preview and stop on release.';

/**
 * The work area: the song's waveform band, the playhead, a dot and connector per cue, the note
 * cards, and the hint and footer rows. Presses in the band plant or jump; dragging a dot
 * re-times its cue. While the song plays only the playhead line and its label change per frame:
 * each follows the playhead's time on its own and is a layer moved by a transform, and the
 * area itself is not drawn again, so a frame costs the same whatever the number of cues.
 */
export function WaveformWorkspace(props: WaveformWorkspaceProps) {
  const { clickMode, duration, peaks, markers } = props;
  const areaRef = useRef<HTMLDivElement>(null);
  const { width: W, height: H } = useAreaSize(areaRef);
  const band = useMemo(() => bandGeometry(H), [H]);
  const storedView = props.view;
  const view = useMemo(
    () => fitView(storedView ?? fullView(duration), duration, W),
    [storedView, duration, W],
  );
  const wholeSong = isWholeSong(view, duration);
  const latest = useRef<WorkspaceView>({ props, width: W, band, view });
  latest.current = { props, width: W, band, view };
  useEffect(() => props.actions.onAreaWidth(W), [props.actions, W]);
  useViewGestures(areaRef, latest);
  // The span the cards are laid out for: the one on screen, or while a scroll or a zoom is under
  // way the one before it (see useBoardView).
  const board = useBoardView(view, W);
  const laidOutView = board.laidOut;

  // The whole song from the envelope, as always; a zoomed span from the fine peaks when the song
  // has them, so bars of a few milliseconds each show the sound they stand for.
  const finePeaks = props.finePeaks ?? null;
  const bars = useMemo(() => {
    const count = barCount(W);
    const values =
      finePeaks !== null && !isWholeSong(view, duration)
        ? finePeakBars(finePeaks, view.start, view.span, count)
        : envelopeBars(peaks, view, duration, count);
    return barRects(values, W, band);
  }, [peaks, finePeaks, view, duration, W, band]);

  const hint = clickMode === 'normal' ? PLAY_MODE_HINT : QUICK_MODE_HINT;
  const grid = props.beatGrid ?? null;
  const barBeat = useMemo(
    () => (grid === null ? undefined : (time: number) => barBeatOf(grid, time)),
    [grid],
  );
  const lyricLines = props.lyricLines ?? NO_LYRICS;
  // The waiting lyric line sits in the hint row: the cards keep clear of it as of the hints.
  const hintRow = `${hint}\n${lyricLines.length}\n${lyricLines[0] ?? ''}`;
  const reserved = useReservedBoxes(areaRef, W, H, hintRow);
  // The board's previous layout, for an area of the same size: cards that still fit where they
  // were stay there.
  const previous = useRef<PreviousLayout>({
    width: 0,
    height: 0,
    span: 0,
    layouts: [],
  });
  // Who stays full when room is short is read when the board is laid out (after a change of the
  // notes, the size or the span), never followed: the selection opens its card over the others,
  // and the cards do not move with the playhead as it plays.
  const { selectedMarkerId } = props;
  const playheadTime = props.playhead;
  const laidOut = useRef<{ markers: readonly Marker[]; inputs: readonly unknown[] } | null>(null);
  const layouts = useMemo(() => {
    // The hints' boxes are measured before the first picture: until then the board keeps what
    // it had (nothing at the start), rather than being laid out twice.
    if (reserved === null) return previous.current.layouts;
    // Only the notes' texts changed, and no card or chip changes size: the same layout.
    const inputs = [W, H, band, duration, laidOutView, reserved];
    const last = laidOut.current;
    laidOut.current = { markers, inputs };
    if (
      last !== null &&
      inputs.every((input, i) => input === last.inputs[i]) &&
      sameGeometry(last.markers, markers, W, H)
    ) {
      return previous.current.layouts;
    }
    const next = layoutCallouts({
      width: W,
      height: H,
      bandTop: band.bandTop,
      bandHeight: band.bandHeight,
      duration,
      markers,
      view: laidOutView,
      reserved,
      previous: previous.current,
      priority: { selectedId: selectedMarkerId, focusTime: playheadTime.get() },
    });
    return reuseUnchangedLayouts(previous.current.layouts, next);
  }, [markers, W, H, band, duration, laidOutView, reserved]);
  previous.current = { width: W, height: H, span: laidOutView.span, layouts };
  const shifted = board.shift !== 0 ? { transform: `translateX(${board.shift}px)` } : undefined;
  // A board of many notes joins the area a share of cues per frame, from the top of the stack
  // down (the last in layout order first): the cards drawn over all others come first, and each
  // share is worked out and drawn on its own. The notes themselves, in the exports and the
  // draft, are all there from the start.
  const revealed = useRevealedCount(layouts.length);
  const lowestShown = layouts.length - revealed;
  const shown = useMemo(
    () => (lowestShown === 0 ? layouts : layouts.slice(lowestShown)),
    [layouts, lowestShown],
  );

  // Cards and dots that the ones drawn over them hide, but for slivers under half a pixel, are
  // left out; every cue keeps its connector. The selected and the edited card, and the selected
  // or blocked dot, are kept whatever covers them, and those cards are drawn whole.
  // The chip whose full card the pointer holds open.
  const [hoveredMarkerId, setHoveredMarkerId] = useState<string | null>(null);
  const [onHover] = useState(() => (id: string, inside: boolean) => {
    setHoveredMarkerId((current) => (inside ? id : current === id ? null : current));
  });

  const pixelRatio = screenPixelRatio();
  // No card or chip lies over another, so each shows whole; a note shown by its dot has none.
  const cardShowing = useMemo(
    () => layouts.map((l): Showing => (l.form === 'dot' ? 'hidden' : 'whole')),
    [layouts],
  );
  const cards = useMemo(
    () =>
      mountedLayouts(layouts, cardShowing, lowestShown, [
        props.selectedMarkerId,
        props.editingMarkerId,
        hoveredMarkerId,
      ]),
    [
      layouts,
      lowestShown,
      cardShowing,
      props.selectedMarkerId,
      props.editingMarkerId,
      hoveredMarkerId,
    ],
  );

  const [keysOpen, setKeysOpen] = useState(false);
  const [toggleKeys] = useState(() => () => setKeysOpen((open) => !open));
  const [closeKeys] = useState(() => () => setKeysOpen(false));

  const { blockedMarkerId, handlers } = useAnchorDrag(areaRef, latest);
  const dotShowing = useMemo(
    () => dotsShowing(layouts, pixelRatio, props.selectedMarkerId),
    [layouts, pixelRatio, props.selectedMarkerId],
  );
  const anchors = useMemo(
    () =>
      mountedLayouts(layouts, dotShowing.downTo(lowestShown), lowestShown, [
        props.selectedMarkerId,
        blockedMarkerId,
      ]),
    [layouts, lowestShown, dotShowing, props.selectedMarkerId, blockedMarkerId],
  );

  const [gridMenu, setGridMenu] = useState<GridMenuAt | null>(null);
  const [closeGridMenu] = useState(() => () => setGridMenu(null));
  /**
   * A right-click on the grid's ruler (the bar numbers just above the band) opens the grid's menu
   * at the time pressed; on the band itself a press of any button plants, as always.
   */
  const [onAreaContextMenu] = useState(() => (event: MouseEvent) => {
    const { props: p, band: current, view: shown } = latest.current;
    const area = areaRef.current;
    if (!p.beatGrid || area === null || !(p.duration > 0)) return;
    const box = area.getBoundingClientRect();
    const y = event.clientY - box.top;
    if (y < current.bandTop - GRID_RULER_PX || y >= current.bandTop) return;
    event.preventDefault();
    const time = Math.min(
      p.duration,
      Math.max(0, xToTime(fractionFromPointer(event.clientX, box), shown, 1)),
    );
    setGridMenu({ left: event.clientX - box.left, top: y, time });
  });

  const [onAreaPointerDown] = useState(() => (event: PointerEvent) => {
    const { props: p, band: current, view: shown } = latest.current;
    // The press's default focus change would blur an editor that this press opens (a planted
    // note) or that the controller is closing; the area itself never takes focus.
    event.preventDefault();
    if (p.editingMarkerId !== null || p.selectedMarkerId !== null) {
      p.actions.onWorkspaceBackgroundPress();
      return;
    }
    if (!(p.duration > 0)) return;
    const area = areaRef.current;
    if (area === null) return;
    const box = area.getBoundingClientRect();
    const y = event.clientY - box.top;
    const { bandTop, bandHeight } = current;
    if (y >= bandTop && y <= bandTop + bandHeight) {
      // The time under the pointer in the span shown, as a fraction of the song.
      const time = xToTime(fractionFromPointer(event.clientX, box), shown, 1);
      p.actions.onWaveformPress(Math.min(1, Math.max(0, time / p.duration)));
    }
  });

  return (
    <section class="workspace-shell">
      <div
        ref={areaRef}
        class={`workspace${blockedMarkerId !== null ? ' is-scrub-blocked' : ''}${board.laidOut !== view ? (board.zooming ? ' is-board-zooming' : ' is-board-moving') : ''}`}
        data-view-start={view.start}
        data-view-span={view.span}
        onPointerDown={onAreaPointerDown}
        onContextMenu={onAreaContextMenu}
      >
        <div class="workspace__hint">
          <span>{hint}</span>
          <KeysButton open={keysOpen} onToggle={toggleKeys} />
          <LyricQueue lines={lyricLines} onClear={props.actions.onClearLyrics} />
          <span>{JUMP_HINT}</span>
        </div>
        {keysOpen && <KeysPanel onClose={closeKeys} />}
        {gridMenu !== null && props.beatGrid && (
          <GridMenu at={gridMenu} onBarOne={props.actions.onBarOneAt} onClose={closeGridMenu} />
        )}
        <WaveformDrawing width={W} height={H} band={band} bars={bars} />
        {props.beatGrid && (
          <BeatGridDrawing grid={props.beatGrid} view={view} width={W} height={H} band={band} />
        )}
        <CueConnectorCanvas
          layouts={shown}
          selectedMarkerId={props.selectedMarkerId}
          width={W}
          height={H}
          theme={props.theme}
          shifted={shifted}
        />
        <MovingPlayheadLine playhead={props.playhead} view={view} width={W} band={band} />
        <CueAnchors
          layouts={anchors}
          selectedMarkerId={props.selectedMarkerId}
          blockedMarkerId={blockedMarkerId}
          handlers={handlers}
          onHover={onHover}
          shifted={shifted}
        />
        <MovingPlayheadLabel playhead={props.playhead} view={view} width={W} band={band} />
        <CalloutCards
          layouts={cards}
          edgeOnly={NO_EDGE_ONLY}
          markers={markers}
          selectedMarkerId={props.selectedMarkerId}
          editingMarkerId={props.editingMarkerId}
          hoveredMarkerId={hoveredMarkerId}
          onHover={onHover}
          clickMode={clickMode}
          theme={props.theme}
          width={W}
          height={H}
          shifted={shifted}
          actions={props.actions}
          barBeatOf={barBeat}
        />
        <div class="workspace__footer">
          <span>{wholeSong ? '0:00' : formatClock(view.start)}</span>
          <span class="workspace__footer-hint">{FOOTER_HINT}</span>
          <span>{formatClock(wholeSong ? duration : view.start + view.span)}</span>
        </div>
      </div>
      <WaveformOverview
        peaks={peaks}
        markers={markers}
        duration={duration}
        view={view}
        playhead={props.playhead}
        theme={props.theme}
        actions={props.actions}
      />
    </section>
  );
}
