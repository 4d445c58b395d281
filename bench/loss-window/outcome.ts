import type { ShownBoard, StoredBoard } from './page-scripts';

export type Outcome = 'kept' | 'lost' | 'torn';

/** The board before the edit and what it is with the edit, by note id. */
export interface ExpectedBoards {
  before: ReadonlyMap<string, string>;
  after: ReadonlyMap<string, string>;
  audioBytes: number;
  fileName: string;
}

const sameNotes = (
  markers: readonly { id: string; note: string }[],
  board: ReadonlyMap<string, string>,
): boolean => markers.length === board.size && markers.every((m) => board.get(m.id) === m.note);

const sortedTexts = (texts: Iterable<string>): string =>
  JSON.stringify([...texts].map((t) => t.trim()).sort());

/** Which of the two boards the stored record holds, or what is wrong with it. */
function storedIs(expected: ExpectedBoards, stored: StoredBoard): 'before' | 'after' | string {
  if (stored.state !== 'record') return `stored draft: ${stored.error ?? stored.state}`;
  if (stored.error) return `stored draft: ${stored.error}`;
  if (stored.audioBytes !== expected.audioBytes) {
    return `stored song has ${stored.audioBytes} bytes, not ${expected.audioBytes}`;
  }
  if (stored.fileName !== expected.fileName) return `stored file name ${stored.fileName}`;
  const markers = stored.markers ?? [];
  if (sameNotes(markers, expected.after)) return 'after';
  if (sameNotes(markers, expected.before)) return 'before';
  return `stored notes ${JSON.stringify(markers.map((m) => m.note))}`;
}

/** Which of the two boards the page shows, or what it shows instead. */
function shownIs(expected: ExpectedBoards, shown: ShownBoard): 'before' | 'after' | string {
  const cards = sortedTexts(shown.cards);
  if (shown.cards.length > 0 && cards === sortedTexts(expected.after.values())) return 'after';
  if (shown.cards.length > 0 && cards === sortedTexts(expected.before.values())) return 'before';
  if (shown.cards.length === 0) {
    const what = shown.emptyState ? 'the empty start panel' : 'no cards';
    return `page shows ${what}${shown.error ? ` and "${shown.error}"` : ''}`;
  }
  return `page shows ${JSON.stringify(shown.cards)}`;
}

/**
 * Kept: the stored draft and the page both hold the edit. Lost: both hold the earlier board
 * intact. Torn: anything else (notes missing or mixed, a partial record, an unreadable song or
 * draft, a page that shows something else than is stored), with the reason.
 */
export function classify(
  expected: ExpectedBoards,
  stored: StoredBoard,
  shown: ShownBoard,
): { outcome: Outcome; reason?: string } {
  const inStore = storedIs(expected, stored);
  const onPage = shownIs(expected, shown);
  if (inStore === 'after' && onPage === 'after') return { outcome: 'kept' };
  if (inStore === 'before' && onPage === 'before') return { outcome: 'lost' };
  const describe = (side: string): string =>
    side === 'after' || side === 'before' ? `${side} the edit` : side;
  return { outcome: 'torn', reason: `store: ${describe(inStore)}; page: ${describe(onPage)}` };
}

/** One trial's figures; `skipped` trials (the edit could not be made) count in no column. */
export interface TrialResult {
  outcome: Outcome | 'skipped';
  reason?: string;
  /** From the last keystroke's input event to the moment the app was told to end. */
  delayMs?: number;
  /** From that moment to the host's exit. */
  exitMs?: number;
  /** From the last keystroke to the start of the write that holds it (kept edits only). */
  writeBeganMs?: number;
  /** Processes still running after the host ended, which had to be killed. */
  leftovers?: string[];
}

export interface Cell {
  mode: string;
  delayMs: number;
  trials: TrialResult[];
}

const median = (values: number[]): number | undefined => {
  if (values.length === 0) return undefined;
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
};

const ms = (value: number | undefined): string =>
  value === undefined ? '-' : `${Math.round(value)}`;

export const count = (cell: Cell, outcome: TrialResult['outcome']): number =>
  cell.trials.filter((t) => t.outcome === outcome).length;

const figure = (cell: Cell, pick: (t: TrialResult) => number | undefined): number | undefined =>
  median(cell.trials.map(pick).filter((v): v is number => v !== undefined));

const COLUMNS = [
  'mode',
  'D ms',
  'kept',
  'lost',
  'torn',
  'skip',
  'real D ms',
  'exit ms',
  'write began ms',
];

/** The table of outcomes, one row per mode and delay, with medians of the timings. */
export function formatTable(cells: readonly Cell[]): string[] {
  const rows = cells.map((cell) => [
    cell.mode,
    String(cell.delayMs),
    String(count(cell, 'kept')),
    String(count(cell, 'lost')),
    String(count(cell, 'torn')),
    String(count(cell, 'skipped')),
    ms(figure(cell, (t) => t.delayMs)),
    ms(figure(cell, (t) => t.exitMs)),
    ms(figure(cell, (t) => (t.outcome === 'kept' ? t.writeBeganMs : undefined))),
  ]);
  const widths = COLUMNS.map((title, i) =>
    Math.max(title.length, ...rows.map((r) => r[i]!.length)),
  );
  const line = (cells: string[]): string =>
    cells.map((c, i) => (i === 0 ? c.padEnd(widths[i]!) : c.padStart(widths[i]!))).join('  ');
  return [line(COLUMNS), ...rows.map(line)];
}

/**
 * The loss window of one way of ending: the largest delay at which an edit was lost or torn,
 * and the smallest delay from which every edit of every larger delay tried was kept.
 */
export function lossWindow(cells: readonly Cell[]): string {
  const tried = [...cells]
    .filter((c) => c.trials.some((t) => t.outcome !== 'skipped'))
    .sort((a, b) => a.delayMs - b.delayMs);
  if (tried.length === 0) return 'no trial completed';
  const bad = tried.filter((c) => count(c, 'lost') + count(c, 'torn') > 0);
  if (bad.length === 0)
    return `every edit kept from the smallest delay tried (${tried[0]!.delayMs} ms)`;
  const largestBad = Math.max(...bad.map((c) => c.delayMs));
  const safeFrom = tried.find((c) => c.delayMs > largestBad);
  return (
    `edits lost or torn up to D = ${largestBad} ms; ` +
    (safeFrom ? `all kept from D = ${safeFrom.delayMs} ms` : 'no delay tried kept every edit')
  );
}
