// Frames of the zoomed work area in the desktop app (run through bench/host-zoom-frames.sh on a
// virtual display). A 4-minute song with 500 notes of realistic texts, and the same song with
// none, are stored as drafts in the app's own IndexedDB; a first start computes and stores their
// fine peaks, then every measurement is a fresh start of the test build restoring its draft,
// zoomed to 20 ms per pixel. With real input from xdotool, one click per display frame for about
// 3 s each: horizontal wheel clicks (buttons 6 / 7) scroll in time, and wheel clicks with Ctrl
// held (buttons 4 / 5) zoom in and out around the pointer; then the song plays while zoomed. A
// script in the page records every animation frame. The figures are the frame intervals (p50,
// p95, max) and the dropped frames, against the 0-note draft's playing interval measured in the
// same run. Prints figures; asserts nothing.
import { afterAll, it } from 'vitest';
import { stopAll } from '../tests/e2e/host/support/app-process';
import {
  pageToScreen,
  quitApp,
  startApp,
  waitForPage,
  type RunningApp,
} from '../tests/e2e/host/support/launch';
import { makeProfile, type Profile } from '../tests/e2e/host/support/profile';
import { focusWindow, sleep, x11Tool } from '../tests/e2e/host/support/x11';
import { realisticBoard, seedBoardScript } from '../tests/e2e/support/realisticBoard';
import { FINE_PEAKS_STORED } from '../tests/e2e/host/support/stored-draft';
import { CUES_DRAWN, READ_WORK_AREA_VIEW, type WorkAreaView } from '../tests/e2e/support/workArea';
import {
  START_FRAME_LOG,
  STOP_FRAME_LOG,
  median,
  medianSpread,
  showSpread,
  spread,
  type FrameLog,
  type Spread,
} from './support/frame-log';
import { START_PLAYING, focusAndSettle } from './support/host-board';

const BINARY = process.env.SHOTMARK_ZOOM_FRAMES_BINARY;
const ROUNDS = Math.max(1, Number(process.env.SHOTMARK_FRAME_ROUNDS) || 3);
const COUNTS = [0, 500];
const SECONDS_PER_PX = 0.02;
const PLAY_MS = 4000;
/** WebKitGTK paces animation frames at 60 Hz on X11; one wheel click is sent per frame. */
const DISPLAY_FRAME_MS = 1000 / 60;
const CLICKS = Math.round(3000 / DISPLAY_FRAME_MS);
const CLICK_DELAY_MS = String(Math.round(DISPLAY_FRAME_MS));

afterAll(stopAll);

/** Statements: wait until the frame after the next one has been drawn. */
const AFTER_NEXT_FRAMES = `
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 50))));`;

/**
 * A profile whose stored draft holds the board of `count` notes with its fine peaks, as the
 * app's auto-save leaves it: seeded, then restored once so the page computes and stores them.
 */
async function seededProfile(count: number): Promise<Profile> {
  const profile = makeProfile(`zoom-frames-${count}`);
  const seeding = await startApp(profile, BINARY);
  await seeding.channel.run(seedBoardScript(realisticBoard(count)), 60_000);
  await quitApp(seeding);
  const computing = await startApp(profile, BINARY);
  await waitForPage(computing, FINE_PEAKS_STORED, 120_000);
  await quitApp(computing);
  return profile;
}

/** A fresh start of the app on `profile`, once it has restored the board and settled. */
async function restoredApp(profile: Profile, count: number): Promise<RunningApp> {
  const running = await startApp(profile, BINARY);
  await waitForPage(
    running,
    `return !!document.querySelector('.workspace__svg[style*="width"]') &&
       document.querySelector('audio')?.readyState >= 1 && ${CUES_DRAWN} >= ${count};`,
    60_000,
  );
  await focusAndSettle(running);
  return running;
}

/**
 * Shows the whole song, then zooms to 20 ms a pixel around the time at `share` of the band's
 * width. This is setting up, not the measured gesture: it goes through the page's own wheel
 * handler with wheels made in the page, whose travel can be any amount.
 */
async function zoomToBenchSpan(running: RunningApp, share: number): Promise<WorkAreaView> {
  return running.channel.run<WorkAreaView>(`
    const read = async () => {
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      ${READ_WORK_AREA_VIEW}
    };
    const element = document.querySelector('.workspace');
    let area = await read();
    const wheelAt = (deltaY) =>
      element.dispatchEvent(new WheelEvent('wheel', {
        deltaY, ctrlKey: true, bubbles: true, cancelable: true,
        clientX: area.left + area.width * ${share}, clientY: area.bandMiddle,
      }));
    // Out to the whole song first (from the deepest zoom, 5 ms a pixel, too).
    for (let notch = 0; notch < 8; notch += 1) wheelAt(400);
    area = await read();
    for (let step = 0; step < 6; step += 1) {
      const target = ${SECONDS_PER_PX} * area.inner;
      if (Math.abs(area.span / target - 1) < 1e-9) break;
      // A first guess from the wheel's pace (×1.28 a 100 px notch), in notches of at most
      // 400 px; the next round corrects what is left.
      let travel = (-Math.log(area.span / target) / Math.log(1.28)) * 100;
      while (Math.abs(travel) > 1e-6) {
        const notch = Math.max(-400, Math.min(400, travel));
        wheelAt(notch);
        travel -= notch;
      }
      area = await read();
    }
    return area;`);
}

/** Moves the pointer to page point (x, y) of the window. */
async function pointAt(running: RunningApp, x: number, y: number): Promise<void> {
  const point = await pageToScreen(running, x, y);
  await focusWindow(running.windowId);
  await x11Tool('xdotool', ['mousemove', String(Math.round(point.x)), String(Math.round(point.y))]);
  await sleep(150);
}

/** xdotool commands: `clicks` clicks of `button`, a display frame apart. */
const clicks = (button: number, count: number): string[] =>
  count > 0 ? ['click', '--repeat', String(count), '--delay', CLICK_DELAY_MS, String(button)] : [];
/** Between two runs of clicks, the pause of one frame that a run leaves out after its last. */
const pause = ['sleep', String(DISPLAY_FRAME_MS / 1000)];

/** Runs xdotool, waits for the page to have drawn what it did, and returns the log of frames. */
async function logged(
  running: RunningApp,
  xdotool: string[],
): Promise<FrameLog & { took: number }> {
  await running.channel.run(START_FRAME_LOG);
  const from = performance.now();
  await x11Tool('xdotool', xdotool, 60_000);
  const took = performance.now() - from;
  await sleep(200);
  return { ...(await running.channel.run<FrameLog>(STOP_FRAME_LOG)), took };
}

interface Calibration {
  /** Song seconds one horizontal wheel click scrolls, and the zoom of one Ctrl+wheel click. */
  secondsPerClick: number;
  zoomPerClick: number;
}

/** One click of each kind and back, to learn how far a click of this engine's wheel goes. */
async function calibrate(running: RunningApp): Promise<Calibration> {
  const area = await zoomToBenchSpan(running, 0.5);
  await pointAt(running, area.left + area.width * 0.5, area.bandMiddle);
  await x11Tool('xdotool', ['click', '7']);
  await sleep(300);
  const scrolled = await running.channel.run<WorkAreaView>(
    `${AFTER_NEXT_FRAMES}${READ_WORK_AREA_VIEW}`,
  );
  await x11Tool('xdotool', ['keydown', 'ctrl', 'click', '4', 'keyup', 'ctrl']);
  await sleep(300);
  const zoomed = await running.channel.run<WorkAreaView>(
    `${AFTER_NEXT_FRAMES}${READ_WORK_AREA_VIEW}`,
  );
  return {
    secondsPerClick: scrolled.start - area.start,
    zoomPerClick: scrolled.span / zoomed.span,
  };
}

/**
 * From the song's start at 20 ms a pixel, horizontal wheel clicks later and back again in
 * turns, each run as long as the song allows (at most a second).
 */
async function scrolling(running: RunningApp, calibration: Calibration) {
  const area = await zoomToBenchSpan(running, 0);
  await pointAt(running, area.left + area.width * 0.4, area.bandMiddle);
  const room = (area.duration - area.span) * 0.9;
  const run = Math.max(1, Math.min(60, Math.floor(room / Math.abs(calibration.secondsPerClick))));
  const steps: string[] = [];
  for (let sent = 0, i = 0; sent < CLICKS; i += 1) {
    const count = Math.min(run, CLICKS - sent);
    if (i > 0) steps.push(...pause);
    steps.push(...clicks(i % 2 === 0 ? 7 : 6, count));
    sent += count;
  }
  return { ...(await logged(running, steps)), sent: CLICKS };
}

/**
 * From the middle of the song at 20 ms a pixel, Ctrl+wheel clicks around the pointer: in to
 * twice the detail, out to half, back, over and over.
 */
async function zooming(running: RunningApp, calibration: Calibration) {
  const area = await zoomToBenchSpan(running, 0.5);
  await pointAt(running, area.left + area.width * 0.4, area.bandMiddle);
  const swing = Math.max(1, Math.round(Math.log(2) / Math.log(calibration.zoomPerClick)));
  const steps: string[] = ['keydown', 'ctrl'];
  for (let sent = 0, i = 0; sent < CLICKS; i += 1) {
    const phase = i % 3;
    const count = Math.min(phase === 1 ? 2 * swing : swing, CLICKS - sent);
    if (i > 0) steps.push(...pause);
    steps.push(...clicks(phase === 1 ? 5 : 4, count));
    sent += count;
  }
  steps.push('keyup', 'ctrl');
  return { ...(await logged(running, steps)), sent: CLICKS, swing };
}

/** Zoomed, plays for PLAY_MS once the first frames of playback have passed, then pauses. */
async function playing(running: RunningApp) {
  await zoomToBenchSpan(running, 0);
  return running.channel.run<FrameLog & { played: number }>(
    `
    ${START_PLAYING}
    const from = audio.currentTime;
    await (async () => { ${START_FRAME_LOG} })();
    await new Promise((resolve) => setTimeout(resolve, ${PLAY_MS}));
    const log = await (async () => { ${STOP_FRAME_LOG} })();
    const played = audio.currentTime - from;
    play.click();
    return { ...log, played };`,
    60_000,
  );
}

/** Display frames that passed without an animation frame. */
const dropped = (log: FrameLog): number =>
  Math.max(0, Math.round(log.elapsed / DISPLAY_FRAME_MS) - log.intervals.length);

type Gesture = 'scroll' | 'zoom' | 'play';

it('animation frames while the zoomed band scrolls, zooms and plays in the desktop app', async () => {
  if (!BINARY)
    throw new Error('SHOTMARK_ZOOM_FRAMES_BINARY is not set; run bench/host-zoom-frames.sh');
  const profiles: Profile[] = [];
  for (const count of COUNTS) profiles.push(await seededProfile(count));
  const figures = new Map<string, { interval: Spread; dropped: number }[]>();
  const note = (gesture: Gesture, count: number, log: FrameLog) => {
    const key = `${gesture} ${count}`;
    figures.set(key, [
      ...(figures.get(key) ?? []),
      { interval: spread(log.intervals), dropped: dropped(log) },
    ]);
  };
  const lines: string[] = [];
  let setting = '';
  // One app at a time, each draft in turn, each round in a fresh start of the app.
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const [i, count] of COUNTS.entries()) {
      const running = await restoredApp(profiles[i]!, count);
      const calibration = await calibrate(running);
      const at = `round ${round + 1}, ${count} cues`;
      const scroll = await scrolling(running, calibration);
      note('scroll', count, scroll);
      const zoom = await zooming(running, calibration);
      note('zoom', count, zoom);
      const play = await playing(running);
      note('play', count, play);
      const area = await zoomToBenchSpan(running, 0);
      setting =
        `${area.inner.toFixed(0)} px wide work area (window ${area.innerWidth} px), ` +
        `${((area.span / area.inner) * 1000).toFixed(2)} ms per pixel (span ${area.span.toFixed(1)} s of a ` +
        `${area.duration.toFixed(0)} s song); a horizontal wheel click scrolls ` +
        `${Math.abs(calibration.secondsPerClick).toFixed(2)} s there, a Ctrl+wheel click zooms ` +
        `×${calibration.zoomPerClick.toFixed(3)} (${zoom.swing} clicks a swing)`;
      const cards = await running.channel.run<number>(`return ${CUES_DRAWN};`);
      await quitApp(running);
      const row = (what: string, log: FrameLog & { took?: number; sent?: number }) =>
        `  ${at} (${cards} drawn), ${what}: ${log.intervals.length} frames, interval ` +
        `${showSpread(spread(log.intervals))}, dropped ${dropped(log)}; ${log.viewChanges} frames showed a new span` +
        (log.sent !== undefined
          ? `; ${log.sent} clicks sent in ${log.took!.toFixed(0)} ms reached the page as ${log.wheels} wheel events`
          : '');
      lines.push(
        row('scroll', scroll),
        row('zoom', zoom),
        `${row('play', play)}; song played ${play.played.toFixed(2)} s`,
      );
    }
  }
  const of = (gesture: Gesture, count: number) => {
    const rounds = figures.get(`${gesture} ${count}`)!;
    return {
      interval: medianSpread(rounds.map((r) => r.interval)),
      dropped: median(rounds.map((r) => r.dropped)),
    };
  };
  const base = of('play', 0).interval.p95;
  const summary = (['scroll', 'zoom', 'play'] as const).flatMap((gesture) =>
    COUNTS.map((count) => {
      const { interval, dropped: drops } = of(gesture, count);
      const name = gesture === 'scroll' ? 'scrolling' : gesture === 'zoom' ? 'zooming' : 'playing';
      const ratio = interval.p95 / base;
      const goal =
        count === 500 ? ` (goal <= 1.5x${gesture === 'play' ? ', the frame-ratio goal' : ''})` : '';
      return (
        `  ${name}, ${count} cues: median interval ${showSpread(interval)}, dropped ${drops} a gesture; ` +
        `p95 ${ratio.toFixed(2)}x the 0-cue playing p95${goal}`
      );
    }),
  );
  console.log(
    `desktop app frames of the zoomed work area (${ROUNDS} rounds, ${BINARY})\n  ${setting}\n` +
      `${lines.join('\n')}\n  the 0-cue playing interval p95 (the base): ${base.toFixed(1)} ms\n` +
      summary.join('\n'),
  );
});
