import { CARD_MARGIN_X, CARD_MARGIN_Y, CARD_MIN_HEIGHT, CARD_MIN_WIDTH } from '../model/cardLimits';
import { sortByTime } from '../model/sortByTime';
import type { Marker } from '../model/types';
import { clamp } from '../lib/clamp';
import { lineCount, trimText, trimmedLength } from '../lib/text';
import { BoxField, type Box } from './boxField';
import { DOT_GAP, lanePlaces } from './lanes';
import { fullView, timeToX, type TimeView } from './timeView';

export { LaneSpans, laneMetrics, laneOrder, type Lane } from './lanes';

/**
 * How a cue's note shows on the board: as its card; as a chip (the collapsed card's label and
 * width, one line high) on its connector, when no card fits; or by its dot alone, when not even
 * a chip fits. A chip or a dot opens its full card on hover, selection and editing.
 */
export type CardForm = 'card' | 'chip' | 'dot';

/** The computed geometry of one note card, in px of the work area's inner box (y down). */
export interface CalloutLayout {
  id: string;
  /** The cue's time in seconds. */
  time: number;
  /** The cue dot's x: the note's position along the visible span times the width. */
  x: number;
  /** The cue dot's y: the band's centre line. */
  dotY: number;
  /** The box shown on the board: the card's, the chip's, or an empty one at the dot. */
  bubbleLeft: number;
  bubbleTop: number;
  bubbleWidth: number;
  bubbleHeight: number;
  /** "right" when the card's centre is at or right of the dot. */
  align: 'left' | 'right';
  /** Where the connector bends: dot → bend, then horizontally to the card's near edge. */
  connectorX: number;
  connectorY: number;
  form: CardForm;
  /** The card lies where the user put it (its stored position), not where the layout would. */
  userPlaced: boolean;
  /**
   * Where the full card lies when it opens: the card's own box for a card; for a chip or a dot,
   * a box beside it, clear of the band, which may lie over other cards (it is drawn above them).
   */
  open: Box;
  /** The open card lies above the band: while it is edited it grows upwards, away from it. */
  opensAbove: boolean;
}

export type CalloutMarker = Pick<
  Marker,
  'id' | 'time' | 'note' | 'isDraft' | 'isCollapsed' | 'bubblePosition' | 'bubbleSize'
>;

export interface CalloutLayoutInput {
  width: number;
  height: number;
  bandTop: number;
  bandHeight: number;
  duration: number;
  markers: readonly CalloutMarker[];
  /** The span of the song the area shows; the whole song when absent. */
  view?: TimeView;
  /**
   * What automatically placed cards and chips keep clear of besides each other and the band:
   * the hint texts and the footer's. A card the user put over them stays there.
   */
  reserved?: readonly Box[];
  /**
   * The layout of the board before this change: in an area of the same size showing a span as
   * long (scrolled, maybe), a card or chip that fits where it was stays there, so an edit or an
   * import moves only the cards it must. A zoom lays the board out afresh.
   */
  previous?: PreviousLayout;
  /** Who stays full when room is short; in time order when absent. */
  priority?: RoomPriority;
}

/** What decides who stays full when room is short. */
export interface RoomPriority {
  selectedId: string | null;
  /** The playhead's time when the board was laid out. */
  focusTime: number;
}

export interface PreviousLayout {
  width: number;
  height: number;
  /** The length of the span it showed, in seconds. */
  span: number;
  layouts: readonly CalloutLayout[];
}

/** The height a line of note text adds to an automatically sized card. */
const TEXT_ROW = 18;
/** A chip: one line of label. */
export const CHIP_HEIGHT = 28;
/** The least clear space between two cards or chips. */
export const CARD_GAP = 4;
/** The least clear space between a card and the band, above and below it. */
export const BAND_GAP_ABOVE = 14;
export const BAND_GAP_BELOW = 14;
/**
 * The most searches for room for a card, and for a chip, in one layout. No area holds more
 * than a few hundred chips, so on a board of thousands of notes in one span the lower ranked
 * show by their dot without being searched for: a layout then costs a bounded time.
 */
const SEARCH_BUDGET = 800;
/** How many notes of one span are laid out at all, besides those moved or placed before. */
const CROWD = 2000;
/** The px of dot positions that share the answer of a search for a chip further along. */
const FAR_STEP = 8;
/** A chip's connector meets it at least this far inside its ends. */
const CHIP_END = 10;

/**
 * The label of a collapsed note: white-space runs folded to one space and trimmed; "Cue" when
 * nothing is left; short notes whole; otherwise the first 3 characters (code points) + "...".
 */
export function compactLabel(note: string): string {
  const folded = note.replace(/\s+/g, ' ').trim();
  if (folded.length === 0) return 'Cue';
  const characters = Array.from(folded);
  if (characters.length <= 4) return folded;
  return `${characters.slice(0, 3).join('')}...`;
}

/** The size of a note's full card: collapsed, stored (clamped) or fitted to its text. */
export function cardSize(marker: CalloutMarker, width: number, height: number) {
  if (marker.isCollapsed === true) {
    return {
      width: clamp(52 + 12 * compactLabel(marker.note).length, 96, 156),
      height: 68,
    };
  }
  if (marker.bubbleSize) {
    return {
      width: clamp(marker.bubbleSize.widthRatio * width, CARD_MIN_WIDTH, width - 24),
      height: clamp(marker.bubbleSize.heightRatio * height, CARD_MIN_HEIGHT, height - 36),
    };
  }
  const length = trimmedLength(marker.note);
  const textHeight =
    64 + clamp(Math.ceil(Math.max(length, 36) / 34), 2, 5) * TEXT_ROW + (marker.isDraft ? 16 : 0);
  // Each explicit line break adds a line of text, as far as the area's height allows; a note of
  // one line keeps the size its length gives.
  const extraLines = lineCount(trimText(marker.note)) - 1;
  const room = Math.max(0, height - 36 - textHeight);
  return {
    width: clamp(152 + 3.6 * length, CARD_MIN_WIDTH, 320),
    height: textHeight + Math.min(extraLines * TEXT_ROW, room),
  };
}

/** A chip's size: the collapsed card's width, one line high. */
export function chipSize(note: string) {
  return { width: clamp(52 + 12 * compactLabel(note).length, 96, 156), height: CHIP_HEIGHT };
}

interface Size {
  width: number;
  height: number;
}

interface Placed {
  form: CardForm;
  box: Box;
}

interface Hint {
  /** The box's left edge less the dot's x, so the hint follows the dot when the view scrolls. */
  offset: number;
  top: number;
  form: CardForm;
}

function hintsFrom(input: CalloutLayoutInput, view: TimeView): Map<string, Hint> {
  const hints = new Map<string, Hint>();
  const previous = input.previous;
  if (previous === undefined) return hints;
  if (previous.width !== input.width || previous.height !== input.height) return hints;
  if (previous.span !== view.span) return hints;
  for (const l of previous.layouts) {
    // A card put back from where the user had moved it (an undo) goes where the layout puts it.
    if (l.userPlaced) continue;
    hints.set(l.id, { offset: l.bubbleLeft - l.x, top: l.bubbleTop, form: l.form });
  }
  return hints;
}

/**
 * The card's connector bend: beside the card's near edge, at the dot's height when the dot lies
 * within the card's height, else 24 px inside the card's edge nearest the dot; kept 18 px inside
 * the card's top and bottom. A chip's connector runs straight from the dot to the chip's middle.
 */
function finish(
  marker: CalloutMarker,
  x: number,
  dotY: number,
  placed: Placed,
  open: Box,
  bandTop: number,
): CalloutLayout {
  const { id, time } = marker;
  const { left, top, width, height } = placed.box;
  const align = left + width / 2 >= x ? 'right' : 'left';
  let connectorX: number;
  let connectorY: number;
  if (placed.form === 'card') {
    let bendY = dotY;
    if (dotY < top) bendY = top + 24;
    else if (dotY > top + height) bendY = top + height - 24;
    connectorX = align === 'right' ? left - 18 : left + width + 18;
    connectorY = clamp(bendY, top + 18, top + height - 18);
  } else if (placed.form === 'chip') {
    connectorX = clamp(x, left + CHIP_END, left + width - CHIP_END);
    connectorY = top + height / 2;
  } else {
    connectorX = x;
    connectorY = dotY;
  }
  return {
    id,
    time,
    x,
    dotY,
    bubbleLeft: left,
    bubbleTop: top,
    bubbleWidth: width,
    bubbleHeight: height,
    align,
    connectorX,
    connectorY,
    form: placed.form,
    userPlaced: marker.bubblePosition !== undefined,
    open,
    opensAbove: open.top + open.height <= bandTop,
  };
}

/**
 * Who stays full when room is short, first to last: the selected note, then the notes nearest
 * the playhead, then the longest notes (a short note loses least as a chip); equal ones in
 * time order.
 */
function rankForRoom(cues: readonly Cue[], priority: RoomPriority | undefined): Cue[] {
  if (priority === undefined) return [...cues];
  const { selectedId, focusTime } = priority;
  const length = new Map(cues.map((c) => [c, trimmedLength(c.marker.note)]));
  return [...cues].sort((a, b) => {
    const selected = Number(b.marker.id === selectedId) - Number(a.marker.id === selectedId);
    if (selected !== 0) return selected;
    const near = Math.abs(a.marker.time - focusTime) - Math.abs(b.marker.time - focusTime);
    if (near !== 0) return near;
    return length.get(b)! - length.get(a)!;
  });
}

interface Cue {
  marker: CalloutMarker;
  x: number;
  size: Size;
  /** Where the lanes put it (automatic cards), or its stored place (moved by the user). */
  start: Box;
  placed: Placed | null;
}

/**
 * Places every visible note's card so that no two cards overlap and none lies on the band.
 *
 * 1. Each card first gets its lane place (`lanePlaces`) or, when the user moved it, its stored
 *    place, clamped to the margins.
 * 2. Cards the user moved are placed first, the selected one (a card being dragged) first and
 *    the others in time order: at their stored place when it is clear, else at the clear place
 *    nearest it straight above or below.
 * 3. Then, in time order, the cards and then the chips that fit where they were before this
 *    change (an area of the same size showing a span as long; the place follows the dot when
 *    the view scrolls).
 * 4. The other cards as full cards, in the order of `priority` (the selected note, the notes
 *    nearest the playhead, the longest; time order without it): at their lane place when it is
 *    clear, else at the clear place nearest the band straight above or below it, beside the
 *    other side of the dot, or over it.
 * 5. Those without room become chips in the same order, nearest the band, over their dot
 *    where room allows.
 * 6. Those without room for a chip show their dot alone.
 * So a lane place that overlaps nothing is kept exactly, and the selected, hovered or edited
 * card, whatever its form, opens whole above the others (the view draws its `open` box).
 */
export function layoutCallouts(input: CalloutLayoutInput): CalloutLayout[] {
  const { width: W, height: H, bandTop, bandHeight, duration } = input;
  if (W === 0 || H === 0 || input.markers.length === 0 || !(duration > 0)) return [];
  const view = input.view ?? fullView(duration);
  const dotY = bandTop + bandHeight / 2;
  const bandBottom = bandTop + bandHeight;
  const top0 = CARD_MARGIN_Y;
  const bottom0 = H - CARD_MARGIN_Y;

  // Array#sort is stable, so equal times keep their input order.
  const cues: Cue[] = [];
  for (const marker of sortByTime(input.markers)) {
    if (!(marker.time >= view.start && marker.time <= view.start + view.span)) continue;
    const x = timeToX(marker.time, view, W);
    const size = cardSize(marker, W, H);
    cues.push({ marker, x, size, start: { left: 0, top: 0, ...size }, placed: null });
  }
  const hints = hintsFrom(input, view);
  const ranked = rankForRoom(cues, input.priority);
  const dotOnly = (c: Cue) => {
    c.placed = { form: 'dot', box: { left: c.x, top: dotY, width: 0, height: 0 } };
  };
  // A span of thousands of notes: beyond the first ranked (more than any area holds as cards and
  // chips), a note that the user did not move and that had no place before shows by its dot,
  // without lanes or searches for it.
  if (ranked.length > CROWD) {
    let kept = 0;
    for (const c of ranked) {
      const hint = hints.get(c.marker.id);
      if (c.marker.bubblePosition || (hint !== undefined && hint.form !== 'dot')) continue;
      kept += 1;
      if (kept > CROWD) dotOnly(c);
    }
  }
  const automatic = cues.filter((c) => !c.marker.bubblePosition && c.placed === null);
  const places = lanePlaces(
    automatic.map((c) => ({ x: c.x, width: c.size.width, height: c.size.height })),
    { width: W, height: H, bandTop, bandHeight },
  );
  automatic.forEach((c, i) => {
    c.start = { ...places[i]!, ...c.size };
  });
  for (const c of cues) {
    const stored = c.marker.bubblePosition;
    if (!stored) continue;
    const { width, height } = c.size;
    c.start = {
      left: clamp(stored.xRatio * W, CARD_MARGIN_X, W - width - CARD_MARGIN_X),
      top: clamp(stored.yRatio * H, CARD_MARGIN_Y, H - height - CARD_MARGIN_Y),
      width,
      height,
    };
  }

  const field = new BoxField(CARD_GAP);
  field.take(
    { left: 0, top: bandTop, width: W, height: bandHeight },
    { above: BAND_GAP_ABOVE, below: BAND_GAP_BELOW, side: 0 },
  );
  const within = (box: Box) => box.top >= top0 - 1e-6 && box.top + box.height <= bottom0 + 1e-6;
  const clearAt = (box: Box) => within(box) && field.isFree(box);
  const clampLeft = (left: number, width: number) =>
    clamp(left, CARD_MARGIN_X, W - width - CARD_MARGIN_X);

  /** The clear place nearest `preferred` straight above or below, from the given starts. */
  const nearest = (
    left: number,
    size: Size,
    fromAbove: number,
    fromBelow: number,
    preferred: number,
  ): Box | null => {
    const up = field.fitUp(left, size.width, size.height, fromAbove, top0);
    const down = field.fitDown(left, size.width, size.height, fromBelow, bottom0);
    const top =
      up !== null && down !== null
        ? Math.abs(up - preferred) <= Math.abs(down - preferred)
          ? up
          : down
        : (up ?? down);
    return top === null ? null : { left, top, ...size };
  };
  const take = (c: Cue, form: CardForm, box: Box) => {
    field.take(box);
    c.placed = { form, box };
  };
  const hinted = (c: Cue, form: CardForm, size: Size) => {
    const hint = hints.get(c.marker.id);
    if (hint === undefined || hint.form !== form) return null;
    const box = { left: clampLeft(c.x + hint.offset, size.width), top: hint.top, ...size };
    return clearAt(box) ? box : null;
  };
  /** Of the clear places nearest the band straight above or below these left edges, the one
   * nearest the band, or the one nearest the dot across. */
  const bestOf = (size: Size, lefts: number[], worse: (a: Box, b: Box) => boolean) => {
    let best: Box | null = null;
    for (const left of lefts) {
      const found = byBand(clampLeft(left, size.width), size);
      if (found !== null && (best === null || worse(best, found))) best = found;
    }
    return best;
  };
  const nearestBand = (size: Size, lefts: number[]) =>
    bestOf(size, lefts, (best, found) => fromBand(found) < fromBand(best));
  const across = (c: Cue, box: Box) => Math.abs(box.left + box.width / 2 - c.x);
  const nearestDot = (c: Cue, size: Size, lefts: number[]) =>
    bestOf(size, lefts, (best, found) => across(c, found) < across(c, best));
  /** Distance from the band of a box above or below it. */
  const fromBand = (box: Box) =>
    box.top + box.height <= bandTop ? bandTop - (box.top + box.height) : box.top - bandBottom;
  /** The clear place nearest the band, straight above or below a box at `left`. */
  const byBand = (left: number, size: Size) =>
    nearest(
      left,
      size,
      bandTop - BAND_GAP_ABOVE - size.height,
      bandBottom + BAND_GAP_BELOW,
      bandTop,
    );

  // 2. Cards the user moved, the selected one first: a card being dragged keeps its place, and
  // another one the user moved before makes way for it.
  const selectedId = input.priority?.selectedId ?? null;
  const moved = cues.filter((c) => c.marker.bubblePosition);
  moved.sort((a, b) => Number(b.marker.id === selectedId) - Number(a.marker.id === selectedId));
  for (const c of moved) {
    const box = clearAt(c.start)
      ? c.start
      : nearest(c.start.left, c.size, c.start.top, c.start.top, c.start.top);
    if (box !== null) take(c, 'card', box);
  }
  for (const box of input.reserved ?? []) field.take(box);

  // 3. What fits where it was: cards, then chips.
  for (const form of ['card', 'chip'] as const) {
    for (const c of automatic) {
      if (c.placed !== null) continue;
      const size = form === 'card' ? c.size : chipSize(c.marker.note);
      const box = hinted(c, form, size);
      if (box !== null) take(c, form, box);
    }
  }
  // 4. The other full cards, first come first served in the order of who stays full when room
  // is short: at the lane place when it is clear, else searched for.
  // A card of a size that found no room from a lane place finds none from the same pixel either
  // while nothing has been taken since (as for chips below).
  const noCardRoom = new Map<string, number>();
  let cardSearches = 0;
  let chipSearches = 0;
  for (const c of ranked) {
    if (c.placed !== null || c.marker.bubblePosition) continue;
    if (clearAt(c.start)) {
      take(c, 'card', c.start);
      continue;
    }
    const { width } = c.size;
    const pixel = `${Math.round(c.x)} ${Math.round(c.start.left)} ${width} ${c.size.height}`;
    if (noCardRoom.get(pixel) === field.taken || cardSearches >= SEARCH_BUDGET) continue;
    cardSearches += 1;
    const here = byBand(c.start.left, c.size);
    // Beside the other side of the dot, or over it, only when clearly nearer the band.
    const onRight = c.start.left + width / 2 >= c.x;
    let box = nearestBand(c.size, [
      onRight ? c.x - width - DOT_GAP : c.x + DOT_GAP,
      c.x - width / 2,
    ]);
    if (here !== null && (box === null || fromBand(here) <= fromBand(box) + 40)) box = here;
    if (box !== null) take(c, 'card', box);
    else noCardRoom.set(pixel, field.taken);
  }
  // 5. Chips for those without room, then 6. dots. A chip of a width that found no room around a
  // dot finds none within the same pixel either while nothing has been taken since: on a board of
  // thousands of notes most cues lie a fraction of a pixel from a dot that is full already.
  const noRoom = new Map<string, number>();
  const noFarRoom = new Map<string, number>();
  for (const c of ranked) {
    if (c.placed !== null) continue;
    if (chipSearches >= SEARCH_BUDGET) {
      dotOnly(c);
      continue;
    }
    const size = chipSize(c.marker.note);
    const w = size.width;
    const pixel = `${Math.round(c.x)} ${w}`;
    if (noRoom.get(pixel) === field.taken) {
      dotOnly(c);
      continue;
    }
    chipSearches += 1;
    // Over the dot, else beside it, else up to two and a half chips away on its connector. The
    // places further along span five chips: a search there that found no room finds none for
    // a dot a few pixels on either, while nothing has been taken since.
    const near = [c.x - w / 2, c.x - CHIP_END, c.x - w + CHIP_END, c.x + 20, c.x - w - 20];
    const stretch = `${Math.round(c.x / FAR_STEP)} ${w}`;
    let box = nearestBand(size, near);
    if (box === null && noFarRoom.get(stretch) !== field.taken) {
      const further = [1, 2, 3, 4].flatMap((k) => [
        c.x + 20 + (k * w) / 2,
        c.x - w - 20 - (k * w) / 2,
      ]);
      box = nearestDot(c, size, further);
      if (box === null) noFarRoom.set(stretch, field.taken);
    }
    if (box !== null) {
      take(c, 'chip', box);
      continue;
    }
    noRoom.set(pixel, field.taken);
    dotOnly(c);
  }

  return cues.map((c) => {
    const placed = c.placed!;
    return finish(c.marker, c.x, dotY, placed, openBox(c, placed), bandTop);
  });

  /**
   * Where a chip's or a dot's full card opens: over the chip, from its edge nearest the band
   * outwards; for a dot, beside it on the side with more room.
   */
  function openBox(c: Cue, placed: Placed): Box {
    if (placed.form === 'card') return placed.box;
    const { width, height } = c.size;
    const box = placed.box;
    // A chip's card opens over the chip, so a pointer resting on the chip stays on its card.
    const left = clampLeft(placed.form === 'chip' ? box.left : c.start.left, width);
    const above =
      placed.form === 'chip'
        ? box.top + box.height <= bandTop
        : bandTop - top0 >= bottom0 - bandBottom;
    if (above) {
      const bottom = placed.form === 'chip' ? box.top + box.height : bandTop - BAND_GAP_ABOVE;
      return { left, top: Math.max(top0, bottom - height), width, height };
    }
    const top = placed.form === 'chip' ? box.top : bandBottom + BAND_GAP_BELOW;
    return { left, top: Math.max(bandBottom, Math.min(top, bottom0 - height)), width, height };
  }
}
