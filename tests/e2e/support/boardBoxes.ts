import type { Page } from 'playwright-core';
import { formatClock } from '../../../ui/lib/clock';
import { bandGeometry } from '../../../ui/workspace/geometry';
import type { Marker } from '../../../ui/model/types';

/**
 * Measures a board from the boxes the page has drawn: how much the note cards overlap one
 * another and the waveform band, which cue dots lie on a card, and how many notes show their
 * first line in full. The reading runs in the page (any engine: Chromium through playwright,
 * WebKitGTK through the desktop tests' page channel); the sums are made here.
 */

/** A rectangle in CSS px of the viewport. */
export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** What the page is told about one note, to find its card and its first line. */
export interface NoteProbe {
  id: string;
  /** The note's time as a card's time button shows it. */
  timeLabel: string;
  /** The note's first line, trimmed ('' for an empty note). */
  firstLine: string;
}

/**
 * How a card shows its note's first line:
 * - "full": every character of it lies inside the boxes that clip the card's text and no other
 *   element is drawn over it;
 * - "not in text": the card's text does not hold it (a label, a cut text, a chip);
 * - "clipped": part of it lies outside the preview or a box around it (overflow, an ellipsis,
 *   a line cut by the card's height, the window's edge);
 * - "under a card" / "under a dot" / "covered": another card, a cue dot or another element is
 *   drawn over part of it;
 * - "no preview": the card shows no text (a bare frame, or the editor is open).
 */
export type FirstLineShown =
  'full' | 'not in text' | 'clipped' | 'under a card' | 'under a dot' | 'covered' | 'no preview';

export interface CardReading {
  /** The frame's box (the card's own box when it has no frame element). */
  frame: Box;
  chip: boolean;
  /** The index of the note this card shows in the probes, or -1 when none could be told. */
  note: number;
  /** For messages: the card's time label, or the start of its text, or its frame's corner. */
  label: string;
  firstLine: FirstLineShown;
}

export interface DotReading {
  x: number;
  y: number;
  radius: number;
  label: string;
}

export interface BoardReading {
  /** The work area's inner box (inside its border), or null when there is no work area. */
  area: Box | null;
  /** The band's background as drawn, or null when the drawing holds no band rectangle. */
  band: Box | null;
  cards: CardReading[];
  dots: DotReading[];
}

/**
 * Runs in the page: reads the boxes of the work area, the band, every card and every cue dot.
 * Self-contained (it is sent to the page as source text), so it uses nothing from outside.
 */
export function readBoardInPage(probes: NoteProbe[]): BoardReading {
  const boxOf = (r: DOMRect | Box): Box => ({
    left: r.left,
    top: r.top,
    right: r.right,
    bottom: r.bottom,
  });
  const collapse = (text: string) => text.replace(/\s+/g, ' ').trim();
  const isShown = (element: Element) =>
    typeof element.checkVisibility !== 'function' ||
    element.checkVisibility({ opacityProperty: true, visibilityProperty: true });
  const intersect = (a: Box, b: Box): Box => ({
    left: Math.max(a.left, b.left),
    top: Math.max(a.top, b.top),
    right: Math.min(a.right, b.right),
    bottom: Math.min(a.bottom, b.bottom),
  });
  /** The box inside an element's border and scroll bars: what it lets its content show in. */
  const paddingBox = (element: Element): Box => {
    const r = element.getBoundingClientRect();
    const style = getComputedStyle(element);
    const left = r.left + parseFloat(style.borderLeftWidth);
    const top = r.top + parseFloat(style.borderTopWidth);
    const right = r.right - parseFloat(style.borderRightWidth);
    const bottom = r.bottom - parseFloat(style.borderBottomWidth);
    if (!(element instanceof HTMLElement)) return { left, top, right, bottom };
    // Scroll bars take room inside the border; clientWidth and clientHeight leave them out.
    const barX = right - left - element.clientWidth > 1.5 ? right - left - element.clientWidth : 0;
    const barY =
      bottom - top - element.clientHeight > 1.5 ? bottom - top - element.clientHeight : 0;
    return { left, top, right: right - barX, bottom: bottom - barY };
  };
  /** Where content of `element` can show: the viewport cut by every box that clips it. */
  const clipBoxOf = (element: Element): Box => {
    let clip: Box = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    for (let node: Element | null = element; node !== null; node = node.parentElement) {
      if (node === document.documentElement || node === document.body) break;
      const style = getComputedStyle(node);
      if (style.overflowX !== 'visible' || style.overflowY !== 'visible') {
        clip = intersect(clip, paddingBox(node));
      }
    }
    return clip;
  };

  /**
   * The boxes of the words (runs of characters other than white space) of `root`'s text from
   * `from` to `to`, as lines draw them. White space is left out: a space at a soft line break
   * hangs past the line's end without being drawn.
   */
  const wordRects = (root: Element, from = 0, to = Infinity): DOMRect[] => {
    const rects: DOMRect[] = [];
    let start = 0;
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
      const text = node as Text;
      const end = start + text.data.length;
      for (const word of text.data.matchAll(/\S+/g)) {
        const wordStart = start + word.index;
        const wordEnd = wordStart + word[0].length;
        if (wordEnd <= from || wordStart >= to) continue;
        const range = document.createRange();
        range.setStart(text, Math.max(wordStart, from) - start);
        range.setEnd(text, Math.min(wordEnd, to) - start);
        for (const r of range.getClientRects()) {
          if (r.width > 0.5 && r.height > 0.5) rects.push(r);
        }
      }
      start = end;
    }
    return rects;
  };

  /**
   * Where `target` lies in `root`'s text (offsets into its text nodes joined), runs of white
   * space matching loosely; null when the text does not hold it.
   */
  const findText = (root: Element, target: string): { from: number; to: number } | null => {
    const raw = root.textContent ?? '';
    let loose = '';
    const rawIndex: number[] = [];
    let inSpace = false;
    for (let i = 0; i < raw.length; i += 1) {
      const c = raw[i]!;
      if (/\s/.test(c)) {
        if (!inSpace && loose.length > 0) {
          loose += ' ';
          rawIndex.push(i);
        }
        inSpace = true;
      } else {
        loose += c;
        rawIndex.push(i);
        inSpace = false;
      }
    }
    const wanted = collapse(target);
    const at = wanted.length > 0 ? loose.indexOf(wanted) : -1;
    if (at < 0) return null;
    return { from: rawIndex[at]!, to: rawIndex[at + wanted.length - 1]! + 1 };
  };

  /** How `card` shows the first line `line` (see FirstLineShown). */
  const firstLineShown = (card: Element, line: string): CardReading['firstLine'] => {
    const preview = card.querySelector('.marker-callout__preview');
    if (preview === null || !isShown(preview)) return 'no preview';
    if (line.length === 0) return 'full';
    const found = findText(preview, line);
    if (found === null) return 'not in text';
    const rects = wordRects(preview, found.from, found.to);
    if (rects.length === 0) return 'clipped';
    const clip = clipBoxOf(preview);
    for (const r of rects) {
      const shownHeight = Math.min(r.bottom, clip.bottom) - Math.max(r.top, clip.top);
      if (r.left < clip.left - 1 || r.right > clip.right + 1 || shownHeight < 0.8 * r.height) {
        return 'clipped';
      }
    }
    // A line clamp ends its last shown line with an ellipsis drawn over the line's end: a first
    // line that ends on that line, with text hidden after it, is cut unless room is left there.
    const style = getComputedStyle(preview);
    const clamp = style.getPropertyValue('-webkit-line-clamp');
    if (clamp !== '' && clamp !== 'none') {
      const all = wordRects(preview);
      const isHidden = (r: DOMRect) => r.bottom > clip.bottom + 1 || r.right > clip.right + 1;
      const lastShownTop = Math.max(...all.filter((r) => !isHidden(r)).map((r) => r.top));
      // (A word that the ellipsis cuts is reported twice: whole, and as far as it is drawn.)
      const onLastLine = rects.filter((r) => r.top >= lastShownTop - 1);
      const end = Math.max(...onLastLine.map((r) => r.right));
      if (
        all.some(isHidden) &&
        onLastLine.length > 0 &&
        end + parseFloat(style.fontSize) > clip.right
      ) {
        return 'clipped';
      }
    }
    // Whatever is drawn on top at points across the line must belong to this card.
    for (const r of rects) {
      for (const yShare of [0.3, 0.7]) {
        const y = r.top + r.height * yShare;
        const xs: number[] = [];
        for (let x = r.left + 1; x < r.right - 1; x += 4) xs.push(x);
        xs.push(r.right - 1);
        for (const x of xs) {
          const hit = document.elementFromPoint(x, y);
          if (hit === null) return 'clipped';
          if (card.contains(hit)) continue;
          if (hit.closest('.marker-anchor') !== null) return 'under a dot';
          if (hit.closest('.marker-callout') !== null) return 'under a card';
          return 'covered';
        }
      }
    }
    return 'full';
  };

  const areaElement = document.querySelector('.workspace');
  const area = areaElement === null ? null : paddingBox(areaElement);
  const bandRect = document.querySelector('.workspace__svg > rect');
  const bandBox = bandRect === null ? null : bandRect.getBoundingClientRect();
  const band = bandBox !== null && bandBox.width > 0 && bandBox.height > 0 ? boxOf(bandBox) : null;

  const byId = new Map(probes.map((probe, index) => [probe.id, index]));
  const byTime = new Map<string, number[]>();
  probes.forEach((probe, index) => {
    byTime.set(probe.timeLabel, [...(byTime.get(probe.timeLabel) ?? []), index]);
  });
  const taken = new Set<number>();
  const cards: CardReading[] = [];
  for (const card of document.querySelectorAll('.marker-callout')) {
    if (!isShown(card)) continue;
    const frameElement = card.querySelector('.marker-callout__frame') ?? card;
    const frame = boxOf(frameElement.getBoundingClientRect());
    if (frame.right - frame.left <= 0 || frame.bottom - frame.top <= 0) continue;
    const timeLabel = card.querySelector('.marker-callout__time')?.textContent?.trim() ?? '';
    const text = collapse(card.querySelector('.marker-callout__preview')?.textContent ?? '');
    const holds = (index: number) => {
      const line = collapse(probes[index]!.firstLine);
      return line.length > 0 && text.includes(line);
    };
    // The card's note: by a note id on the card if it carries one, else by its time label
    // (preferring a note whose first line its text holds), else by its text alone.
    let note: number;
    const id = card.getAttribute('data-marker-id') ?? card.getAttribute('data-id');
    if (id !== null && byId.has(id)) {
      note = byId.get(id)!;
    } else if (timeLabel !== '') {
      const free = (byTime.get(timeLabel) ?? []).filter((index) => !taken.has(index));
      note = free.find(holds) ?? free[0] ?? -1;
    } else {
      let longest = -1;
      probes.forEach((probe, index) => {
        if (taken.has(index) || !holds(index)) return;
        if (longest < 0 || probe.firstLine.length > probes[longest]!.firstLine.length) {
          longest = index;
        }
      });
      note = longest;
    }
    if (note >= 0) taken.add(note);
    cards.push({
      frame,
      chip: card.classList.contains('is-chip'),
      note,
      label:
        timeLabel || text.slice(0, 24) || `(${Math.round(frame.left)}, ${Math.round(frame.top)})`,
      firstLine:
        note >= 0
          ? firstLineShown(card, probes[note]!.firstLine)
          : card.querySelector('.marker-callout__preview') === null
            ? 'no preview'
            : 'not in text',
    });
  }

  const dots: DotReading[] = [];
  for (const anchor of document.querySelectorAll('.marker-anchor')) {
    if (!isShown(anchor)) continue;
    const r = anchor.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) continue;
    dots.push({
      x: r.left + r.width / 2,
      y: r.top + r.height / 2,
      radius: Math.min(r.width, r.height) / 2,
      label: anchor.getAttribute('aria-label') ?? '',
    });
  }
  return { area, band, cards, dots };
}

/** The probes for a board's notes, in the board's order. */
export function noteProbes(markers: readonly Pick<Marker, 'id' | 'time' | 'note'>[]): NoteProbe[] {
  return markers.map((m) => ({
    id: m.id,
    timeLabel: formatClock(m.time),
    firstLine: m.note
      .trim()
      .split(/\r\n|[\r\n\u2028\u2029]/)[0]!
      .trim(),
  }));
}

/** A page expression that reads the board (see readBoardInPage). */
export function readBoardExpression(probes: readonly NoteProbe[]): string {
  return `(${readBoardInPage.toString()})(${JSON.stringify(probes)})`;
}

/** Overlaps thinner than this (px) are rounding slivers of boxes that touch, not overlaps. */
const SLIVER_PX = 0.5;

/** The area two boxes share, in px²; 0 when they only touch or share a sliver. */
export function overlapArea(a: Box, b: Box): number {
  const width = Math.min(a.right, b.right) - Math.max(a.left, b.left);
  const height = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
  return width < SLIVER_PX || height < SLIVER_PX ? 0 : width * height;
}

/** Whether a round dot reaches into a box by more than a sliver. */
export function dotOnBox(dot: DotReading, box: Box): boolean {
  const dx = Math.max(box.left - dot.x, 0, dot.x - box.right);
  const dy = Math.max(box.top - dot.y, 0, dot.y - box.bottom);
  return Math.hypot(dx, dy) < dot.radius - SLIVER_PX;
}

export interface BoardFigures {
  /** Card-on-card overlap, px², summed over every pair of cards. */
  cardOnCard: number;
  /** Card-on-band overlap, px², summed over the cards. */
  cardOnBand: number;
  /** Notes whose first line some card shows in full. */
  firstLinesInFull: number;
  notes: number;
  cards: number;
  chips: number;
  /** Cue dots that lie on a card's frame. */
  dotsOnCards: number;
  /** For a failure's message: the largest overlaps of each kind and the first dots on cards. */
  worst: string[];
  /** How many cards show their note's first line in each way (see FirstLineShown). */
  firstLineWays: Partial<Record<FirstLineShown, number>>;
  /** The band's box the cards were measured against, or null when the page has no work area. */
  band: Box | null;
  /** Whether the board stopped changing before it was measured. */
  settled: boolean;
}

/**
 * The band's box when the drawing holds none: the band's geometry for the area's inner height,
 * across the area's whole width.
 */
function bandFromArea(area: Box): Box {
  const band = bandGeometry(area.bottom - area.top);
  const top = area.top + band.bandTop;
  return { left: area.left, top, right: area.right, bottom: top + band.bandHeight };
}

export function boardFigures(
  reading: BoardReading,
  noteCount: number,
  settled = true,
): BoardFigures {
  const band = reading.band ?? (reading.area === null ? null : bandFromArea(reading.area));
  const { cards, dots } = reading;
  const pairs: { size: number; text: string }[] = [];
  let cardOnCard = 0;
  for (let i = 0; i < cards.length; i += 1) {
    for (let j = i + 1; j < cards.length; j += 1) {
      const area = overlapArea(cards[i]!.frame, cards[j]!.frame);
      cardOnCard += area;
      if (area > 0) {
        pairs.push({
          size: area,
          text: `cards ${cards[i]!.label} and ${cards[j]!.label}: ${Math.round(area)} px²`,
        });
      }
    }
  }
  const onBand: { size: number; text: string }[] = [];
  let cardOnBand = 0;
  for (const card of cards) {
    const area = band === null ? 0 : overlapArea(card.frame, band);
    cardOnBand += area;
    if (area > 0) {
      onBand.push({ size: area, text: `card ${card.label} on the band: ${Math.round(area)} px²` });
    }
  }
  const onCards: string[] = [];
  for (const dot of dots) {
    const under = cards.find((card) => dotOnBox(dot, card.frame));
    if (under !== undefined) onCards.push(`dot "${dot.label}" on card ${under.label}`);
  }
  const largest = (found: { size: number; text: string }[], count: number) =>
    found
      .sort((x, y) => y.size - x.size)
      .slice(0, count)
      .map((f) => f.text);
  const full = new Set(cards.filter((c) => c.firstLine === 'full').map((c) => c.note));
  const firstLineWays: Partial<Record<FirstLineShown, number>> = {};
  for (const card of cards) {
    firstLineWays[card.firstLine] = (firstLineWays[card.firstLine] ?? 0) + 1;
  }
  return {
    cardOnCard,
    cardOnBand,
    firstLinesInFull: full.size,
    notes: noteCount,
    cards: cards.length,
    chips: cards.filter((c) => c.chip).length,
    dotsOnCards: onCards.length,
    worst: [...largest(pairs, 5), ...largest(onBand, 4), ...onCards.slice(0, 3)],
    firstLineWays,
    band,
    settled,
  };
}

/** Runs a page expression and returns its (JSON) value. */
export type PageEvaluate = <T>(expression: string) => Promise<T>;

/**
 * A page expression: the number of cues the work area has drawn (the connector canvas carries
 * it), or null when the canvas does not say.
 */
const CUES_DRAWN_OR_NULL = `(() => {
  const count = document.querySelector('.workspace__connectors')?.getAttribute('data-cues');
  return count === null || count === undefined ? null : Number(count);
})()`;

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Waits until the board has stopped changing, then measures it: until the page has drawn all
 * `notes` (a large board joins the area a share of cues per frame) and two readings 250 ms
 * apart are the same. A page that draws fewer cues than notes (cues left out, or a count that
 * means something else) counts as settled once the count and the reading have stayed the same
 * for 2 s. A board still changing after `timeoutMs` is measured as it is, with `settled` false.
 */
export async function measureBoard(
  evaluate: PageEvaluate,
  notes: readonly Pick<Marker, 'id' | 'time' | 'note'>[],
  timeoutMs = 20_000,
): Promise<BoardFigures> {
  const expression = readBoardExpression(noteProbes(notes));
  const deadline = Date.now() + timeoutMs;
  let previous = '';
  let sameFor = 0;
  for (;;) {
    const drawn = await evaluate<number | null>(CUES_DRAWN_OR_NULL);
    const reading = await evaluate<BoardReading>(expression);
    const now = JSON.stringify({ drawn, reading });
    sameFor = now === previous ? sameFor + 1 : 0;
    previous = now;
    const allDrawn = drawn === null || drawn >= notes.length;
    if (sameFor >= (allDrawn ? 1 : 8)) return boardFigures(reading, notes.length);
    if (Date.now() > deadline) return boardFigures(reading, notes.length, false);
    await sleep(250);
  }
}

/** measureBoard for a playwright page. */
export function measureBoardInPage(
  page: Page,
  notes: readonly Pick<Marker, 'id' | 'time' | 'note'>[],
  timeoutMs?: number,
): Promise<BoardFigures> {
  return measureBoard((expression) => page.evaluate(expression), notes, timeoutMs);
}
