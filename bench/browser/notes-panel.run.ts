// The Notes list on a board of 1,000 notes in Chromium at 1600 × 960: how long L takes to show
// the list (from the key press to the end of the frame that draws it), opened and closed a few
// times, and the frames while the list scrolls through all its rows (intervals of the display
// frames, p50, p95 and the longest, beside those of the same page standing still), with the
// most row elements the list held at once. The scroll is measured twice: as the page is, and
// without the panels' backdrop blur. Headless Chromium here composites on the processor, where
// any change on screen has the work area's blur computed again (about 30 ms a frame, whatever
// changed); the second figure is the list's own. Prints figures; asserts nothing about time.
import { cpus, loadavg } from 'node:os';
import { test } from 'vitest';
import type { Page } from 'playwright-core';
import { storeDraft } from '../../tests/e2e/support/draftSeed';
import { useServedPage } from '../../tests/e2e/support/pageFixture';
import { wavBlobInPage } from '../../tests/e2e/support/audio';
import { TONES } from '../../ui/model/types';

const NOTES = 1000;
const SONG_SECONDS = 600;
const OPEN_ROUNDS = 7;
const SCROLL_STEP_PX = 60;
/** The panels' backdrop blur off, as the desktop host has it on a processor-composited display. */
const NO_BACKDROP_BLUR =
  '* { backdrop-filter: none !important; -webkit-backdrop-filter: none !important; }';

const served = useServedPage();

const SHOTS = [
  'Wide shot of the band on the rooftop',
  'Close on the singer, neon rain behind her, slow push in',
  'Cut to the crowd',
  'Drone rise over the city at dusk; hold on the skyline until the drop hits',
  'Hands on the keys, shallow focus',
  'Match cut: the spinning record to the wheel of the bike',
  'Low angle on the bass player',
];
const DIRECTIONS = ['Handheld.', 'Hold four bars.', 'Strobe on the snare.', 'Then black.'];

/** A note of one to three lines, as directors write them. */
function noteText(i: number): string {
  const shot = SHOTS[i % SHOTS.length]!;
  if (i % 3 === 0) return shot;
  if (i % 3 === 1) return `${shot}. ${DIRECTIONS[i % DIRECTIONS.length]}`;
  return `${shot}\n${DIRECTIONS[i % DIRECTIONS.length]} ${DIRECTIONS[(i + 1) % DIRECTIONS.length]}`;
}

async function seedDraft(page: Page): Promise<void> {
  const rate = 8000;
  const audioBlob = await wavBlobInPage(page, {
    dataBytes: SONG_SECONDS * rate * 2,
    sampleRate: rate,
    channels: 1,
  });
  const fileSize = await audioBlob.evaluate((blob) => blob.size);
  await storeDraft(page, {
    autosaveArmed: true,
    audioBlob,
    clickMode: 'quick',
    interactionScore: 999,
    markers: Array.from({ length: NOTES }, (_, i) => ({
      id: `cue-${String(i).padStart(4, '0')}`,
      time: (SONG_SECONDS * (i + 0.5)) / NOTES,
      note: noteText(i),
      tone: TONES[i % TONES.length]!,
      isDraft: false,
      createdAt: Date.now(),
    })),
    project: {
      duration: SONG_SECONDS,
      fileName: 'thousand-notes.wav',
      fileSize,
      peaks: Array.from({ length: 2400 }, (_, i) => 0.05 + Math.abs(Math.sin(i / 40)) * 0.9),
    },
    savedAt: Date.now() - 60_000,
    selectedMarkerId: null,
    theme: 'contrast',
  });
}

interface ToggleTimes {
  /** From the key's event to the end of the first frame drawn with (or without) the list. */
  shown: number;
  /** To the end of the first frame with the work area laid out at its new width. */
  settled: number;
}

/**
 * Presses L and times it from the key's event (a task queued from a frame's animation-frame
 * callback runs once that frame is drawn).
 */
async function timeToggle(page: Page, expectOpen: boolean): Promise<ToggleTimes> {
  await page.evaluate((open) => {
    const win = window as unknown as { toggled: Promise<ToggleTimes> };
    win.toggled = new Promise<ToggleTimes>((resolve) => {
      const onKey = (event: KeyboardEvent) => {
        if (event.key !== 'l') return;
        window.removeEventListener('keydown', onKey, true);
        const start = event.timeStamp;
        let shown = -1;
        const check = () => {
          const listed = document.querySelector('.notes-panel__row') !== null;
          const arriving = document.querySelector('.notes-board.is-list-arriving') !== null;
          if (listed === open && shown < 0) {
            setTimeout(() => {
              shown = performance.now() - start;
            }, 0);
          }
          if (listed === open && !arriving) {
            setTimeout(() => {
              const settled = performance.now() - start;
              resolve({ shown: shown < 0 ? settled : shown, settled });
            }, 0);
            return;
          }
          requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      };
      window.addEventListener('keydown', onKey, true);
    });
  }, expectOpen);
  await page.keyboard.press('l');
  return page.evaluate(() => (window as unknown as { toggled: Promise<ToggleTimes> }).toggled);
}

interface FrameFigures {
  frames: number;
  p50: number;
  p95: number;
  max: number;
  mostRows: number;
}

/**
 * Display-frame intervals while `step` runs once per frame for `frames` frames (or, with no
 * step, while the page stands still), and the most list rows in the document meanwhile.
 */
async function frameIntervals(page: Page, frames: number, scroll: boolean): Promise<FrameFigures> {
  return page.evaluate(
    ({ frames, scroll, step }) =>
      new Promise<FrameFigures>((resolve) => {
        const list = document.querySelector<HTMLElement>('.notes-panel__list')!;
        const stamps: number[] = [];
        let mostRows = 0;
        const frame = (now: number) => {
          stamps.push(now);
          mostRows = Math.max(mostRows, list.querySelectorAll('.notes-panel__row').length);
          if (stamps.length > frames) {
            const gaps = stamps
              .slice(1)
              .map((t, i) => t - stamps[i]!)
              .sort((a, b) => a - b);
            const at = (q: number) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))]!;
            resolve({ frames: gaps.length, p50: at(0.5), p95: at(0.95), max: at(1), mostRows });
            return;
          }
          if (scroll) list.scrollTop += step;
          requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      }),
    { frames, scroll, step: SCROLL_STEP_PX },
  );
}

const ms = (value: number) => `${value.toFixed(1)} ms`;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1]!;

test(`Notes list with ${NOTES} notes: open time and scroll frames`, async () => {
  const page = await served.newPage();
  await page.goto(served.url);
  await page.locator('.empty-state').waitFor();
  await seedDraft(page);
  await page.goto(served.url);
  await page.locator('.workspace__svg').waitFor({ timeout: 120_000 });
  // The board's cards join over some frames; the figures are taken once it is all there.
  await page.waitForTimeout(3000);

  const opens: ToggleTimes[] = [];
  const closes: ToggleTimes[] = [];
  for (let round = 0; round < OPEN_ROUNDS; round += 1) {
    opens.push(await timeToggle(page, true));
    await page.waitForTimeout(400);
    closes.push(await timeToggle(page, false));
    await page.waitForTimeout(400);
  }
  await timeToggle(page, true);
  await page.waitForTimeout(500);

  const total = await page.evaluate(
    () => document.querySelector('.notes-panel__list')!.scrollHeight,
  );
  const height = await page.evaluate(
    () => document.querySelector('.notes-panel__list')!.clientHeight,
  );
  const scrollFrames = Math.ceil((total - height) / SCROLL_STEP_PX);
  const still = await frameIntervals(page, 120, false);
  const scrolled = await frameIntervals(page, scrollFrames, true);
  await page.evaluate(() => {
    document.querySelector('.notes-panel__list')!.scrollTop = 0;
  });
  await page.addStyleTag({ content: NO_BACKDROP_BLUR });
  await page.waitForTimeout(500);
  const unblurred = await frameIntervals(page, scrollFrames, true);

  console.log(
    [
      `Notes list, ${NOTES} notes of 1-3 lines, 1600 × 960, Chromium (${cpus().length} cores, load ${loadavg()[0]!.toFixed(2)})`,
      `  open with L, key to the frame showing the list: first ${ms(opens[0]!.shown)}, median ${ms(median(opens.map((t) => t.shown)))}, max ${ms(Math.max(...opens.map((t) => t.shown)))} over ${OPEN_ROUNDS}`,
      `    to the frame with the work area narrowed beside it: median ${ms(median(opens.map((t) => t.settled)))}, max ${ms(Math.max(...opens.map((t) => t.settled)))}`,
      `  close with L, to the frame with the work area widened: median ${ms(median(closes.map((t) => t.settled)))}, max ${ms(Math.max(...closes.map((t) => t.settled)))}`,
      `  scroll through all rows (${SCROLL_STEP_PX} px a frame, ${scrolled.frames} frames over ${total} px), display-frame intervals: p50 ${ms(scrolled.p50)}, p95 ${ms(scrolled.p95)}, max ${ms(scrolled.max)}; most row elements at once ${scrolled.mostRows}`,
      `    the same without the panels' backdrop blur: p50 ${ms(unblurred.p50)}, p95 ${ms(unblurred.p95)}, max ${ms(unblurred.max)}`,
      `  standing still (${still.frames} frames): p50 ${ms(still.p50)}, p95 ${ms(still.p95)}, max ${ms(still.max)}`,
    ].join('\n'),
  );
  await page.close();
});
