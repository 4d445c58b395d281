import { useMemo, useRef, useState } from 'preact/hooks';
import { formatClock } from '../lib/clock';
import { screenPixelRatio } from '../lib/pixelRatio';
import { CalloutCards } from './CalloutCards';
import { CueAnchors } from './CueAnchors';
import { CueConnectorCanvas } from './CueConnectorCanvas';
import { cardsShowing, dotsShowing } from './coveredCues';
import { KeysButton, KeysPanel } from './KeysHelp';
import { barCount, barRects, bandGeometry } from './geometry';
import { layoutCallouts, type CalloutLayout } from './layout';
import { downsamplePeaks } from '../audio/peaks';
import { fractionFromPointer } from './pointer';
import { mountedLayouts } from './mountedLayouts';
import { reuseUnchangedLayouts } from './stableLayouts';
import { useAnchorDrag } from './useAnchorDrag';
import { useAreaSize } from './useAreaSize';
import { useRevealedCount } from './useRevealedCount';
import { MovingPlayheadLabel, MovingPlayheadLine } from './Playhead';
import { WaveformDrawing } from './WaveformDrawing';
import type { WaveformWorkspaceProps, WorkspaceView } from './workspaceProps';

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
  const latest = useRef<WorkspaceView>({ props, width: W, band });
  latest.current = { props, width: W, band };

  const bars = useMemo(
    () => barRects(downsamplePeaks(peaks, barCount(W)), W, band),
    [peaks, W, band],
  );

  const previousLayouts = useRef<readonly CalloutLayout[]>([]);
  const layouts = useMemo(() => {
    const next = layoutCallouts({
      width: W,
      height: H,
      bandTop: band.bandTop,
      bandHeight: band.bandHeight,
      duration,
      markers,
    });
    return reuseUnchangedLayouts(previousLayouts.current, next);
  }, [markers, W, H, band, duration]);
  previousLayouts.current = layouts;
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
  const pixelRatio = screenPixelRatio();
  const cardShowing = useMemo(() => cardsShowing(layouts, pixelRatio), [layouts, pixelRatio]);
  const cards = useMemo(
    () =>
      mountedLayouts(layouts, cardShowing.downTo(lowestShown), lowestShown, [
        props.selectedMarkerId,
        props.editingMarkerId,
      ]),
    [layouts, lowestShown, cardShowing, props.selectedMarkerId, props.editingMarkerId],
  );
  // The cards that show only a sliver of their frame's edge are drawn as a bare frame.
  const edgeOnly = useMemo(() => {
    const shows = cardShowing.downTo(lowestShown);
    const ids = new Set<string>();
    for (let index = lowestShown; index < layouts.length; index += 1) {
      if (shows[index] === 'edge') ids.add(layouts[index]!.id);
    }
    return ids;
  }, [layouts, lowestShown, cardShowing]);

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

  const [onAreaPointerDown] = useState(() => (event: PointerEvent) => {
    const { props: p, band: current } = latest.current;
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
      p.actions.onWaveformPress(fractionFromPointer(event.clientX, box));
    }
  });

  return (
    <section class="workspace-shell">
      <div
        ref={areaRef}
        class={`workspace${blockedMarkerId !== null ? ' is-scrub-blocked' : ''}`}
        onPointerDown={onAreaPointerDown}
      >
        <div class="workspace__hint">
          <span>{clickMode === 'normal' ? PLAY_MODE_HINT : QUICK_MODE_HINT}</span>
          <KeysButton open={keysOpen} onToggle={toggleKeys} />
          <span>{JUMP_HINT}</span>
        </div>
        {keysOpen && <KeysPanel onClose={closeKeys} />}
        <WaveformDrawing width={W} height={H} band={band} bars={bars} />
        <CueConnectorCanvas
          layouts={shown}
          selectedMarkerId={props.selectedMarkerId}
          width={W}
          height={H}
          theme={props.theme}
        />
        <MovingPlayheadLine playhead={props.playhead} duration={duration} width={W} band={band} />
        <CueAnchors
          layouts={anchors}
          selectedMarkerId={props.selectedMarkerId}
          blockedMarkerId={blockedMarkerId}
          width={W}
          duration={duration}
          handlers={handlers}
        />
        <MovingPlayheadLabel playhead={props.playhead} duration={duration} width={W} band={band} />
        <CalloutCards
          layouts={cards}
          edgeOnly={edgeOnly}
          markers={markers}
          selectedMarkerId={props.selectedMarkerId}
          editingMarkerId={props.editingMarkerId}
          clickMode={clickMode}
          theme={props.theme}
          width={W}
          height={H}
          actions={props.actions}
        />
        <div class="workspace__footer">
          <span>0:00</span>
          <span class="workspace__footer-hint">{FOOTER_HINT}</span>
          <span>{formatClock(duration)}</span>
        </div>
      </div>
    </section>
  );
}
