// Frames of the zoomed work area in Chromium at 2560 × 1440: a 4-minute song with 500 notes of
// realistic texts (and the same song with none, for reference), zoomed to 20 ms per pixel. For
// about 3 s each: scrolling in time with a horizontal wheel, one event per display frame, and
// zooming in and out around the pointer with Ctrl+wheel, one event per frame; then playback
// while zoomed. Per gesture, the main thread's CPU time per frame from a trace (as the playback
// frames bench counts it) and the intervals of the page's animation frames, p50 / p95 / max,
// medians over rounds, beside the goals. Prints figures; asserts nothing about time.
import { availableParallelism, loadavg } from 'node:os';
import { test } from 'vitest';
import type { CDPSession, Page } from 'playwright-core';
import { useServedPage } from '../../tests/e2e/support/pageFixture';
import { realisticBoard, seedBoardScript } from '../../tests/e2e/support/realisticBoard';
import { FINE_PEAKS_STORED } from '../../tests/e2e/host/support/stored-draft';
import {
  CUES_DRAWN,
  READ_WORK_AREA_VIEW,
  type WorkAreaView,
} from '../../tests/e2e/support/workArea';
import { traceFrames, type FrameCost } from '../support/frame-trace';
import {
  START_FRAME_LOG,
  STOP_FRAME_LOG,
  medianSpread,
  showSpread,
  spread,
  type FrameLog,
  type Spread,
} from '../support/frame-log';

const AREA = { width: 2560, height: 1440 };
const COUNTS = [500, 0];
const SECONDS_PER_PX = 0.02;
const GESTURE_MS = 3000;
const PLAY_MS = 4000;
const FRAME_MS = 1000 / 60;
const ROUNDS = Math.max(1, Number(process.env.SHOTMARK_FRAME_ROUNDS ?? 3));
/** A horizontal wheel's travel per frame: 0.48 s of song at 20 ms a pixel. */
const SCROLL_PX = 24;
/**
 * A Ctrl+wheel's travel per frame (about ×1.065 each), and the frames of each swing: in twice
 * the detail, out to half of it, back; the span stays within 10–40 ms a pixel.
 */
const ZOOM_PX = 25;
const ZOOM_SWING = 11;
const CTRL = 2;
const NO_BACKDROP_BLUR =
  '* { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }';

const served = useServedPage();

/** A page script (an async function body) run in the page. */
const run = <T>(page: Page, body: string): Promise<T> =>
  page.evaluate(`(async () => { ${body} })()`) as Promise<T>;

const settle = (page: Page) =>
  run(
    page,
    'await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 50)))); return true;',
  );

/** Grows or shrinks the viewport until the work area's inner box is AREA. */
async function fitWorkArea(page: Page): Promise<WorkAreaView> {
  let viewport = { width: AREA.width + 40, height: AREA.height + 300 };
  for (let round = 0; round < 5; round += 1) {
    await page.setViewportSize(viewport);
    await page.waitForTimeout(300);
    const area = await run<WorkAreaView>(page, READ_WORK_AREA_VIEW);
    if (Math.abs(area.inner - AREA.width) < 1 && Math.abs(area.height - AREA.height) < 1) break;
    viewport = {
      width: Math.round(viewport.width + AREA.width - area.inner),
      height: Math.round(viewport.height + AREA.height - area.height),
    };
  }
  return run<WorkAreaView>(page, READ_WORK_AREA_VIEW);
}

interface Board {
  count: number;
  page: Page;
  cdp: CDPSession;
  area: WorkAreaView;
}

/**
 * A page with the board of `count` notes restored from its draft, its fine peaks computed and
 * stored by an earlier visit (so the measured page decodes nothing), on the bench's work area.
 */
async function openBoard(count: number): Promise<Board> {
  const page = await served.newPage();
  // The ambient glows drift forever behind the blurred work area; without a GPU their repaint
  // swamps every frame, so they stand still here (the page's reduced-motion form).
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(served.url);
  await page.locator('.empty-state').waitFor();
  await run(page, seedBoardScript(realisticBoard(count)));
  await page.reload();
  await page.waitForFunction(`(async () => { ${FINE_PEAKS_STORED} })()`, null, {
    timeout: 120_000,
    polling: 500,
  });
  // A fresh document restores the draft with its fine peaks.
  await page.goto('about:blank');
  await page.goto(served.url);
  await page.locator('.workspace__svg').waitFor({ timeout: 120_000 });
  // Without a GPU, Chromium blurs the backdrops in software on every frame, which says nothing
  // about the page's own work; the blur is switched off, as in the playback frames bench.
  await page.addStyleTag({ content: NO_BACKDROP_BLUR });
  await page.waitForFunction(`${CUES_DRAWN} >= ${count}`, null, { timeout: 120_000, polling: 100 });
  const area = await fitWorkArea(page);
  await page.waitForTimeout(1000);
  const cdp = await page.context().newCDPSession(page);
  return { count, page, cdp, area };
}

const wheel = (
  cdp: CDPSession,
  x: number,
  y: number,
  deltaX: number,
  deltaY: number,
  modifiers = 0,
) => cdp.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x, y, deltaX, deltaY, modifiers });

/**
 * Shows the whole song, then zooms with Ctrl+wheel around the middle of the band until the
 * span is 20 ms a pixel of the drawing; returns the area then.
 */
async function zoomToBenchSpan(board: Board): Promise<WorkAreaView> {
  const { page, cdp } = board;
  await page.keyboard.press('Control+0');
  await settle(page);
  let area = await run<WorkAreaView>(page, READ_WORK_AREA_VIEW);
  const x = area.left + area.width / 2;
  for (let step = 0; step < 6; step += 1) {
    const target = SECONDS_PER_PX * area.inner;
    if (Math.abs(area.span / target - 1) < 1e-9) break;
    // A first guess from the wheel's pace (×1.28 a 100 px notch), sent in notches of at most
    // 400 px; the next round corrects what is left.
    let travel = (-Math.log(area.span / target) / Math.log(1.28)) * 100;
    while (Math.abs(travel) > 1e-6) {
      const notch = Math.max(-400, Math.min(400, travel));
      await wheel(cdp, x, area.bandMiddle, 0, notch, CTRL);
      travel -= notch;
    }
    await settle(page);
    area = await run<WorkAreaView>(page, READ_WORK_AREA_VIEW);
  }
  return area;
}

interface Measured {
  frames: FrameCost[];
  log: FrameLog;
  /** Wheel events sent, and ms from the first to the last. */
  sent: number;
  took: number;
}

/** Traces and logs the frames while `drive` runs. */
async function measure(board: Board, drive: () => Promise<number>): Promise<Measured> {
  const { page, cdp } = board;
  let sent = 0;
  let took = 0;
  await run(page, START_FRAME_LOG);
  const { frames } = await traceFrames(cdp, async () => {
    const from = performance.now();
    sent = await drive();
    took = performance.now() - from;
    // The frame of the last event.
    await settle(page);
  });
  const log = await run<FrameLog>(page, STOP_FRAME_LOG);
  return { frames, log, sent, took };
}

/**
 * Sends `deltas[i]` as the wheel of frame i, one every display frame, as a device does: without
 * waiting for the page to answer the one before (the engine merges the wheels that queue up
 * while the page is busy, as it does those of a real wheel). Resolves once the page has handled
 * them all.
 */
async function paced(
  cdp: CDPSession,
  x: number,
  y: number,
  deltas: readonly { dx: number; dy: number }[],
  modifiers: number,
): Promise<number> {
  const from = performance.now();
  const handled: Promise<unknown>[] = [];
  for (const [i, { dx, dy }] of deltas.entries()) {
    handled.push(wheel(cdp, x, y, dx, dy, modifiers));
    const wait = from + (i + 1) * FRAME_MS - performance.now();
    if (wait > 0) await new Promise((resolve) => setTimeout(resolve, wait));
  }
  await Promise.all(handled);
  return deltas.length;
}

const FRAMES = Math.round(GESTURE_MS / FRAME_MS);

/** Later for the first half, back for the second. */
const SCROLL_PLAN = Array.from({ length: FRAMES }, (_, i) => ({
  dx: i < FRAMES / 2 ? SCROLL_PX : -SCROLL_PX,
  dy: 0,
}));

/** In for a swing, out for two, in for one, over and over (a wheel upward zooms in). */
const ZOOM_PLAN = Array.from({ length: FRAMES }, (_, i) => {
  const phase = i % (4 * ZOOM_SWING);
  const inward = phase < ZOOM_SWING || phase >= 3 * ZOOM_SWING;
  return { dx: 0, dy: inward ? -ZOOM_PX : ZOOM_PX };
});

async function scrolling(board: Board): Promise<Measured> {
  const area = await zoomToBenchSpan(board);
  return measure(board, () =>
    paced(board.cdp, area.left + area.width * 0.4, area.bandMiddle, SCROLL_PLAN, 0),
  );
}

async function zooming(board: Board): Promise<Measured> {
  const area = await zoomToBenchSpan(board);
  return measure(board, () =>
    paced(board.cdp, area.left + area.width * 0.4, area.bandMiddle, ZOOM_PLAN, CTRL),
  );
}

/** Zoomed to the bench's span, plays; after the first frames of playback, measures PLAY_MS. */
async function playing(board: Board): Promise<Measured & { moved: string }> {
  const { page } = board;
  await zoomToBenchSpan(board);
  const clock = () => page.locator('.workspace__playhead-label').getAttribute('aria-label');
  const before = await clock();
  await page.locator('.transport__play').click();
  await page.waitForFunction(
    (was) =>
      document.querySelector('.workspace__playhead-label')?.getAttribute('aria-label') !== was,
    before,
    { timeout: 60_000, polling: 'raf' },
  );
  await page.waitForTimeout(800);
  const measured = await measure(board, async () => {
    await page.waitForTimeout(PLAY_MS);
    return 0;
  });
  const after = await clock();
  await page.locator('.transport__play').click();
  return { ...measured, moved: `${before} -> ${after}` };
}

type Gesture = 'scroll' | 'zoom' | 'play';
const GESTURES: Gesture[] = ['scroll', 'zoom', 'play'];

interface RoundFigures {
  cpu: Spread;
  interval: Spread;
}

const describeRound = (m: Measured): string =>
  `${m.frames.length} traced frames, main-thread CPU ${showSpread(spread(m.frames.map((f) => f.total)), 2)}; ` +
  `${m.log.intervals.length} animation frames, interval ${showSpread(spread(m.log.intervals))}; ` +
  `${m.log.viewChanges} frames showed a new span` +
  (m.sent > 0
    ? `; ${m.sent} wheels sent in ${m.took.toFixed(0)} ms reached the page as ${m.log.wheels} events (the engine merges those that queue up)`
    : '');

/** Where the main thread's time went in the frames of the longest tenth, mean ms a frame. */
function slowestParts(frames: readonly FrameCost[]): string {
  const slow = [...frames]
    .sort((a, b) => b.total - a.total)
    .slice(0, Math.max(1, frames.length / 10));
  const mean = (pick: (f: FrameCost) => number) =>
    (slow.reduce((sum, f) => sum + pick(f), 0) / slow.length).toFixed(2);
  return (
    `slowest tenth of frames: script ${mean((f) => f.script)}, style+layout ${mean((f) => f.layout)}, ` +
    `paint ${mean((f) => f.paint)}, layerize+commit ${mean((f) => f.layers)} ms`
  );
}

test('frames while the zoomed band scrolls, zooms and plays', { timeout: 900_000 }, async () => {
  const boards: Board[] = [];
  for (const count of COUNTS) boards.push(await openBoard(count));
  const figures = new Map<string, RoundFigures[]>();
  const lines: string[] = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const board of boards) {
      for (const gesture of GESTURES) {
        const m =
          gesture === 'scroll'
            ? await scrolling(board)
            : gesture === 'zoom'
              ? await zooming(board)
              : await playing(board);
        const key = `${gesture} ${board.count}`;
        const list = figures.get(key) ?? [];
        list.push({
          cpu: spread(m.frames.map((f) => f.total)),
          interval: spread(m.log.intervals),
        });
        figures.set(key, list);
        const moved = 'moved' in m ? ` (playhead ${String(m.moved)})` : '';
        lines.push(
          `  round ${round + 1}, ${gesture}, ${board.count} cues${moved}: ${describeRound(m)}; ` +
            slowestParts(m.frames),
        );
      }
    }
  }
  const of = (gesture: Gesture, count: number) => {
    const rounds = figures.get(`${gesture} ${count}`)!;
    return {
      cpu: medianSpread(rounds.map((r) => r.cpu)),
      interval: medianSpread(rounds.map((r) => r.interval)),
    };
  };
  const area = boards[0]!.area;
  const zoomed = await zoomToBenchSpan(boards[0]!);
  const summary: string[] = [];
  for (const gesture of ['scroll', 'zoom'] as const) {
    for (const count of COUNTS) {
      const { cpu, interval } = of(gesture, count);
      summary.push(
        `  ${gesture === 'scroll' ? 'scrolling' : 'zooming'}, ${count} cues: main-thread CPU per ` +
          `frame ${showSpread(cpu, 2)}` +
          (count === 500 ? ' (goal p95 <= 16.7 ms)' : '') +
          `; animation-frame interval ${showSpread(interval)}`,
      );
    }
  }
  const play500 = of('play', 500);
  const play0 = of('play', 0);
  summary.push(
    `  playing, 500 cues: main-thread CPU per frame ${showSpread(play500.cpu, 2)}; interval ${showSpread(play500.interval)}`,
    `  playing, 0 cues: main-thread CPU per frame ${showSpread(play0.cpu, 2)}; interval ${showSpread(play0.interval)}`,
    `  playing, 500 / 0 cues: main-thread CPU p95 ${(play500.cpu.p95 / play0.cpu.p95).toFixed(2)}x ` +
      `(goal <= 1.5x), animation-frame interval p95 ${(play500.interval.p95 / play0.interval.p95).toFixed(2)}x`,
  );
  console.log(
    `zoomed work area frames in Chromium on ${area.inner.toFixed(0)} x ${area.height.toFixed(0)}, ` +
      `${((zoomed.span / zoomed.inner) * 1000).toFixed(2)} ms per pixel (span ${zoomed.span.toFixed(1)} s ` +
      `of a ${realisticBoard(0).durationSeconds} s song); load average ${loadavg()[0]!.toFixed(1)} on ` +
      `${availableParallelism()} cores; ${ROUNDS} rounds, medians of each round's figures\n` +
      `${lines.join('\n')}\n${summary.join('\n')}`,
  );
  for (const board of boards) await board.page.close();
});
