import { clamp } from '../lib/clamp';
import { CARD_MARGIN_X, CARD_MARGIN_Y } from '../model/cardLimits';

export interface Lane {
  side: 'above' | 'below';
  index: number;
  spans: LaneSpans;
}

const LANE_GAP = 20;
/** How far an automatically placed card keeps from its dot, across. */
export const DOT_GAP = 28;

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

/** A card's place before the board is cleared of overlaps: its left and top edges. */
export interface LanePlace {
  left: number;
  top: number;
}

export interface LaneCard {
  /** The dot's x in the area. */
  x: number;
  width: number;
  height: number;
}

/**
 * The lane placement of automatically placed cards, greedy in the order given (time order): each
 * goes beside its dot, right of it unless the dot lies past 70% of the width, in the first lane
 * of the order where it keeps 20 px clear of the cards already there, or lane above 0 when none
 * does. A card in a lane above has its top placed from the band (so a tall one reaches into
 * it), a card in a lane below its top, lifted to keep the bottom margin. The lanes look at
 * horizontal extents only: cards of neighbouring lanes may overlap, which the clearing that
 * follows mends.
 */
export function lanePlaces(
  cards: readonly LaneCard[],
  area: { width: number; height: number; bandTop: number; bandHeight: number },
): LanePlace[] {
  const { width: W, height: H, bandTop, bandHeight } = area;
  const { lanesAbove, lanesBelow, pitchAbove, pitchBelow } = laneMetrics(H, bandTop, bandHeight);
  const lanes = laneOrder(lanesAbove, lanesBelow);
  return cards.map(({ x, width, height }) => {
    const candidate = x > 0.7 * W ? x - width - DOT_GAP : x + DOT_GAP;
    const left = clamp(candidate, CARD_MARGIN_X, W - width - CARD_MARGIN_X);
    const right = left + width;
    const lane = lanes.find((l) => l.spans.fits(left, right)) ?? lanes[0]!;
    lane.spans.add(left, right);
    const top =
      lane.side === 'above'
        ? Math.max(CARD_MARGIN_Y, bandTop - 84 - lane.index * pitchAbove)
        : Math.min(H - height - CARD_MARGIN_Y, bandTop + bandHeight + 24 + lane.index * pitchBelow);
    return { left, top };
  });
}
