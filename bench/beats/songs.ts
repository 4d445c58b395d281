// The accuracy set: songs written as notes on a beat clock whose every beat and bar start is
// known, humanised a little (timing and velocity), in the styles a beat finder must handle:
// steady tempi from 60 to 200 BPM, steps and ramps, intros and breakdowns without drums,
// syncopated and off-beat grooves, swing, 3/4, 6/8 and 5/4, and one piece with no steady beat.
import type { Note, Part } from './midi';

export interface Song {
  name: string;
  /** What the song stands for in the set. */
  style: string;
  parts: Part[];
  notes: Note[];
  /** The annotated beats and bar starts, in seconds of the song's own clock. */
  beats: number[];
  downbeats: number[];
  beatsPerBar: number;
  /** False for the piece that has no steady beat. */
  steady: boolean;
  seconds: number;
}

/** A small seeded generator, so the set is the same on every machine. */
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const DRUMS = 9;
const KICK = 36;
const RIM = 37;
const SNARE = 38;
const CLAP = 39;
const HAT = 42;
const PEDAL_HAT = 44;
const OPEN_HAT = 46;
const CRASH = 49;
const RIDE = 51;
const COWBELL = 56;
const OPEN_CONGA = 63;
const LOW_CONGA = 64;
const SHAKER = 70;
const CLAVES = 75;

/** Chord tones over a root: major or minor triad with a seventh on request. */
type Chord = { root: number; minor: boolean; seventh?: boolean };
function tones(chord: Chord): number[] {
  const third = chord.minor ? 3 : 4;
  const out = [chord.root, chord.root + third, chord.root + 7];
  if (chord.seventh) out.push(chord.root + (chord.minor ? 10 : 10));
  return out;
}
const C = (root: number, minor = false, seventh = false): Chord => ({ root, minor, seventh });

/** Hands out notes at beat positions of one song, through its clock, humanised. */
class Writer {
  readonly notes: Note[] = [];
  private readonly rand: () => number;
  /** Beat start times; one more than the beats, so the last beat has an end. */
  constructor(
    private readonly times: number[],
    seed: number,
    private readonly jitter = 0.008,
    /** Where the off-beat eighth falls within a beat: 0.5 straight, 2/3 swung. */
    private readonly swing = 0.5,
  ) {
    this.rand = random(seed);
  }

  /** The time of a beat position (beats from the song's start, fractions within a beat). */
  at(position: number): number {
    const beat = Math.floor(position + 1e-9);
    let frac = position - beat;
    if (this.swing !== 0.5) {
      frac =
        frac < 0.5
          ? (frac / 0.5) * this.swing
          : this.swing + ((frac - 0.5) / 0.5) * (1 - this.swing);
    }
    const start = this.times[Math.min(beat, this.times.length - 1)]!;
    const end = this.times[Math.min(beat + 1, this.times.length - 1)]!;
    return start + (end - start) * frac;
  }

  private gauss(): number {
    const u = Math.max(1e-9, this.rand());
    return Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * this.rand());
  }

  note(position: number, beats: number, channel: number, key: number, velocity: number): void {
    const shift = Math.max(-0.02, Math.min(0.02, this.gauss() * this.jitter));
    const time = Math.max(0, this.at(position) + shift);
    const duration = Math.max(0.03, this.at(position + beats) - this.at(position) - 0.01);
    const v = velocity * (1 + 0.08 * this.gauss());
    this.notes.push({ time, duration, channel, key, velocity: v });
  }

  /**
   * A row of steps from `start`, `stepsPerBeat` a beat: x a hit, X an accent, g a ghost note,
   * anything else a rest.
   */
  row(
    start: number,
    pattern: string,
    stepsPerBeat: number,
    key: number,
    velocity: number,
    channel = DRUMS,
  ): void {
    for (let i = 0; i < pattern.length; i += 1) {
      const c = pattern[i];
      const scale = c === 'X' ? 1.25 : c === 'x' ? 1 : c === 'g' ? 0.35 : 0;
      if (scale > 0) {
        this.note(start + i / stepsPerBeat, 1 / stepsPerBeat, channel, key, velocity * scale);
      }
    }
  }

  chord(
    position: number,
    beats: number,
    channel: number,
    chord: Chord,
    octave: number,
    velocity: number,
  ): void {
    for (const tone of tones(chord))
      this.note(position, beats, channel, tone + 12 * octave, velocity);
  }

  random(): number {
    return this.rand();
  }
}

/** Beat start times from a tempo (BPM) for each beat, from `lead` seconds in. */
function clock(beats: number, bpm: (beat: number) => number, lead = 0): number[] {
  const times = [lead];
  for (let b = 0; b < beats; b += 1) times.push(times[b]! + 60 / bpm(b));
  return times;
}

interface SongPlan {
  name: string;
  style: string;
  beatsPerBar: number;
  bars: number;
  bpm: (beat: number) => number;
  parts: Part[];
  swing?: number;
  /** Writes bar `bar`, whose first beat is `start`, over `chord`. */
  bar: (w: Writer, bar: number, start: number, chord: Chord) => void;
  progression: Chord[];
  /** Bars per chord (1 unless set). */
  chordBars?: number;
  seed: number;
}

function build(plan: SongPlan): Song {
  const beats = plan.bars * plan.beatsPerBar;
  const times = clock(beats, plan.bpm);
  const w = new Writer(times, plan.seed, 0.008, plan.swing ?? 0.5);
  for (let bar = 0; bar < plan.bars; bar += 1) {
    const chord =
      plan.progression[Math.floor(bar / (plan.chordBars ?? 1)) % plan.progression.length]!;
    plan.bar(w, bar, bar * plan.beatsPerBar, chord);
  }
  const beatTimes = times.slice(0, beats);
  return {
    name: plan.name,
    style: plan.style,
    parts: plan.parts,
    notes: w.notes,
    beats: beatTimes,
    downbeats: beatTimes.filter((_, i) => i % plan.beatsPerBar === 0),
    beatsPerBar: plan.beatsPerBar,
    steady: true,
    seconds: times[beats]! + 1.5,
  };
}

const drums: Part = { channel: DRUMS, program: 0, volume: 110 };
const part = (channel: number, program: number, volume = 100): Part => ({
  channel,
  program,
  volume,
});
const PIANO = 0;
const EPIANO = 4;
const CLAV = 7;
const ORGAN = 16;
const NYLON = 24;
const CLEAN_GUITAR = 27;
const OVERDRIVE = 29;
const ACOUSTIC_BASS = 32;
const FINGER_BASS = 33;
const PICK_BASS = 34;
const SLAP_BASS = 36;
const SYNTH_BASS = 38;
const STRINGS = 48;
const BRASS = 61;
const SAW_LEAD = 81;
const WARM_PAD = 89;
const BELLS = 14;

const steady = (value: number) => () => value;
const POP = [C(48), C(55), C(57, true), C(53)];
const MINOR = [C(45, true), C(53), C(48), C(55)];
const JAZZ = [C(50, true, true), C(55, false, true), C(48, false, true), C(57, true, true)];

/** A plain 4/4 rock beat with 8th hats; fills with a crash on every 8th bar. */
function rockBar(w: Writer, bar: number, s: number, hat = HAT): void {
  w.row(s, 'x...x.x.', 2, KICK, 100);
  w.row(s, '..x...x.', 2, SNARE, 95);
  w.row(s, 'xxxxxxxx', 2, hat, 60);
  if (bar % 8 === 0) w.note(s, 2, DRUMS, CRASH, 90);
}

const POP_PLAN: SongPlan = {
  name: 'pop-120',
  style: 'steady 4/4 pop, 120 BPM',
  beatsPerBar: 4,
  bars: 38,
  bpm: steady(120),
  parts: [drums, part(0, FINGER_BASS), part(1, PIANO, 90)],
  progression: POP,
  seed: 1,
  bar: (w, bar, s, chord) => {
    rockBar(w, bar, s);
    w.row(s, 'x.x.x.xx', 2, chord.root - 12, 90, 0);
    w.chord(s, 2, 1, chord, 1, 70);
    w.chord(s + 2, 2, 1, chord, 1, 60);
  },
};

/** The speed bench's song: the set's 120 BPM pop song, four minutes long. */
export function buildLongSong(): Song {
  return build({ ...POP_PLAN, name: 'pop-120-long', bars: 120 });
}

/** The plans of the set's songs with a steady or changing beat. */
function plans(): SongPlan[] {
  const plans: SongPlan[] = [POP_PLAN];

  plans.push({
    name: 'ballad-64',
    style: 'slow 4/4 ballad, 64 BPM, piano arpeggios',
    beatsPerBar: 4,
    bars: 20,
    bpm: steady(64),
    parts: [drums, part(0, ACOUSTIC_BASS), part(1, PIANO, 100), part(2, STRINGS, 70)],
    progression: MINOR,
    seed: 2,
    bar: (w, bar, s, chord) => {
      const t = tones(chord);
      for (let i = 0; i < 8; i += 1)
        w.note(s + i / 2, 0.5, 1, t[i % 3]! + 12 + (i >= 4 ? 12 : 0), 60 + (i % 2 ? 0 : 12));
      w.note(s, 4, 0, chord.root - 12, 85);
      w.chord(s, 4, 2, chord, 0, 50);
      if (bar >= 4) {
        w.row(s, 'x.....x.', 2, KICK, 80);
        w.row(s, '..x...x.', 2, RIM, 70);
      }
    },
  });

  plans.push({
    name: 'punk-192',
    style: 'fast 4/4 punk, 192 BPM',
    beatsPerBar: 4,
    bars: 60,
    bpm: steady(192),
    parts: [drums, part(0, PICK_BASS), part(1, OVERDRIVE, 85)],
    progression: [C(52), C(52), C(48), C(55)],
    seed: 3,
    bar: (w, bar, s, chord) => {
      w.row(s, 'x.x.', 1, KICK, 105);
      w.row(s, '.x.x', 1, SNARE, 100);
      w.row(s, 'xxxxxxxx', 2, HAT, 55);
      if (bar % 8 === 0) w.note(s, 2, DRUMS, CRASH, 95);
      w.row(s, 'xxxxxxxx', 2, chord.root - 12, 90, 0);
      for (let i = 0; i < 8; i += 1) {
        w.note(s + i / 2, 0.45, 1, chord.root, 80);
        w.note(s + i / 2, 0.45, 1, chord.root + 7, 80);
      }
    },
  });

  plans.push({
    name: 'house-126',
    style: 'four-on-the-floor house, 126 BPM, off-beat hats and bass',
    beatsPerBar: 4,
    bars: 40,
    bpm: steady(126),
    parts: [drums, part(0, SYNTH_BASS), part(1, EPIANO, 80)],
    progression: [C(45, true), C(45, true), C(50, true), C(52, true)],
    seed: 4,
    bar: (w, bar, s, chord) => {
      w.row(s, 'xxxx', 1, KICK, 110);
      w.row(s, '.x.x', 1, CLAP, 85);
      w.row(s, '.x.x.x.x', 2, OPEN_HAT, 60);
      w.row(s, '.x.x.x.x', 2, chord.root - 12, 95, 0);
      if (bar % 2 === 0) w.chord(s + 1.5, 0.5, 1, chord, 1, 70);
      w.chord(s + 3.5, 0.5, 1, chord, 1, 60);
    },
  });

  plans.push({
    name: 'hiphop-88',
    style: 'boom-bap hip-hop, 88 BPM, swung 16ths',
    beatsPerBar: 4,
    bars: 28,
    bpm: steady(88),
    swing: 0.5,
    parts: [drums, part(0, FINGER_BASS), part(1, EPIANO, 85)],
    progression: [C(50, true, true), C(50, true, true), C(45, true, true), C(47, false, true)],
    seed: 5,
    bar: (w, bar, s, chord) => {
      w.row(s, 'x.....x...x..x..', 4, KICK, 105);
      w.row(s, '....x.......x...', 4, SNARE, 100);
      // Swung 16ths: every second 16th late.
      for (let i = 0; i < 16; i += 1)
        w.note(s + i / 4 + (i % 2 ? 0.06 : 0), 0.2, DRUMS, HAT, i % 2 ? 40 : 60);
      w.note(s, 1.5, 0, chord.root - 12, 90);
      w.note(s + 1.75, 0.5, 0, chord.root - 12, 80);
      w.note(s + 2.5, 1, 0, chord.root - 5, 80);
      w.chord(s, 1.5, 1, chord, 1, 60);
      w.chord(s + 2.5, 1, 1, chord, 1, 55);
    },
  });

  plans.push({
    name: 'funk-108',
    style: 'syncopated funk, 108 BPM, ghost notes, slap bass, clav on off-16ths',
    beatsPerBar: 4,
    bars: 36,
    bpm: steady(108),
    parts: [drums, part(0, SLAP_BASS), part(1, CLAV, 85), part(2, BRASS, 75)],
    progression: [C(52, true, true), C(52, true, true), C(57, false, true), C(52, true, true)],
    seed: 6,
    bar: (w, bar, s, chord) => {
      w.row(s, 'x.....x.x.....x.', 4, KICK, 105);
      w.row(s, '..g.x..g.g..x.g.', 4, SNARE, 100);
      w.row(s, 'xxxxxxxxxxxxxxxx', 4, HAT, 50);
      const r = chord.root - 12;
      w.row(s, 'X..x..x...x.x..x', 4, r, 100, 0);
      w.row(s, '.x...x.x.x...x.x', 4, r + 12, 70, 0);
      for (const step of [1, 3, 6, 9, 11, 14]) w.chord(s + step / 4, 0.2, 1, chord, 1, 65);
      if (bar % 4 === 3) w.chord(s + 3.5, 0.5, 2, chord, 1, 80);
    },
  });

  plans.push({
    name: 'reggae-76',
    style: 'one-drop reggae, 76 BPM, skank on the off-beats, no kick on 1',
    beatsPerBar: 4,
    bars: 24,
    bpm: steady(76),
    parts: [drums, part(0, FINGER_BASS), part(1, CLEAN_GUITAR, 85), part(2, ORGAN, 60)],
    progression: [C(45, true), C(50, true), C(45, true), C(52, true)],
    seed: 7,
    bar: (w, bar, s, chord) => {
      w.row(s, '....x...', 2, KICK, 100);
      w.row(s, '....x...', 2, RIM, 90);
      w.row(s, 'x.xxx.xx', 2, HAT, 50);
      w.chord(s + 0.5, 0.25, 1, chord, 1, 80);
      w.chord(s + 1.5, 0.25, 1, chord, 1, 80);
      w.chord(s + 2.5, 0.25, 1, chord, 1, 80);
      w.chord(s + 3.5, 0.25, 1, chord, 1, 80);
      w.chord(s + 0.75, 0.2, 2, chord, 1, 40);
      w.chord(s + 2.75, 0.2, 2, chord, 1, 40);
      const r = chord.root - 12;
      w.note(s + 0.5, 1, 0, r, 95);
      w.note(s + 1.5, 0.5, 0, r + 7, 85);
      w.note(s + 2.25, 0.75, 0, r + 12, 85);
      w.note(s + 3, 1, 0, r + 7, 80);
    },
  });

  plans.push({
    name: 'salsa-100',
    style: 'latin, 100 BPM: 2-3 son clave, tumbao bass, conga, cowbell, piano montuno',
    beatsPerBar: 4,
    bars: 34,
    bpm: steady(100),
    parts: [drums, part(0, ACOUSTIC_BASS), part(1, PIANO, 85), part(2, BRASS, 70)],
    progression: [C(48), C(55, false, true), C(55, false, true), C(48)],
    seed: 8,
    bar: (w, bar, s, chord) => {
      // Two-bar clave: 2 side then 3 side.
      w.row(s, bar % 2 === 0 ? '..x.x...' : 'x..x..x.', 2, CLAVES, 85);
      w.row(s, 'xxxx', 1, COWBELL, 65);
      w.row(s, 'g.g.x.x.g.g.xxx.', 4, OPEN_CONGA, 75);
      w.row(s, '....x.......x...', 4, LOW_CONGA, 70);
      // Tumbao: the bass anticipates on the 'and' of 2 and on 4.
      const r = chord.root - 12;
      w.note(s + 1.5, 1.5, 0, r, 95);
      w.note(s + 3, 1.5, 0, r + 7, 90);
      const t = tones(chord);
      for (let i = 0; i < 8; i += 1) {
        if (i % 3 !== 1) w.note(s + i / 2, 0.4, 1, t[i % 3]! + 24, 65);
      }
      if (bar % 4 === 2) w.chord(s + 0.5, 1, 2, chord, 1, 75);
    },
  });

  plans.push({
    name: 'trap-140',
    style: 'trap, 140 BPM: half-time snare, 808 bass, hi-hat rolls',
    beatsPerBar: 4,
    bars: 40,
    bpm: steady(140),
    parts: [drums, part(0, SYNTH_BASS, 110), part(1, WARM_PAD, 70), part(2, BELLS, 60)],
    progression: [C(45, true), C(45, true), C(41), C(43)],
    seed: 9,
    bar: (w, bar, s, chord) => {
      w.row(s, 'x.....x...x.....', 4, KICK, 105);
      w.row(s, '........x.......', 4, CLAP, 105);
      w.row(s, bar % 4 === 3 ? 'x.x.x.x.xxxxxxxx' : 'x.x.x.x.x.x.x.xx', 4, HAT, 55);
      w.note(s, 1.5, 0, chord.root - 12, 100);
      w.note(s + 2.5, 1, 0, chord.root - 12, 95);
      w.chord(s, 4, 1, chord, 1, 55);
      w.note(s + 1, 0.5, 2, chord.root + 36, 60);
      w.note(s + 3, 0.5, 2, chord.root + 31, 55);
    },
  });

  plans.push({
    name: 'swing-150',
    style: 'jazz swing, 150 BPM: ride pattern, walking bass, comping',
    beatsPerBar: 4,
    bars: 44,
    bpm: steady(150),
    swing: 2 / 3,
    parts: [drums, part(0, ACOUSTIC_BASS, 110), part(1, PIANO, 75)],
    progression: JAZZ,
    seed: 10,
    bar: (w, bar, s, chord) => {
      w.row(s, 'x.xxx.xx', 2, RIDE, 70);
      w.row(s, '.x.x', 1, PEDAL_HAT, 60);
      w.row(s, bar % 2 ? '.......g' : '...g....', 2, SNARE, 80);
      const walk = [0, 4, 7, 9];
      for (let i = 0; i < 4; i += 1) w.note(s + i, 0.9, 0, chord.root - 12 + walk[i]!, 90);
      w.chord(s + (bar % 2 ? 1.5 : 2.5), 0.4, 1, chord, 1, 60);
    },
  });

  plans.push({
    name: 'waltz-150',
    style: '3/4 waltz, 150 BPM, oom-pah-pah',
    beatsPerBar: 3,
    bars: 54,
    bpm: steady(150),
    parts: [drums, part(0, ACOUSTIC_BASS), part(1, PIANO, 85), part(2, STRINGS, 70)],
    progression: [C(48), C(55, false, true), C(55, false, true), C(48), C(53), C(48), C(55), C(48)],
    seed: 11,
    bar: (w, bar, s, chord) => {
      w.note(s, 1, 0, chord.root - 12, 100);
      w.chord(s + 1, 0.8, 1, chord, 1, 60);
      w.chord(s + 2, 0.8, 1, chord, 1, 55);
      w.row(s, 'x..', 1, KICK, 70);
      w.row(s, '.xx', 1, HAT, 45);
      if (bar % 2 === 0) w.note(s, 6, 2, tones(chord)[1]! + 24, 55);
    },
  });

  plans.push({
    name: 'waltz-ballad-84',
    style: '3/4 ballad, 84 BPM, piano arpeggios, no drums for 8 bars',
    beatsPerBar: 3,
    bars: 30,
    bpm: steady(84),
    parts: [drums, part(0, FINGER_BASS), part(1, PIANO, 95), part(2, NYLON, 70)],
    progression: [C(50, true), C(46), C(53), C(48)],
    seed: 12,
    bar: (w, bar, s, chord) => {
      const t = tones(chord);
      const line = [t[0]! + 12, t[2]! + 12, t[1]! + 24, t[2]! + 12, t[1]! + 24, t[2]! + 12];
      for (let i = 0; i < 6; i += 1) w.note(s + i / 2, 0.5, 1, line[i]!, i === 0 ? 80 : 58);
      w.note(s, 3, 0, chord.root - 12, 85);
      if (bar >= 8) {
        w.row(s, 'x..', 1, KICK, 80);
        w.row(s, '.x.', 1, RIM, 60);
        w.row(s, 'xxxxxx', 2, SHAKER, 45);
      }
    },
  });

  plans.push({
    name: 'sixeight-92',
    style: '6/8, dotted quarter 92 (two beats a bar, eighths in threes)',
    beatsPerBar: 2,
    bars: 60,
    bpm: steady(92),
    parts: [drums, part(0, FINGER_BASS), part(1, CLEAN_GUITAR, 85), part(2, ORGAN, 60)],
    progression: [C(52, true), C(48), C(55), C(50)],
    seed: 13,
    bar: (w, bar, s, chord) => {
      const t = tones(chord);
      const line = [t[0]!, t[1]!, t[2]!, t[0]! + 12, t[2]!, t[1]!];
      for (let i = 0; i < 6; i += 1)
        w.note(s + i / 3, 1 / 3, 1, line[i]! + 12, i % 3 === 0 ? 80 : 55);
      w.row(s, 'x.....', 3, KICK, 95);
      w.row(s, '...x..', 3, SNARE, 85);
      w.row(s, 'xxxxxx', 3, HAT, 45);
      w.note(s, 1.5, 0, chord.root - 12, 90);
      w.note(s + 5 / 3, 1 / 3, 0, chord.root - 5, 75);
      w.chord(s, 2, 2, chord, 0, 45);
    },
  });

  plans.push({
    name: 'fivefour-168',
    style: '5/4 jazz (3+2), 168 BPM',
    beatsPerBar: 5,
    bars: 44,
    bpm: steady(168),
    swing: 2 / 3,
    parts: [drums, part(0, ACOUSTIC_BASS, 105), part(1, PIANO, 85)],
    progression: [C(51, true, true), C(51, true, true), C(46, true, true), C(46, true, true)],
    seed: 14,
    bar: (w, bar, s, chord) => {
      w.row(s, 'x.xxx.x.xx', 2, RIDE, 65);
      w.row(s, '.x.x.', 1, PEDAL_HAT, 55);
      w.row(s, 'x....', 1, KICK, 80);
      w.row(s, '...x.', 1, SNARE, 55);
      // The vamp: chords on 1 and the 'and' of 2, then 4 (3+2).
      w.chord(s, 1, 1, chord, 1, 75);
      w.chord(s + 1.5, 1, 1, chord, 1, 65);
      w.chord(s + 3, 1.5, 1, chord, 1, 70);
      w.note(s, 1, 0, chord.root - 12, 95);
      w.note(s + 1.5, 1.5, 0, chord.root - 5, 80);
      w.note(s + 3, 1, 0, chord.root - 12 + 10, 80);
      w.note(s + 4, 1, 0, chord.root - 12 + 7, 80);
    },
  });

  plans.push({
    name: 'step-100-132',
    style: '4/4 pop-rock, tempo steps from 100 to 132 BPM at bar 20',
    beatsPerBar: 4,
    bars: 42,
    bpm: (beat) => (beat < 80 ? 100 : 132),
    parts: [drums, part(0, PICK_BASS), part(1, OVERDRIVE, 75), part(2, PIANO, 80)],
    progression: POP,
    seed: 15,
    bar: (w, bar, s, chord) => {
      rockBar(w, bar, s);
      w.row(s, 'xxxxxxxx', 2, chord.root - 12, 90, 0);
      w.chord(s, 4, 1, chord, 0, 65);
      w.chord(s + 1, 0.5, 2, chord, 1, 55);
      w.chord(s + 3, 0.5, 2, chord, 1, 55);
    },
  });

  plans.push({
    name: 'ramp-90-140',
    style: '4/4, accelerating steadily from 90 to 140 BPM',
    beatsPerBar: 4,
    bars: 36,
    bpm: (beat) => 90 + (50 * beat) / 143,
    parts: [drums, part(0, FINGER_BASS), part(1, PIANO, 85)],
    progression: MINOR,
    seed: 16,
    bar: (w, bar, s, chord) => {
      rockBar(w, bar, s);
      w.row(s, 'x.x.x.x.', 2, chord.root - 12, 90, 0);
      w.chord(s, 1, 1, chord, 1, 65);
      w.chord(s + 2, 1, 1, chord, 1, 60);
    },
  });

  plans.push({
    name: 'ritard-132-96',
    style: '4/4, slowing from 132 to 96 BPM and back up',
    beatsPerBar: 4,
    bars: 40,
    bpm: (beat) => 96 + 36 * Math.abs(Math.cos((Math.PI * beat) / 160)),
    parts: [drums, part(0, FINGER_BASS), part(1, EPIANO, 85), part(2, STRINGS, 60)],
    progression: POP,
    seed: 17,
    bar: (w, bar, s, chord) => {
      w.row(s, 'x..x..x.', 2, KICK, 95);
      w.row(s, '..x...x.', 2, SNARE, 90);
      w.row(s, 'x.x.x.x.', 2, HAT, 55);
      w.note(s, 2, 0, chord.root - 12, 90);
      w.note(s + 2, 2, 0, chord.root - 5, 85);
      w.chord(s, 4, 2, chord, 0, 50);
      w.chord(s + 1, 0.5, 1, chord, 1, 60);
      w.chord(s + 3, 0.5, 1, chord, 1, 60);
    },
  });

  plans.push({
    name: 'intro-break-116',
    style: '4/4, 116 BPM: 8-bar piano intro, drums, an 8-bar breakdown of strings and piano',
    beatsPerBar: 4,
    bars: 40,
    bpm: steady(116),
    parts: [drums, part(0, FINGER_BASS), part(1, PIANO, 95), part(2, STRINGS, 75)],
    progression: POP,
    seed: 18,
    bar: (w, bar, s, chord) => {
      const groove = (bar >= 8 && bar < 22) || bar >= 30;
      if (groove) {
        rockBar(w, bar, s);
        w.row(s, 'x.x.x.x.', 2, chord.root - 12, 90, 0);
        w.chord(s, 1, 1, chord, 1, 65);
        w.chord(s + 1.5, 1, 1, chord, 1, 55);
        w.chord(s + 3, 1, 1, chord, 1, 55);
      } else if (bar < 8) {
        // The intro: piano alone, a chord on each half bar with the bass note.
        w.chord(s, 2, 1, chord, 1, 70);
        w.note(s, 2, 1, chord.root - 12, 70);
        w.chord(s + 2, 2, 1, chord, 1, 55);
        w.note(s + 1, 1, 1, tones(chord)[2]! + 12, 50);
        w.note(s + 3, 1, 1, tones(chord)[1]! + 24, 50);
      } else {
        // The breakdown: held strings, a soft piano line on the beats.
        w.chord(s, 4, 2, chord, 1, 70);
        const t = tones(chord);
        for (let i = 0; i < 4; i += 1) w.note(s + i, 1, 1, t[i % 3]! + 24, i === 0 ? 65 : 50);
      }
    },
  });

  plans.push({
    name: 'dnb-174',
    style: 'drum and bass, 174 BPM: two-step breakbeat, long bass notes',
    beatsPerBar: 4,
    bars: 56,
    bpm: steady(174),
    parts: [drums, part(0, SYNTH_BASS, 105), part(1, WARM_PAD, 65), part(2, SAW_LEAD, 50)],
    progression: [C(50, true), C(50, true), C(46), C(48)],
    seed: 19,
    bar: (w, bar, s, chord) => {
      w.row(s, 'x.........x.....', 4, KICK, 110);
      w.row(s, '....x.......x..g', 4, SNARE, 105);
      w.row(s, 'x.x.x.x.x.x.x.x.', 4, HAT, 50);
      w.note(s, 2.5, 0, chord.root - 12, 100);
      w.note(s + 2.5, 1.5, 0, chord.root - 12 + 7, 90);
      if (bar % 2 === 0) w.chord(s, 8, 1, chord, 1, 50);
      if (bar % 4 === 1) w.note(s + 1.5, 1, 2, chord.root + 24, 55);
    },
  });

  return plans;
}

export function buildSet(): Song[] {
  return [...plans().map(build), ambient()];
}

/**
 * Songs kept apart from the set: its steady songs at other tempi and with other humanising, to
 * check that what holds on the set holds beside it too.
 */
export function buildCheckSet(): Song[] {
  const variants: [string, number, number][] = [
    ['pop-120', 96, 101],
    ['house-126', 121, 102],
    ['funk-108', 94, 103],
    ['hiphop-88', 96, 104],
    ['punk-192', 176, 105],
    ['waltz-150', 132, 106],
    ['sixeight-92', 72, 107],
    ['swing-150', 120, 108],
    ['ballad-64', 72, 109],
    ['trap-140', 150, 110],
  ];
  const byName = new Map(plans().map((plan) => [plan.name, plan]));
  return variants.map(([name, bpm, seed]) => {
    const plan = byName.get(name)!;
    const bars = Math.round((75 * bpm) / 60 / plan.beatsPerBar);
    return build({ ...plan, name: `${name.split('-')[0]}-${bpm}`, bpm: steady(bpm), bars, seed });
  });
}

/** Pads and bells at random times: a piece with no steady beat to find. */
function ambient(): Song {
  const rand = random(20);
  const notes: Note[] = [];
  let t = 0.3;
  while (t < 70) {
    const root = 45 + Math.floor(rand() * 12);
    for (const tone of [0, 7, 16]) {
      notes.push({
        time: t,
        duration: 4 + rand() * 4,
        channel: 1,
        key: root + tone,
        velocity: 50 + rand() * 20,
      });
    }
    t += 2.5 + rand() * 4.5;
  }
  for (let b = 1 + rand() * 2; b < 70; b += 0.4 + rand() * 2.6) {
    notes.push({
      time: b,
      duration: 2,
      channel: 2,
      key: 72 + Math.floor(rand() * 19),
      velocity: 40 + rand() * 40,
    });
  }
  return {
    name: 'ambient-free',
    style: 'no steady beat: pads and bells at random times',
    parts: [part(1, WARM_PAD, 90), part(2, BELLS, 70)],
    notes,
    beats: [],
    downbeats: [],
    beatsPerBar: 0,
    steady: false,
    seconds: 76,
  };
}
