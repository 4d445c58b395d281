import { describe, expect, it } from 'vitest';
import { Downmixer } from './downmix';
import { findBeats } from './findBeats';
import { fMeasure } from './fMeasure';
import { noiseSong, syntheticSong, type SyntheticPlan } from './syntheticSongs';

function analyse(samples: Float32Array, sampleRate: number) {
  const mixer = new Downmixer(sampleRate, samples.length);
  mixer.push([samples], samples.length);
  const mono = mixer.finish();
  return findBeats(mono, mixer.rate, () => {}, mixer.highEnergy()).grid;
}

const steady = (bpm: number) => () => bpm;

describe('findBeats on generated songs', () => {
  it.each<[string, SyntheticPlan, number]>([
    ['rock at 70 BPM', { bpm: steady(70), seconds: 40, beatsPerBar: 4, drums: 'rock' }, 70],
    ['rock at 100 BPM', { bpm: steady(100), seconds: 30, beatsPerBar: 4, drums: 'rock' }, 100],
    ['rock at 128 BPM', { bpm: steady(128), seconds: 30, beatsPerBar: 4, drums: 'rock' }, 128],
    ['rock at 160 BPM', { bpm: steady(160), seconds: 30, beatsPerBar: 4, drums: 'rock' }, 160],
    ['clicks at 90 BPM', { bpm: steady(90), seconds: 30, beatsPerBar: 4, drums: 'clicks' }, 90],
    [
      'clicks at 120 BPM, 3 a bar',
      { bpm: steady(120), seconds: 30, beatsPerBar: 3, drums: 'clicks' },
      120,
    ],
    [
      'clicks at 150 BPM, 3 a bar',
      { bpm: steady(150), seconds: 30, beatsPerBar: 3, drums: 'clicks' },
      150,
    ],
  ])('%s: its tempo, beats, meter and bars', (_, plan, bpm) => {
    const song = syntheticSong(plan);
    const grid = analyse(song.samples, song.sampleRate);
    expect(grid.steady).toBe(true);
    expect(grid.tempo).toBeGreaterThan(bpm * 0.98);
    expect(grid.tempo).toBeLessThan(bpm * 1.02);
    expect(fMeasure(grid.beats, song.beats)).toBeGreaterThan(0.95);
    expect(grid.beatsPerBar).toBe(plan.beatsPerBar);
    expect(fMeasure(grid.downbeats, song.downbeats)).toBeGreaterThan(0.9);
  });

  it('follows a tempo that steps from 100 to 130 BPM', () => {
    const song = syntheticSong({
      bpm: (beat) => (beat < 40 ? 100 : 130),
      seconds: 45,
      beatsPerBar: 4,
      drums: 'rock',
    });
    const grid = analyse(song.samples, song.sampleRate);
    expect(fMeasure(grid.beats, song.beats)).toBeGreaterThan(0.9);
    expect(grid.tempoRange[0]).toBeLessThan(105);
    expect(grid.tempoRange[1]).toBeGreaterThan(125);
  });

  it('finds the beats of a song whose rate is not 44.1 kHz', () => {
    const song = syntheticSong({
      bpm: steady(110),
      seconds: 25,
      beatsPerBar: 4,
      drums: 'rock',
      sampleRate: 48_000,
    });
    const grid = analyse(song.samples, song.sampleRate);
    expect(fMeasure(grid.beats, song.beats)).toBeGreaterThan(0.95);
  });

  it.each([
    ['silence', new Float32Array(22_050 * 20)],
    ['steady noise', noiseSong(20)],
  ])('%s has no steady beat', (_, samples) => {
    expect(analyse(samples, 22_050).steady).toBe(false);
  });

  it('a song too short for a beat has none', () => {
    const grid = analyse(new Float32Array(2_000), 22_050);
    expect(grid.steady).toBe(false);
  });
});
