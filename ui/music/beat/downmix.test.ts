import { describe, expect, it } from 'vitest';
import { Downmixer, decimationFactor } from './downmix';

function tone(frames: number, rate: number, hz: number, gain = 1): Float32Array {
  return Float32Array.from(
    { length: frames },
    (_, i) => gain * Math.sin((2 * Math.PI * hz * i) / rate),
  );
}

describe('Downmixer', () => {
  it.each([
    [44_100, 4],
    [48_000, 4],
    [22_050, 2],
    [8_000, 1],
    [96_000, 9],
  ])('divides %i Hz by %i', (rate, factor) => {
    expect(decimationFactor(rate)).toBe(factor);
  });

  it.each([44_100, 22_050])(
    'gives the same samples and level above them at %i Hz whether a song comes whole or in pieces',
    (rate) => {
      const left = tone(10_007, rate, 440);
      const right = tone(10_007, rate, 220, 0.5);
      const whole = new Downmixer(rate);
      whole.push([left, right], left.length);
      const a = whole.finish();
      const pieces = new Downmixer(rate);
      for (const [from, to] of [
        [0, 3_001],
        [3_001, 3_002],
        [3_002, 10_007],
      ] as const) {
        pieces.push([left.subarray(from, to), right.subarray(from, to)], to - from);
      }
      const b = pieces.finish();
      expect(b.length).toBe(a.length);
      expect(a.length).toBe(Math.ceil(10_007 / decimationFactor(rate)));
      for (let i = 0; i < a.length; i += 1) expect(b[i]).toBeCloseTo(a[i]!, 6);
      const [airA, airB] = [whole.highEnergy(), pieces.highEnergy()];
      for (let i = 0; i < airA.length; i += 1) expect(airB[i]).toBeCloseTo(airA[i]!, 6);
    },
  );

  it('weighs a hi-hat band far above a snare band at 22.05 kHz, where the song has nothing above 11 kHz', () => {
    const rate = 22_050;
    const level = (hz: number) => {
      const mix = new Downmixer(rate);
      mix.push([tone(22_050, rate, hz)], 22_050);
      mix.finish();
      return mix.highEnergy().reduce((s, v) => s + v, 0);
    };
    expect(level(9_000) / level(1_000)).toBeGreaterThan(1000);
  });

  it('keeps a low tone and removes one above the new Nyquist rate', () => {
    const rate = 44_100;
    const rms = (hz: number) => {
      const mix = new Downmixer(rate);
      mix.push([tone(44_100, rate, hz)], 44_100);
      const out = mix.finish().subarray(200, -200);
      return Math.sqrt(out.reduce((s, v) => s + v * v, 0) / out.length);
    };
    expect(rms(300)).toBeCloseTo(Math.SQRT1_2, 1);
    expect(rms(8_000)).toBeLessThan(0.01);
  });
});
