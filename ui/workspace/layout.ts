import { CARD_MARGIN_X, CARD_MARGIN_Y, CARD_MIN_HEIGHT, CARD_MIN_WIDTH } from '../model/cardLimits';
import { sortByTime } from '../model/sortByTime';
import type { Marker } from '../model/types';
import { clamp } from '../lib/clamp';
import { lineCount, trimText, trimmedLength } from '../lib/text';

/** The computed geometry of one note card, in px of the work area's inner box (y down). */
export interface CalloutLayout {
  id: string;
  /** The cue dot's x: the note's position along the song times the width (not clamped). */
  x: number;
  /** The cue dot's y: the band's centre line. */
  dotY: number;
  bubbleLeft: number;
  bubbleTop: number;
  bubbleWidth: number;
  bubbleHeight: number;
  /** "right" when the card's centre is at or right of the dot. */
  align: 'left' | 'right';
  /** Where the connector bends: dot → bend, then horizontally to the card's near edge. */
  connectorX: number;
  connectorY: number;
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
}

export interface Lane {
  side: 'above' | 'below';
  index: number;
  spans: LaneSpans;
}

const LANE_GAP = 20;
const DOT_GAP = 28;
/** The height a line of note text adds to an automatically sized card. */
const TEXT_ROW = 18;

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

/** Room, lane counts and lane pitch above and below the band. */
export function laneMetrics(height: number, bandTop: number, bandHeight: number) {
  const roomAbove = Math.max(90, bandTop - 18);
  const roomBelow = Math.max(90, height - (bandTop + bandHeight) - 72);
  const lanesAbove = Math.max(1, Math.min(3, Math.floor(roomAbove / 92)));
  const lanesBelow = Math.max(1, Math.min(3, Math.floor(roomBelow / 92)));
  return {
    roomAbove,
    roomBelow,
    lanesAbove,
    lanesBelow,
    pitchAbove: Math.max(72, Math.min(104, roomAbove / lanesAbove)),
    pitchBelow: Math.max(72, Math.min(104, roomBelow / lanesBelow)),
  };
}

/** Lanes in the order they are tried: above 0, below 0, above 1, below 1, ... */
export function laneOrder(lanesAbove: number, lanesBelow: number): Lane[] {
  const lanes: Lane[] = [];
  for (let i = 0; i < Math.max(lanesAbove, lanesBelow); i += 1) {
    if (i < lanesAbove) lanes.push({ side: 'above', index: i, spans: new LaneSpans() });
    if (i < lanesBelow) lanes.push({ side: 'below', index: i, spans: new LaneSpans() });
  }
  return lanes;
}

/**
 * The spans of the cards placed in one lane, kept in order of their left edges, with the
 * widest span's width. A card fits the lane when every span lies more than LANE_GAP px to its
 * right (right < start − gap) or to its left (left > end + gap). Only spans starting between
 * left − gap − widest and right + gap can break that, so a test looks at those alone (found by
 * a binary search) instead of every span in the lane: cards placed in time order crowd the
 * first lane of a full board, and comparing each new card with all of them made a layout cost
 * the square of the number of notes. The span test itself is the same comparison, so the
 * answer is exactly that of comparing with every span.
 */
export class LaneSpans {
  private readonly starts: number[] = [];
  private readonly ends: number[] = [];
  private widest = 0;
  /** Spans with an edge that is no number (from a cue time that is none): they fit nothing. */
  private unordered = 0;

  get size(): number {
    return this.starts.length + this.unordered;
  }

  /** The number of spans whose start − gap is at most `value`. */
  private countUpTo(value: number): number {
    let low = 0;
    let high = this.starts.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (this.starts[mid]! - LANE_GAP <= value) low = mid + 1;
      else high = mid;
    }
    return low;
  }

  fits(left: number, right: number): boolean {
    if (this.size === 0) return true;
    // Every comparison with a value that is no number is false, so no span lets such a card by.
    if (this.unordered > 0 || Number.isNaN(left) || Number.isNaN(right)) return false;
    // A span starting this far left ends before left − gap − 1 however wide it is (the extra
    // pixel keeps rounding out of the decision); the exact test below decides the others.
    const reach = left - LANE_GAP - this.widest - 1;
    for (let i = this.countUpTo(right) - 1; i >= 0; i -= 1) {
      const start = this.starts[i]!;
      if (start < reach) break;
      if (!(right < start - LANE_GAP || left > this.ends[i]! + LANE_GAP)) return false;
    }
    return true;
  }

  add(start: number, end: number): void {
    if (Number.isNaN(start) || Number.isNaN(end)) {
      this.unordered += 1;
      return;
    }
    // After every span starting at or before this one.
    let at = 0;
    let high = this.starts.length;
    while (at < high) {
      const mid = (at + high) >> 1;
      if (this.starts[mid]! <= start) at = mid + 1;
      else high = mid;
    }
    this.starts.splice(at, 0, start);
    this.ends.splice(at, 0, end);
    this.widest = Math.max(this.widest, end - start);
  }
}

function cardSize(marker: CalloutMarker, width: number, height: number) {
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

/**
 * Places every note's card: stored positions and sizes are kept (clamped to the margins),
 * the rest go beside their dot in the first of up to three lanes above and three below the
 * band where they keep 20 px clear of the cards already there. Pure; greedy in time order.
 */
export function layoutCallouts(input: CalloutLayoutInput): CalloutLayout[] {
  const { width: W, height: H, bandTop, bandHeight, duration } = input;
  if (W === 0 || H === 0 || input.markers.length === 0 || !(duration > 0)) return [];

  const dotY = bandTop + bandHeight / 2;
  const { lanesAbove, lanesBelow, pitchAbove, pitchBelow } = laneMetrics(H, bandTop, bandHeight);
  const lanes = laneOrder(lanesAbove, lanesBelow);

  // Array#sort is stable, so equal times keep their input order.
  const ordered = sortByTime(input.markers);
  const layouts: CalloutLayout[] = [];
  for (const marker of ordered) {
    const x = (marker.time / duration) * W;
    const size = cardSize(marker, W, H);
    let left: number;
    let top: number;
    if (marker.bubblePosition) {
      left = clamp(marker.bubblePosition.xRatio * W, CARD_MARGIN_X, W - size.width - CARD_MARGIN_X);
      top = clamp(marker.bubblePosition.yRatio * H, CARD_MARGIN_Y, H - size.height - CARD_MARGIN_Y);
    } else {
      const candidate = x > 0.7 * W ? x - size.width - DOT_GAP : x + DOT_GAP;
      left = clamp(candidate, CARD_MARGIN_X, W - size.width - CARD_MARGIN_X);
      const right = left + size.width;
      const lane = lanes.find((l) => l.spans.fits(left, right)) ?? lanes[0]!;
      lane.spans.add(left, right);
      top =
        lane.side === 'above'
          ? Math.max(CARD_MARGIN_Y, bandTop - 84 - lane.index * pitchAbove)
          : Math.min(
              H - size.height - CARD_MARGIN_Y,
              bandTop + bandHeight + 24 + lane.index * pitchBelow,
            );
    }
    const align = left + size.width / 2 >= x ? 'right' : 'left';
    let bendY = dotY;
    if (dotY < top) bendY = top + 24;
    else if (dotY > top + size.height) bendY = top + size.height - 24;
    layouts.push({
      id: marker.id,
      x,
      dotY,
      bubbleLeft: left,
      bubbleTop: top,
      bubbleWidth: size.width,
      bubbleHeight: size.height,
      align,
      connectorX: align === 'right' ? left - 18 : left + size.width + 18,
      connectorY: clamp(bendY, top + 18, top + size.height - 18),
    });
  }
  return layouts;
}
