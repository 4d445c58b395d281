// Short generated songs with a known beat grid, for the beat finder's tests: a drum pattern
// (kick on 1 and 3, snare on 2 and 4, hi-hat eighths, or a click on every beat), a bass note
// and a chord that change at every bar line, on a clock whose tempo may step.

export interface SyntheticSong {
  samples: Float32Array;
  sampleRate: number;
  beats: number[];
  downbeats: number[];
}

export interface SyntheticPlan {
  /** Tempo of each beat, in BPM. */
  bpm: (beat: number) => number;
  seconds: number;
  beatsPerBar: number;
  /** 'rock': kick, snare and hats; 'clicks': one click a beat, the bar's first louder. */
  drums: 'rock' | 'clicks';
  sampleRate?: number;
}

/** A small seeded generator, so each test hears the same noise. */
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 4294967296;
  };
}

/** Roots of the bars' chords, in Hz: a four-bar progression. */
const ROOTS = [130.81, 98.0, 110.0, 87.31];

export function syntheticSong(plan: SyntheticPlan): SyntheticSong {
  const rate = plan.sampleRate ?? 22_050;
  const samples = new Float32Array(Math.round(plan.seconds * rate));
  const noise = random(7);
  const beats: number[] = [];
  for (let t = 0.5, b = 0; t < plan.seconds - 0.5; b += 1) {
    beats.push(t);
    t += 60 / plan.bpm(b);
  }
  const downbeats = beats.filter((_, i) => i % plan.beatsPerBar === 0);

  const add = (start: number, seconds: number, sample: (t: number) => number) => {
    const from = Math.round(start * rate);
    const to = Math.min(samples.length, from + Math.round(seconds * rate));
    for (let i = Math.max(0, from); i < to; i += 1) samples[i]! += sample((i - from) / rate);
  };
  const kick = (at: number) =>
    add(
      at,
      0.25,
      (t) => 0.9 * Math.sin(2 * Math.PI * (55 + 60 * Math.exp(-t * 30)) * t) * Math.exp(-t * 12),
    );
  const snare = (at: number) => add(at, 0.2, (t) => 0.5 * (noise() * 2 - 1) * Math.exp(-t * 25));
  const hat = (at: number, gain: number) =>
    add(at, 0.05, (t) => gain * (noise() * 2 - 1) * Math.exp(-t * 90));
  const click = (at: number, gain: number) =>
    add(at, 0.03, (t) => gain * Math.sin(2 * Math.PI * 1500 * t) * Math.exp(-t * 150));

  beats.forEach((beat, i) => {
    const inBar = i % plan.beatsPerBar;
    const next = beats[i + 1] ?? beat + (beat - (beats[i - 1] ?? beat - 0.5));
    if (plan.drums === 'rock') {
      if (inBar % 2 === 0) kick(beat);
      else snare(beat);
      hat(beat, 0.25);
      hat((beat + next) / 2, 0.15);
    } else {
      click(beat, inBar === 0 ? 0.9 : 0.45);
    }
    if (inBar === 0) {
      const bar = Math.floor(i / plan.beatsPerBar);
      const root = ROOTS[bar % ROOTS.length]!;
      const end = beats[i + plan.beatsPerBar] ?? plan.seconds;
      // The bass note and a major chord an octave up, held for the bar.
      add(
        beat,
        end - beat,
        (t) => 0.25 * Math.sin(2 * Math.PI * (root / 2) * t) * Math.exp(-t * 1.5),
      );
      for (const ratio of [2, 2.52, 3]) {
        add(
          beat,
          end - beat,
          (t) => 0.08 * Math.sin(2 * Math.PI * root * ratio * t) * Math.exp(-t * 1),
        );
      }
    }
  });
  return { samples, sampleRate: rate, beats, downbeats };
}

/** White noise at a steady level: sound without a beat. */
export function noiseSong(seconds: number, sampleRate = 22_050): Float32Array {
  const noise = random(11);
  return Float32Array.from(
    { length: Math.round(seconds * sampleRate) },
    () => 0.3 * (noise() * 2 - 1),
  );
}
