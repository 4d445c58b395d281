// Playback frames in the desktop app (run through bench/host-frames.sh on a virtual display): a
// draft with 500 cues and one with none are stored in the app's own IndexedDB, then restored by
// a fresh start of the test build and played, the two drafts in turns, several rounds. A script in the page
// records the time of every animation frame while the song plays; the figures are the interval
// between frames (p50, p95), the dropped frames (display frames at 60 Hz without an animation frame)
// and the ratio of the 500-cue draft to the empty one. Prints figures; asserts nothing.
import { afterAll, it } from 'vitest';
import { stopAll } from '../tests/e2e/host/support/app-process';
import { quitApp, startApp, waitForPage, type RunningApp } from '../tests/e2e/host/support/launch';
import { makeProfile, type Profile } from '../tests/e2e/host/support/profile';
import { seedBoardScript } from './frames/board-seed';
import { median, quantile } from './support/frame-log';
import { START_PLAYING, focusAndSettle } from './support/host-board';
import { CUES_DRAWN } from '../tests/e2e/support/workArea';

const BINARY = process.env.SHOTMARK_FRAMES_BINARY;
const ROUNDS = Math.max(1, Number(process.env.SHOTMARK_FRAME_ROUNDS) || 3);
const MEASURE_MS = 4000;
/** The display's frame interval: WebKitGTK paces animation frames at 60 Hz on X11. */
const DISPLAY_FRAME_MS = 1000 / 60;
const DRAFTS = [0, 500];

afterAll(stopAll);

/** A profile whose stored draft holds `cueCount` cues, as the app's auto-save left it. */
async function seededProfile(cueCount: number): Promise<Profile> {
  const profile = makeProfile(`frames-${cueCount}`);
  const seeding = await startApp(profile, BINARY);
  await seeding.channel.run(seedBoardScript(cueCount), 60_000);
  await quitApp(seeding);
  return profile;
}

/** Adds a style sheet to the running page. */
async function addStyleSheet(running: RunningApp, css: string): Promise<void> {
  await running.channel.run(
    `const style = document.createElement('style');
     style.textContent = ${JSON.stringify(css)};
     document.head.append(style);
     return true;`,
  );
}

/** A fresh start of the app on `profile`, once it has restored the board and settled. */
async function restoredApp(profile: Profile, cueCount: number): Promise<RunningApp> {
  const running = await startApp(profile, BINARY);
  await waitForPage(
    running,
    `const cards = ${CUES_DRAWN};
     return !!document.querySelector('.workspace__svg') && cards >= ${Math.min(cueCount, 1)};`,
    60_000,
  );
  // The page is measured as users see it. (Where OpenGL runs on the processor, as on this
  // virtual display, the app leaves out the panels' backdrop blur itself.)
  // SHOTMARK_FRAMES_EXTRA_CSS adds a style sheet, to see what a part of the picture costs (e.g.
  // '.workspace__playhead-chip { visibility: hidden !important }').
  const extraCss = process.env.SHOTMARK_FRAMES_EXTRA_CSS;
  if (extraCss) await addStyleSheet(running, extraCss);
  await focusAndSettle(running);
  return running;
}

/** Plays for MEASURE_MS, recording the time of every animation frame, then pauses. */
const PLAY_AND_RECORD = `
  ${START_PLAYING}
  const from = audio.currentTime;
  const recordFrom = performance.now();
  const times = await new Promise((resolve) => {
    const seen = [];
    const end = performance.now() + ${MEASURE_MS};
    const step = (at) => {
      seen.push(at);
      if (at < end) requestAnimationFrame(step);
      else resolve(seen);
    };
    requestAnimationFrame(step);
  });
  const to = audio.currentTime;
  play.click();
  const box = document.querySelector('.workspace').getBoundingClientRect();
  return {
    intervals: times.slice(1).map((t, i) => t - times[i]),
    elapsed: times[times.length - 1] - recordFrom,
    played: to - from,
    area: Math.round(box.width - 2) + ' x ' + Math.round(box.height - 2),
    cards: ${CUES_DRAWN},
  };`;

interface Recorded {
  intervals: number[];
  /** From the start of the recording to the last frame, in ms. */
  elapsed: number;
  played: number;
  area: string;
  cards: number;
}

/** Display frames that passed without an animation frame: all but the frames drawn. */
const dropped = (r: Recorded): number =>
  Math.max(0, Math.round(r.elapsed / DISPLAY_FRAME_MS) - r.intervals.length - 1);

it('animation frames while a restored draft plays in the desktop app, 500 cues and none', async () => {
  if (!BINARY) throw new Error('SHOTMARK_FRAMES_BINARY is not set; run bench/host-frames.sh');
  const profiles: Profile[] = [];
  for (const count of DRAFTS) profiles.push(await seededProfile(count));
  const p95s: number[][] = DRAFTS.map(() => []);
  const p50s: number[][] = DRAFTS.map(() => []);
  const drops: number[][] = DRAFTS.map(() => []);
  const lines: string[] = [];
  // One app at a time, each draft in turn, every measurement in a fresh start of the app.
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const [i, count] of DRAFTS.entries()) {
      const app = await restoredApp(profiles[i]!, count);
      const r = await app.channel.run<Recorded>(PLAY_AND_RECORD, 60_000);
      await quitApp(app);
      const p50 = quantile(r.intervals, 0.5);
      const p95 = quantile(r.intervals, 0.95);
      p50s[i]!.push(p50);
      p95s[i]!.push(p95);
      drops[i]!.push(dropped(r));
      lines.push(
        `  round ${round + 1}, ${count} cues (${r.cards} cards on ${r.area}): ` +
          `${r.intervals.length} frames in ${(MEASURE_MS / 1000).toFixed(0)} s ` +
          `(song played ${r.played.toFixed(2)} s), interval p50 ${p50.toFixed(1)} ms, ` +
          `p95 ${p95.toFixed(1)} ms, max ${Math.max(0, ...r.intervals).toFixed(1)} ms, ` +
          `dropped ${dropped(r)}`,
      );
    }
  }
  const summary = DRAFTS.map(
    (count, i) =>
      `  ${count} cues: median interval p50 ${median(p50s[i]!).toFixed(1)} ms, ` +
      `p95 ${median(p95s[i]!).toFixed(1)} ms, dropped frames ${median(drops[i]!)} per ` +
      `${(MEASURE_MS / 1000).toFixed(0)} s`,
  );
  console.log(
    `desktop app frames while playing (${ROUNDS} rounds, ${BINARY})\n${lines.join('\n')}\n` +
      `${summary.join('\n')}\n` +
      `  ratio 500 / 0 cues: interval p95 ${(median(p95s[1]!) / median(p95s[0]!)).toFixed(2)}x ` +
      `(goal <= 1.5x), p50 ${(median(p50s[1]!) / median(p50s[0]!)).toFixed(2)}x`,
  );
});
