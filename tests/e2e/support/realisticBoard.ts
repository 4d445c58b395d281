import type { Page } from 'playwright-core';
import type { Marker, Theme, Tone } from '../../../ui/model/types';
import { STORE_SNAPSHOT } from '../host/support/stored-draft';
import { WAV_HEADER_FUNCTION } from './audio';
import { waitForMeasuredDrawing } from './workArea';

/**
 * Boards of notes as a director plants them on a 4-minute song: shot ideas, prompts and
 * storyboard beats of one to three lines, some a single word, tapped while listening (irregular
 * spacing, a few quick bursts). The same count always gives the same board, so the browser
 * bench, the Chromium test and the desktop test measure the same notes.
 */

export const BOARD_SONG_SECONDS = 240;
export const BOARD_FILE_NAME = 'night-drive-final-mix.wav';

export interface RealisticBoard {
  durationSeconds: number;
  fileName: string;
  /** In ascending time, every one confirmed, none moved, resized or collapsed. */
  markers: Marker[];
  /** The stored 2,400-bar envelope: a quiet intro, verses, louder choruses, an outro. */
  peaks: number[];
}

/** A small seeded generator (mulberry32): the same seed gives the same sequence everywhere. */
function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const SHORT = [
  'Drop',
  'Cut',
  'Wide',
  'Flash',
  'Hold',
  'Black',
  'Smash cut',
  'Title',
  'Logo',
  'Snare hit',
  'Freeze',
  'Strobe',
];

const SHOTS = [
  'Close-up on the singer’s hands, warm rim light',
  'Whip pan to the drummer on the fill',
  'Drone rise over the parking lot, headlights on',
  'Slow dolly in on the bassist, smoke behind',
  'Handheld run through the corridor, lens flares',
  'Crowd from the stage, backlit, arms up',
  'Low angle on the guitarist’s boots stomping',
  'Overhead of the band in a circle, spinning',
  'Mirror shot in the bathroom, neon sign flickers',
  'Rack focus from the mic to the singer’s eyes',
  'Car window POV, city lights streaking',
  'Tracking shot along the pier at blue hour',
  'Jump cuts of the chorus dance, three angles',
  'Silhouette against the LED wall',
  'Macro on the vinyl needle dropping',
  'Gimbal orbit around the keys player',
  'Dutch angle on the backing singers',
  'Feet on the gas pedal, then the tachometer',
  'Two-shot in the phone booth, rain outside',
  'Top-down on the mixing desk, hands on faders',
];

const PROMPTS = [
  'Prompt: neon-lit alley at night, rain on chrome, 35mm anamorphic, teal and orange grade',
  'Prompt: desert highway at golden hour, dust in the air, lone figure walking, wide lens',
  'Prompt: retro VHS look, 4:3 crop, soft bloom, chromatic aberration on the highlights',
  'Prompt: underwater dream sequence, floating fabric, slow motion, god rays from above',
  'Prompt: brutalist rooftop, overcast, dancers in white, symmetrical framing',
  'Prompt: 1970s roller rink, warm tungsten, film grain, slow push on the disco ball',
  'Prompt: snowfield at dawn, red coat in the distance, handheld, breath visible',
  'Prompt: flooded subway platform, cyan practicals, reflections, locked-off wide',
  'Prompt: sunflower field from a drone, top-down, the band as four tiny dots',
];

const BEAT_HEADS = [
  'Verse 1',
  'Verse 2',
  'Pre-chorus',
  'Chorus',
  'Bridge',
  'Breakdown',
  'Final chorus',
  'Outro',
  'Intro',
  'Build',
];

const BEAT_LINES = [
  'she walks past the diner window, we follow from inside',
  'everyone freezes mid-jump',
  'confetti falls in slow motion',
  'lights cut to one spot on the singer',
  'intercut all locations, speed ramp on every snare',
  'hold on the empty stage for two bars',
  'camera pushes through the crowd to the front',
  'band plays in the rain, practical lights only',
  'flashback: the two of them at the fair',
  'match cut from the spinning wheel to the vinyl',
  'keep the horizon tilted',
  'shallow focus, 85mm',
  'no cuts until the downbeat',
];

const TONE_WEIGHTS: [Tone, number][] = [
  ['neutral', 5],
  ['sky', 2],
  ['mint', 1],
  ['sun', 1],
  ['rose', 2],
  ['violet', 1],
  ['coral', 1],
  ['lime', 1],
  ['ocean', 1],
];

/**
 * Draws from `items` in a shuffled order, shuffling again once all are drawn, so a board repeats
 * a text only after it has used the others (as a director rarely writes the same line twice).
 */
function deck<T>(random: () => number, items: readonly T[]): () => T {
  let order: T[] = [];
  return () => {
    if (order.length === 0) {
      order = [...items];
      for (let i = order.length - 1; i > 0; i -= 1) {
        const j = Math.floor(random() * (i + 1));
        [order[i], order[j]] = [order[j]!, order[i]!];
      }
    }
    return order.pop()!;
  };
}

function pickTone(random: () => number): Tone {
  const total = TONE_WEIGHTS.reduce((sum, [, weight]) => sum + weight, 0);
  let roll = random() * total;
  for (const [tone, weight] of TONE_WEIGHTS) {
    roll -= weight;
    if (roll < 0) return tone;
  }
  return 'neutral';
}

/** One note at a time: a word, a shot, a long prompt, or a beat of two or three lines. */
function noteWriter(random: () => number): () => string {
  const short = deck(random, SHORT);
  const shot = deck(random, SHOTS);
  const prompt = deck(random, PROMPTS);
  const head = deck(random, BEAT_HEADS);
  const line = deck(random, BEAT_LINES);
  return () => {
    const kind = random();
    if (kind < 0.2) return short();
    if (kind < 0.55) return shot();
    if (kind < 0.68) return prompt();
    const beat = head();
    const first = line();
    if (kind < 0.88) return random() < 0.5 ? `${beat}: ${first}` : `${beat}\n${first}`;
    return `${beat}\n${first}\n${random() < 0.5 ? line() : shot()}`;
  };
}

/**
 * Cue times of a director tapping along: gaps vary from a third to twice the mean, with an
 * occasional long pause, and about one tap in six starts a burst of two to four taps a quarter
 * of a second to a second apart. The taps are then spread from the first seconds to the last.
 */
function tapTimes(random: () => number, count: number, seconds: number): number[] {
  const mean = seconds / (count + 1);
  const gaps: { gap: number; burst: boolean }[] = [];
  while (gaps.length < count) {
    if (gaps.length > 0 && random() < 0.17) {
      const taps = 1 + Math.floor(random() * 3);
      for (let i = 0; i < taps && gaps.length < count; i += 1) {
        gaps.push({ gap: 0.25 + random() * 0.75, burst: true });
      }
      continue;
    }
    const pause = random() < 0.08 ? 2 : 1;
    gaps.push({ gap: mean * (0.35 + random() * 1.65) * pause, burst: false });
  }
  const start = 2 + random() * 4;
  const end = seconds - 2 - random() * 4;
  const burstTotal = gaps.reduce((sum, g) => sum + (g.burst ? g.gap : 0), 0);
  const freeTotal = gaps.slice(1).reduce((sum, g) => sum + (g.burst ? 0 : g.gap), 0);
  const scale = freeTotal > 0 ? Math.max(0, end - start - burstTotal) / freeTotal : 0;
  const times: number[] = [];
  let at = start;
  gaps.forEach((g, i) => {
    if (i > 0) at += g.burst ? g.gap : g.gap * scale;
    times.push(Math.round(at * 1000) / 1000);
  });
  return times;
}

/** A song-shaped envelope of 2,400 bars. */
function songPeaks(random: () => number): number[] {
  return Array.from({ length: 2400 }, (_, i) => {
    const at = i / 2400;
    let section = 0.3;
    if (at >= 0.06) section = 0.55;
    if (at >= 0.3) section = 0.9;
    if (at >= 0.45) section = 0.5;
    if (at >= 0.58) section = 0.95;
    if (at >= 0.72) section = 0.4;
    if (at >= 0.8) section = 1;
    if (at >= 0.94) section = 0.3;
    const beat = 0.65 + 0.35 * Math.abs(Math.sin(at * Math.PI * 240));
    return Math.max(0.05, Math.min(1, section * beat * (0.7 + 0.3 * random())));
  });
}

/** The board of `count` notes (25, 60 and 120 are the measured ones). */
export function realisticBoard(count: number): RealisticBoard {
  const random = seededRandom(0x5eed + count);
  const times = tapTimes(random, count, BOARD_SONG_SECONDS);
  const created = Date.UTC(2026, 4, 1, 10, 0, 0);
  const writeNote = noteWriter(random);
  const markers: Marker[] = times.map((time, i) => ({
    id: `board-${String(i + 1).padStart(3, '0')}`,
    time,
    note: writeNote(),
    tone: pickTone(random),
    isDraft: false,
    createdAt: created + i * 4000,
  }));
  return {
    durationSeconds: BOARD_SONG_SECONDS,
    fileName: BOARD_FILE_NAME,
    markers,
    peaks: songPeaks(random),
  };
}

/**
 * A page script (the body of an async function, so it runs through playwright and through the
 * desktop tests' page channel alike): stores the board as the auto-saved draft with a quiet WAV
 * of the song's length made in the page (8 kHz mono, 3.8 MB for 4 minutes), and the theme as
 * the theme preference. Reload the page afterwards to restore it.
 */
export function seedBoardScript(board: RealisticBoard, theme: Theme = 'contrast'): string {
  const record = {
    autosaveArmed: true,
    clickMode: 'quick',
    interactionScore: 200,
    markers: board.markers,
    project: { duration: board.durationSeconds, fileName: board.fileName, peaks: board.peaks },
    savedAt: Date.UTC(2026, 4, 1, 11, 0, 0),
    selectedMarkerId: null,
    theme,
  };
  return `
    const record = ${JSON.stringify(record)};
    const seconds = record.project.duration;
    const rate = 8000;
    const dataBytes = Math.round(seconds * rate) * 2;
    ${WAV_HEADER_FUNCTION}
    // Near silence: one byte in every 4096 is set, so the data is not all zeros.
    const body = new Uint8Array(dataBytes);
    for (let i = 0; i < dataBytes; i += 4096) body[i] = i & 0x7f;
    const audioBlob = new Blob([wavHeader(dataBytes, rate, 1), body], { type: 'audio/wav' });
    const snapshot = { ...record, audioBlob, project: { ...record.project, fileSize: audioBlob.size } };
    localStorage.setItem('shotmark-theme', record.theme);
    localStorage.setItem('shotmark-click-mode', record.clickMode);
    ${STORE_SNAPSHOT}
    return true;`;
}

/**
 * Opens the page at `url` in a fresh profile with the board stored as its draft, and waits
 * until the restored board's drawing is sized from the measured work area.
 */
export async function openRealisticBoard(
  page: Page,
  url: string,
  board: RealisticBoard,
  theme: Theme = 'contrast',
): Promise<void> {
  await page.goto(url);
  await page.locator('.empty-state').waitFor();
  await page.evaluate(`(async () => { ${seedBoardScript(board, theme)} })()`);
  await page.reload();
  await page.locator('.top-bar').waitFor();
  await waitForMeasuredDrawing(page);
}
