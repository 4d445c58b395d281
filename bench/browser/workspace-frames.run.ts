// Playback on a 2560 × 1440 work area in Chromium: main-thread CPU time per display frame (p50, p95, max) from a performance trace, with 0, 500 and 1,000 cues side by side in one run (several rounds, medians), and the ratios to 0 cues; then, on the board of 1,000, how long a keystroke in a note takes to be worked out and drawn; then restoring drafts of 1,000 and 10,000 notes: the time to the first cards, and while restoring, idle and playing 10,000 the longest frame, the longest main-thread task and how long after Play the first frame shows the playhead moved. Prints figures; asserts nothing about time.
import { cpus, loadavg } from 'node:os';
import { test } from 'vitest';
import type { CDPSession, Page } from 'playwright-core';
import { storeDraft } from '../../tests/e2e/support/draftSeed';
import { useServedPage } from '../../tests/e2e/support/pageFixture';
import { CUES_DRAWN } from '../../tests/e2e/support/workArea';
import { wavBlobInPage } from '../../tests/e2e/support/audio';
import { TONES } from '../../ui/model/types';
import { median, quantile } from '../support/frame-log';
import { traceFrames, type FrameCost, type MainThreadTrace } from '../support/frame-trace';

const CUES = 500;
const AREA = { width: 2560, height: 1440 };
const SONG_SECONDS = 600;
const MEASURE_MS = 4000;
const NO_BACKDROP_BLUR =
  '* { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }';

const served = useServedPage();

/** An armed draft of a 10-minute song with `cueCount` notes, stored as an earlier session would. */
async function seedDraft(page: Page, cueCount: number): Promise<void> {
  const seconds = SONG_SECONDS;
  const rate = 8000;
  const audioBlob = await wavBlobInPage(page, {
    dataBytes: seconds * rate * 2,
    sampleRate: rate,
    channels: 1,
  });
  const fileSize = await audioBlob.evaluate((blob) => blob.size);
  const notes = [
    'Wide shot',
    'Slow dolly in on the singer, neon rain behind',
    'Cut to crowd',
    'Drone rise over the city at dusk, hold on the skyline until the drop hits',
  ];
  await storeDraft(page, {
    autosaveArmed: true,
    audioBlob,
    clickMode: 'quick',
    interactionScore: 999,
    markers: Array.from({ length: cueCount }, (_, i) => ({
      id: `cue-${String(i).padStart(4, '0')}`,
      time: (seconds * (i + 0.5)) / cueCount,
      note: `${notes[i % notes.length]} ${i}`,
      tone: TONES[i % TONES.length]!,
      isDraft: false,
      createdAt: Date.now(),
      ...(i % 10 === 3 ? { isCollapsed: true } : {}),
      ...(i % 25 === 7 ? { bubblePosition: { xRatio: (i % 9) / 10, yRatio: 0.7 } } : {}),
    })),
    project: {
      duration: seconds,
      fileName: 'five-hundred-cues.wav',
      fileSize,
      peaks: Array.from({ length: 2400 }, (_, i) => 0.05 + Math.abs(Math.sin(i / 40)) * 0.9),
    },
    savedAt: Date.now() - 60_000,
    selectedMarkerId: cueCount > 100 ? 'cue-0100' : null,
    theme: 'contrast',
  });
}

/** Grows or shrinks the window until the work area's inner box is AREA. */
async function fitWorkArea(page: Page): Promise<{ width: number; height: number }> {
  let viewport = { width: AREA.width + 40, height: AREA.height + 200 };
  for (let round = 0; round < 4; round += 1) {
    await page.setViewportSize(viewport);
    await page.waitForTimeout(300);
    const inner = await page.evaluate(() => {
      const box = document.querySelector('.workspace')!.getBoundingClientRect();
      return { width: box.width - 2, height: box.height - 2 };
    });
    if (Math.abs(inner.width - AREA.width) < 1 && Math.abs(inner.height - AREA.height) < 1) {
      return inner;
    }
    viewport = {
      width: Math.round(viewport.width + AREA.width - inner.width),
      height: Math.round(viewport.height + AREA.height - inner.height),
    };
  }
  return page.evaluate(() => {
    const box = document.querySelector('.workspace')!.getBoundingClientRect();
    return { width: box.width - 2, height: box.height - 2 };
  });
}

function summary(frames: FrameCost[]): string {
  const totals = frames.map((f) => f.total);
  const mean = (pick: (f: FrameCost) => number) =>
    (frames.reduce((sum, f) => sum + pick(f), 0) / Math.max(frames.length, 1)).toFixed(2);
  return (
    `${frames.length} frames, p50 ${quantile(totals, 0.5).toFixed(2)} ms, ` +
    `p95 ${quantile(totals, 0.95).toFixed(2)} ms, max ${Math.max(...totals, 0).toFixed(2)} ms; ` +
    `mean per frame: script ${mean((f) => f.script)}, style+layout ${mean((f) => f.layout)}, ` +
    `hit tests ${mean((f) => f.hitTest)}, paint ${mean((f) => f.paint)}, ` +
    `layerize+commit ${mean((f) => f.layers)} ms; ${partsOfLongest(frames)}`
  );
}

/** The parts of the longest frame (a part may run inside another: a hit test in a commit). */
function partsOfLongest(frames: FrameCost[]): string {
  const longest = frames.reduce<FrameCost | undefined>(
    (most, f) => (most === undefined || f.total > most.total ? f : most),
    undefined,
  );
  if (longest === undefined) return 'no frames';
  const { script, layout, hitTest, paint, layers, held } = longest;
  return (
    `longest frame: script ${script.toFixed(2)}, style+layout ${layout.toFixed(2)}, ` +
    `hit tests ${hitTest.toFixed(2)}, paint ${paint.toFixed(2)}, ` +
    `layerize+commit ${layers.toFixed(2)} ms` +
    (held ? `; busy with ${held}` : '')
  );
}

/** Rounds of the 0 / 500 / 1,000 cue comparison and of the 10,000-note restore (0 skips it). */
const ROUNDS = Math.max(1, Number(process.env.SHOTMARK_FRAME_ROUNDS ?? 3));
const RESTORE_ROUNDS = Math.max(0, Number(process.env.SHOTMARK_RESTORE_ROUNDS ?? 2));
/** The cue counts compared while playing; the first is the base of the ratios. */
const COUNTS = (process.env.SHOTMARK_FRAME_COUNTS ?? `0,${CUES},1000`).split(',').map(Number);

/**
 * Injected before the page's own scripts: notes when the first card enters the document and
 * when the frame after it has been drawn, in ms since the navigation began.
 */
const FIRST_CARDS_PROBE = `
  window.__firstCards = new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      if (!document.querySelector('.marker-callout')) return;
      observer.disconnect();
      const inDocument = performance.now();
      requestAnimationFrame(() => setTimeout(() => resolve({ inDocument, drawn: performance.now() })));
    });
    observer.observe(document, { childList: true, subtree: true });
  });`;

interface Restored {
  page: Page;
  cdp: CDPSession;
  area: { width: number; height: number };
  /** Card and dot elements in the document (those wholly covered by others are left out). */
  cards: number;
  dots: number;
  /**
   * From navigation to the first card in the document, to the frame after it drawn, and to
   * every cue drawn (a board of many notes joins the area a frame's share at a time).
   */
  firstCards: { inDocument: number; drawn: number; all: number };
  /** The main thread from the navigation to the frame after the last cue, when traced. */
  restoreTrace: MainThreadTrace | undefined;
}

/**
 * A page with a restored draft of `cueCount` cues on the bench's work area, paused at 0; with
 * `traceRestore`, the last restore is traced.
 */
async function openRestored(cueCount: number, traceRestore = false): Promise<Restored> {
  const page = await served.newPage();
  // The ambient glows drift forever behind the blurred work area; without a GPU their repaint
  // swamps every frame, so they stand still here (the page's reduced-motion form).
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.addInitScript(FIRST_CARDS_PROBE);
  await page.goto(served.url);
  await seedDraft(page, cueCount);
  // A new document, as at a start: reloading over the board just drawn would count taking down
  // its thousands of cards in the new document's time.
  const leave = () => page.goto('about:blank');
  const restored = async () => {
    await page.goto(served.url);
    await page.locator('.workspace__svg').waitFor({ timeout: 120_000 });
    // Without a GPU, Chromium blurs the backdrops of the work area and the top bar in software
    // on every frame, which leaves a handful of frames per second and says nothing about the
    // page's own work; the blur is switched off here. BENCH_CSS replaces this override.
    await page.addStyleTag({ content: process.env.BENCH_CSS ?? NO_BACKDROP_BLUR });
    if (cueCount === 0) return { inDocument: NaN, drawn: NaN, all: NaN };
    const first = await page.evaluate(
      () =>
        (window as unknown as { __firstCards: Promise<{ inDocument: number; drawn: number }> })
          .__firstCards,
    );
    await page.waitForFunction(`${CUES_DRAWN} >= ${cueCount}`, null, {
      timeout: 600_000,
      polling: 100,
    });
    return { ...first, all: await page.evaluate(() => performance.now()) };
  };
  await leave();
  await restored();
  const area = await fitWorkArea(page);
  const cdp = await page.context().newCDPSession(page);
  // Start again at the final size, so the redraw after the resize cannot reach the trace.
  let firstCards = { inDocument: NaN, drawn: NaN, all: NaN };
  const restoring = async () => {
    firstCards = await restored();
    // Until the frame after the last cue is drawn (a trace ends with the frame it cuts off).
    await page.evaluate(
      () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 100))),
    );
  };
  await leave();
  // The board left behind is garbage in the same renderer, which the engine would otherwise
  // collect and sweep during the traced restore. A start has no such board, so it is collected
  // now and its sweeping is given time to end.
  await cdp.send('HeapProfiler.collectGarbage');
  await page.waitForTimeout(1000);
  const restoreTrace = traceRestore ? await traceFrames(cdp, restoring) : undefined;
  if (!traceRestore) await restoring();
  const cards = await page.locator('.marker-callout').count();
  const dots = await page.locator('.marker-anchor').count();
  await page.waitForTimeout(1000);
  return { page, cdp, area, cards, dots, firstCards, restoreTrace };
}

/**
 * Plays, waits for a frame that shows the playhead moving (a page still rasterizing its board
 * draws none until it is done), traces the main thread for `ms`, pauses.
 */
async function playAndTrace(restored: Restored, ms: number, scripted = false): Promise<FrameTrace> {
  const { page, cdp } = restored;
  const play = () =>
    scripted
      ? page.evaluate(() => document.querySelector<HTMLButtonElement>('.transport__play')!.click())
      : page.locator('.transport__play').click();
  const clock = () => page.locator('.workspace__playhead-label').getAttribute('aria-label');
  const start = Date.now();
  const clockBefore = await clock();
  await play();
  await page.waitForFunction(
    (before) =>
      document.querySelector('.workspace__playhead-label')?.getAttribute('aria-label') !== before,
    clockBefore,
    { timeout: 120_000, polling: 'raf' },
  );
  const firstFrame = Date.now() - start;
  await page.waitForTimeout(800);
  // The trace is read after it ends (seconds for a busy page), so the playhead is checked first.
  const clockAfter = await clock();
  const trace = await traceFrames(cdp, ms);
  await play();
  return { ...trace, firstFrame, moved: `${clockBefore} -> ${clockAfter}` };
}

async function idleTrace(restored: Restored, ms: number): Promise<MainThreadTrace> {
  return traceFrames(restored.cdp, ms);
}

interface FrameTrace extends MainThreadTrace {
  /** From pressing Play to the first frame showing the playhead moved, ms. */
  firstFrame: number;
  /** The playhead's clock at Play and 0.8 s after its first move. */
  moved: string;
}

/** Injected into a page: for each key pressed, ms from the key's event to the task after it. */
const KEY_LAG_PROBE = () => {
  const w = window as unknown as { keyLags: { work: number; drawn: number }[] };
  w.keyLags = [];
  document.addEventListener(
    'keydown',
    (event) => {
      const pressed = event.timeStamp;
      setTimeout(() => {
        const work = performance.now() - pressed;
        requestAnimationFrame(() =>
          setTimeout(() => w.keyLags.push({ work, drawn: performance.now() - pressed })),
        );
      });
    },
    true,
  );
};

/**
 * Types into the selected card's note: opens its editor, types `lead` unmeasured, then each of
 * `measured` alone, each once the frame after the one before has been drawn. Per measured key:
 * from its event to the page's work for it done (the task after it) and to the frame after that
 * drawn, in ms.
 */
async function typingLags(page: Page, lead: string, measured: string) {
  await page.focus('.marker-callout.is-selected .marker-callout__preview');
  await page.keyboard.press('Enter');
  await page.waitForSelector('.marker-callout__editor');
  await page.keyboard.type(lead);
  await page.waitForTimeout(1500);
  await page.evaluate(KEY_LAG_PROBE);
  for (const [i, key] of [...measured].entries()) {
    await page.keyboard.press(key);
    await page.waitForFunction(
      (count) => (window as unknown as { keyLags: unknown[] }).keyLags.length >= count,
      i + 1,
      { timeout: 60_000 },
    );
  }
  await page.keyboard.press('Escape');
  return page.evaluate(
    () => (window as unknown as { keyLags: { work: number; drawn: number }[] }).keyLags,
  );
}

const ms = (value: number): string => `${value.toFixed(2)} ms`;

test(
  'main-thread time per frame while playing, and restoring many notes',
  { timeout: 900_000 },
  async () => {
    const counts = COUNTS;
    const pages = [];
    for (const count of counts) pages.push(await openRestored(count));
    const p95s: number[][] = counts.map(() => []);
    const lines: string[] = [];
    for (let round = 0; round < ROUNDS; round += 1) {
      for (const [i, count] of counts.entries()) {
        const trace = await playAndTrace(pages[i]!, MEASURE_MS);
        p95s[i]!.push(
          quantile(
            trace.frames.map((f) => f.total),
            0.95,
          ),
        );
        lines.push(
          `  round ${round + 1}, ${count} cues (${pages[i]!.cards} cards, playhead ${trace.moved}): ` +
            summary(trace.frames),
        );
      }
    }
    const base = median(p95s[0]!);
    const area = pages[0]!.area;
    console.log(
      `workspace frames while playing on ${area.width.toFixed(0)} x ${area.height.toFixed(0)} ` +
        `(load average ${loadavg()[0]!.toFixed(1)} on ${cpus().length} cores; ${ROUNDS} rounds)\n` +
        `${lines.join('\n')}\n` +
        counts
          .map(
            (count, i) =>
              `  median p95 with ${count} cues: ${ms(median(p95s[i]!))}` +
              (i === 0
                ? ''
                : `, ${(median(p95s[i]!) / base).toFixed(2)}x the 0-cue p95 (goal <= 1.5x)`),
          )
          .join('\n'),
    );
    // Restoring many notes: the time to the first cards, and the frames of the board that follows.
    // Each figure is printed as soon as it is measured: a board too slow to answer ends the run.
    console.log('restoring many notes in Chromium');
    const report = (line: string) => console.log(line);
    for (const [i, count] of counts.entries()) {
      if (count < 1000) continue;
      report(
        `  ${count} notes: first cards in the document ${ms(pages[i]!.firstCards.inDocument)}, ` +
          `drawn ${ms(pages[i]!.firstCards.drawn)} after navigation (goal <= 1 s at 1000); ` +
          `all ${count} in the document ${ms(pages[i]!.firstCards.all)}`,
      );
    }
    // Typing in a note of the 1,000-note board: while the card widens with its note (a short one),
    // and once it is as wide and as tall as its length makes it (a long one).
    const thousand = counts.indexOf(1000);
    if (thousand >= 0) {
      const page = pages[thousand]!.page;
      const short = await typingLags(page, '', 'abcdef');
      const long = await typingLags(page, ' and a slow pan across the crowd then', 'ghijkl');
      const line = (lags: { work: number; drawn: number }[]) =>
        `work done median ${ms(median(lags.map((l) => l.work)))} (max ${ms(Math.max(...lags.map((l) => l.work)))}), ` +
        `frame drawn median ${ms(median(lags.map((l) => l.drawn)))} (max ${ms(Math.max(...lags.map((l) => l.drawn)))})`;
      report(
        `  1000 notes, typing in the selected note, key to: ${line(short)} while its card widens; ` +
          `${line(long)} once the card keeps its size`,
      );
    }
    for (const { page } of pages) await page.close();

    for (let round = 0; round < RESTORE_ROUNDS; round += 1) {
      const big = await openRestored(10_000, true);
      const longest = (frames: FrameCost[]) => Math.max(0, ...frames.map((f) => f.total));
      const restoring = big.restoreTrace!;
      report(
        `  10000 notes, round ${round + 1}, while restoring: ${restoring.frames.length} frames, ` +
          `longest ${ms(longest(restoring.frames))} (goal <= 100 ms; ${partsOfLongest(restoring.frames)}), ` +
          `longest main-thread task ${ms(restoring.longestTask)}, ${ms(restoring.longestTaskCpu)} ` +
          `of it busy (${restoring.longestTaskHeld})`,
      );
      const idle = await idleTrace(big, 2000);
      report(
        `  10000 notes, round ${round + 1}: first cards in the document ` +
          `${ms(big.firstCards.inDocument)}, drawn ${ms(big.firstCards.drawn)} (goal <= 3 s), ` +
          `all in the document ${ms(big.firstCards.all)}; ` +
          `${big.cards} card and ${big.dots} dot elements; idle for 2 s: ${idle.frames.length} frames, longest ` +
          `${ms(longest(idle.frames))} (goal <= 100 ms), longest main-thread task ` +
          `${ms(idle.longestTask)}`,
      );
      // A page too busy to draw would never let a pointer click through: press Play from a script.
      const playing: FrameTrace | Error = await playAndTrace(big, 3000, true).catch(
        (error: unknown) => (error instanceof Error ? error : new Error(String(error))),
      );
      report(
        playing instanceof Error
          ? `    playing: no figure (${playing.message.split('\n')[0]})`
          : `    playing: the first frame with the playhead moved ${ms(playing.firstFrame)} ` +
              `after Play; then longest frame ${ms(longest(playing.frames))} (goal <= 100 ms; ` +
              `playhead ${playing.moved}), longest main-thread task ` +
              `${ms(playing.longestTask)} (${playing.longestTaskHeld}); ${summary(playing.frames)}`,
      );
      await big.page.close();
    }
  },
);
