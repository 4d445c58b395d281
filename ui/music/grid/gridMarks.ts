import type { BeatGrid } from '../beat/beatGrid';

/** Closer than this, beat ticks would blur into a grey wash: only bars are marked then. */
const MIN_BEAT_GAP_PX = 5;
/** Bar numbers stand at least this far apart: every bar, else every 4, 8, 16… */
const MIN_LABEL_GAP_PX = 34;

export interface GridMarks {
  /** x of each beat tick in view that is not a bar line. */
  beats: number[];
  /** x of each bar line in view. */
  bars: number[];
  /** The bar numbers shown, with their x. */
  labels: { x: number; bar: number }[];
}

/**
 * What the work area draws of a grid for the span `start`..`start + span` seconds across
 * `width` px: faint beat ticks (left out when they would crowd), stronger bar lines, and bar
 * numbers every 1, 4, 8, 16… bars, as often as they stay readable.
 */
export function gridMarks(grid: BeatGrid, start: number, span: number, width: number): GridMarks {
  const marks: GridMarks = { beats: [], bars: [], labels: [] };
  if (width <= 0 || span <= 0) return marks;
  const scale = width / span;
  const x = (time: number) => (time - start) * scale;
  const inView = (time: number) => time >= start && time <= start + span;
  const barStarts = new Set(grid.downbeats);
  const beatGap = grid.tempo > 0 ? (60 / grid.tempo) * scale : 0;
  if (beatGap >= MIN_BEAT_GAP_PX) {
    for (const beat of grid.beats)
      if (inView(beat) && !barStarts.has(beat)) marks.beats.push(x(beat));
  }
  const barGap = beatGap * Math.max(1, grid.beatsPerBar);
  let every = 1;
  while (barGap * every < MIN_LABEL_GAP_PX && every < 1024) every = every === 1 ? 4 : every * 2;
  grid.downbeats.forEach((bar, index) => {
    if (!inView(bar)) return;
    marks.bars.push(x(bar));
    const number = index + 1;
    if (number === 1 || number % every === 0) marks.labels.push({ x: x(bar), bar: number });
  });
  return marks;
}
