import { describe, expect, it } from 'vitest';
import { RealFft } from './fft';

function naive(input: number[]): number[] {
  const n = input.length;
  const out: number[] = [];
  for (let k = 0; k <= n / 2; k += 1) {
    let re = 0;
    let im = 0;
    for (let t = 0; t < n; t += 1) {
      re += input[t]! * Math.cos((2 * Math.PI * k * t) / n);
      im -= input[t]! * Math.sin((2 * Math.PI * k * t) / n);
    }
    out.push(Math.hypot(re, im));
  }
  return out;
}

describe('RealFft', () => {
  it.each([4, 8, 64, 512])('matches the direct transform at size %i', (size) => {
    const input = Array.from(
      { length: size },
      (_, i) => Math.sin(i * 1.3) + ((i * 7919) % 13) / 13,
    );
    const out = new Float64Array(size / 2 + 1);
    new RealFft(size).magnitudes(input, out);
    const want = naive(input);
    want.forEach((value, k) => expect(out[k]).toBeCloseTo(value, 6));
  });

  it('refuses a size that is not a power of two', () => {
    expect(() => new RealFft(12)).toThrow();
  });
});
