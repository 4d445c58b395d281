// The whole analysis of one song, from its mono samples to its beat grid: the features (onset
// envelopes and chroma), the tempo path through the tempogram, the beats that follow it by
// dynamic programming (checked against tempi 3/4, 4/3, 2/3 and 3/2 of it, then for the level a
// listener taps), the bars, and whether the song has a steady beat at all.
import type { BeatGrid } from './beatGrid';
import { readFeatures, type Features } from './features';
import { findBars } from './meter';
import { beatsAtListenerLevel } from './octave';
import { periodAtFrames, trackTempo } from './tempo';
import { trackBeats } from './track';

/** Below this median clarity of the tempo path (0..1) the song has no steady beat. */
const STEADY_CLARITY = 0.16;

export interface Analysis {
  grid: BeatGrid;
  /** Figures for benches and tuning. */
  clarity: number;
}

function median(values: number[]): number {
  if (values.length === 0) return 0;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1]!;
}

/**
 * Tempo families tried besides the one found: a pattern of dotted notes can make a tempo 4/3 or
 * 3/4 of the true one (or 3/2, 2/3) repeat about as well in the tempogram, though beats at it
 * fall on weaker onsets. Octaves are left to the tempo path.
 */
const FAMILIES = [3 / 4, 4 / 3, 2 / 3, 3 / 2];
/** How much better another family's beats must land to be chosen over the one found. */
const FAMILY_MARGIN = 1.1;

/** The mean onset strength at beat frames: how well the beats land on what is played. */
function fit(onset: Float32Array, frames: readonly number[]): number {
  let sum = 0;
  for (const f of frames) {
    const t = Math.round(f);
    sum += Math.max(onset[t - 1] ?? 0, onset[t] ?? 0, onset[t + 1] ?? 0);
  }
  return sum / Math.max(1, frames.length);
}

/** The beats of the best tempo family: the one found, or another whose beats land much better. */
function beatsOfBestFamily(onset: Float32Array, period: Float64Array): number[] {
  let best = trackBeats(onset, period);
  let bestFit = fit(onset, best) * FAMILY_MARGIN;
  for (const ratio of FAMILIES) {
    const scaled = period.map((p) => p / ratio);
    const frames = trackBeats(onset, scaled);
    const score = fit(onset, frames);
    if (score > bestFit) {
      best = frames;
      bestFit = score * FAMILY_MARGIN;
    }
  }
  return best;
}

/** How strong the onsets at the thirds of beats must be, against those at the beats, to count. */
const THIRDS_PLAYED = 0.25;

/**
 * Whether the beats divide in three (6/8, 12/8, swing) or in two: where the onsets between
 * beats fall, at the thirds of each gap or at its half.
 */
export function beatDivision(onset: Float32Array, frames: readonly number[]): 2 | 3 {
  let halves = 0;
  let thirds = 0;
  let onBeats = 0;
  const at = (t: number) => {
    const i = Math.round(t);
    return Math.max(onset[i - 1] ?? 0, onset[i] ?? 0, onset[i + 1] ?? 0);
  };
  for (let i = 0; i + 1 < frames.length; i += 1) {
    const a = frames[i]!;
    const gap = frames[i + 1]! - a;
    onBeats += at(a);
    halves += at(a + gap / 2);
    thirds += Math.max(at(a + gap / 3), at(a + (2 * gap) / 3));
  }
  // Thirds must be played, not only louder than next to nothing at the half.
  return thirds > 2 * halves && thirds > THIRDS_PLAYED * onBeats ? 3 : 2;
}

/** Onsets below this (in the envelope's standard deviations) are the noise of silence. */
const SOUND_LEVEL = 0.3;

/** The beats from the song's first onset to its last: none in the silence before or after. */
function withinSound(onset: Float32Array, frames: number[]): number[] {
  let first = 0;
  while (first < onset.length && onset[first]! < SOUND_LEVEL) first += 1;
  let last = onset.length - 1;
  while (last > first && onset[last]! < SOUND_LEVEL) last -= 1;
  return frames.filter((f) => f >= first - 2 && f <= last + 2);
}

/** The tempo at each beat, in BPM: the median of the 8 gaps around it, so one slip is ignored. */
function localTempi(gaps: readonly number[]): number[] {
  return gaps.map((_, i) => {
    const around = gaps.slice(Math.max(0, i - 4), i + 4);
    return 60 / median(around);
  });
}

function analyseFeatures(features: Features): Analysis {
  const { fps, onset } = features;
  const path = trackTempo(onset, fps);
  const period = periodAtFrames(path, onset.length);
  const found = beatsOfBestFamily(onset, period);
  const frames = withinSound(
    onset,
    beatsAtListenerLevel(features, path, found, beatDivision(onset, found)),
  );
  const division = beatDivision(onset, frames);
  const bars = findBars(features, frames, division === 3);
  const beats = frames.map((f) => f / fps);
  const downbeats = beats.filter(
    (_, i) => i >= bars.phase && (i - bars.phase) % bars.beatsPerBar === 0,
  );
  const gaps = beats.slice(1).map((b, i) => b - beats[i]!);
  const tempo = gaps.length > 0 ? 60 / median(gaps) : 0;
  const bpm = localTempi(gaps).sort((a, b) => a - b);
  const pick = (q: number) => bpm[Math.min(bpm.length - 1, Math.floor(q * bpm.length))] ?? tempo;
  const clarity = median(Array.from(path.clarity));
  const steady = beats.length >= 8 && clarity >= STEADY_CLARITY;
  return {
    grid: {
      beats,
      downbeats,
      beatsPerBar: bars.beatsPerBar,
      beatDivision: division,
      tempo,
      tempoRange: [pick(0.05), pick(0.95)],
      steady,
    },
    clarity,
  };
}

/**
 * The beat grid of `mono` at `rate`, with `high` (the sound above its band, from the Downmixer
 * that made it) when there is one. `progress` hears the share done (0..1) now and then.
 */
export function findBeats(
  mono: Float32Array,
  rate: number,
  progress: (share: number) => void = () => {},
  high: Float32Array | null = null,
): Analysis {
  const features = readFeatures(mono, rate, (share) => progress(0.8 * share), high);
  progress(0.8);
  const analysis = analyseFeatures(features);
  progress(1);
  return analysis;
}
