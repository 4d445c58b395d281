// A radix-2 FFT of real frames, the one transform the beat finder needs: a frame of N real
// samples goes through a complex FFT of N/2 points (even samples as the real part, odd as the
// imaginary) and one pass that separates the two halves' spectra. Tables are made once per size.

/** Magnitudes of the FFT of real frames of one size (a power of two, at least 4). */
export class RealFft {
  readonly size: number;
  private readonly half: number;
  private readonly re: Float64Array;
  private readonly im: Float64Array;
  /** Each stage's twiddles, one after another: stage of span 2h holds h of them. */
  private readonly cos: Float64Array;
  private readonly sin: Float64Array;
  private readonly bitReverse: Uint32Array;
  /** The twiddles of the separating pass, e^(-2πik/N). */
  private readonly splitCos: Float64Array;
  private readonly splitSin: Float64Array;

  constructor(size: number) {
    if (size < 4 || (size & (size - 1)) !== 0) throw new Error(`FFT size ${size} is not 2^k`);
    this.size = size;
    const half = size >> 1;
    this.half = half;
    this.re = new Float64Array(half);
    this.im = new Float64Array(half);
    this.cos = new Float64Array(Math.max(1, half));
    this.sin = new Float64Array(Math.max(1, half));
    for (let size = 2, at = 0; size <= half; size <<= 1) {
      for (let j = 0; j < size >> 1; j += 1, at += 1) {
        this.cos[at] = Math.cos((2 * Math.PI * j) / size);
        this.sin[at] = -Math.sin((2 * Math.PI * j) / size);
      }
    }
    this.bitReverse = new Uint32Array(half);
    const bits = Math.log2(half);
    for (let i = 0; i < half; i += 1) {
      let r = 0;
      for (let b = 0; b < bits; b += 1) r |= ((i >> b) & 1) << (bits - 1 - b);
      this.bitReverse[i] = r;
    }
    this.splitCos = new Float64Array(half);
    this.splitSin = new Float64Array(half);
    for (let k = 0; k < half; k += 1) {
      this.splitCos[k] = Math.cos((2 * Math.PI * k) / size);
      this.splitSin[k] = -Math.sin((2 * Math.PI * k) / size);
    }
  }

  /**
   * Writes |X[k]| for k = 0..N/2 of the real frame `input` (length N) into `out` (length
   * N/2 + 1); `power` writes |X[k]|² instead.
   */
  magnitudes(input: ArrayLike<number>, out: Float32Array | Float64Array, power = false): void {
    const { half, re, im, bitReverse } = this;
    for (let i = 0; i < half; i += 1) {
      const j = bitReverse[i]!;
      re[j] = input[2 * i]!;
      im[j] = input[2 * i + 1]!;
    }
    this.transform();
    // Separate: Z = FFT(even + i·odd); X[k] = E[k] + W^k O[k].
    for (let k = 0; k <= half; k += 1) {
      const a = k % half;
      const b = (half - k) % half;
      const zr = re[a]!;
      const zi = im[a]!;
      const cr = re[b]!;
      const ci = -im[b]!;
      const er = 0.5 * (zr + cr);
      const ei = 0.5 * (zi + ci);
      const or = 0.5 * (zi - ci);
      const oi = -0.5 * (zr - cr);
      const wr = k === half ? -1 : this.splitCos[k]!;
      const wi = k === half ? 0 : this.splitSin[k]!;
      const xr = er + wr * or - wi * oi;
      const xi = ei + wr * oi + wi * or;
      const p = xr * xr + xi * xi;
      out[k] = power ? p : Math.sqrt(p);
    }
  }

  /** Writes X[k] for k = 0..N/2 of the real frame `input` as real and imaginary parts. */
  spectrum(input: ArrayLike<number>, outRe: Float64Array, outIm: Float64Array): void {
    const { half, re, im, bitReverse } = this;
    for (let i = 0; i < half; i += 1) {
      const j = bitReverse[i]!;
      re[j] = input[2 * i]!;
      im[j] = input[2 * i + 1]!;
    }
    this.transform();
    for (let k = 0; k <= half; k += 1) {
      const a = k % half;
      const b = (half - k) % half;
      const zr = re[a]!;
      const zi = im[a]!;
      const cr = re[b]!;
      const ci = -im[b]!;
      const er = 0.5 * (zr + cr);
      const ei = 0.5 * (zi + ci);
      const or = 0.5 * (zi - ci);
      const oi = -0.5 * (zr - cr);
      const wr = k === half ? -1 : this.splitCos[k]!;
      const wi = k === half ? 0 : this.splitSin[k]!;
      outRe[k] = er + wr * or - wi * oi;
      outIm[k] = ei + wr * oi + wi * or;
    }
  }

  private transform(): void {
    const { half, re, im, cos, sin } = this;
    // The first stage's twiddle is 1: plain sums and differences.
    for (let a = 0; a + 1 < half; a += 2) {
      const tr = re[a + 1]!;
      const ti = im[a + 1]!;
      re[a + 1] = re[a]! - tr;
      im[a + 1] = im[a]! - ti;
      re[a] = re[a]! + tr;
      im[a] = im[a]! + ti;
    }
    for (let size = 4, offset = 1; size <= half; offset += size >> 1, size <<= 1) {
      const h = size >> 1;
      for (let start = 0; start < half; start += size) {
        for (let j = 0; j < h; j += 1) {
          const wr = cos[offset + j]!;
          const wi = sin[offset + j]!;
          const a = start + j;
          const b = a + h;
          const tr = wr * re[b]! - wi * im[b]!;
          const ti = wr * im[b]! + wi * re[b]!;
          re[b] = re[a]! - tr;
          im[b] = im[a]! - ti;
          re[a] = re[a]! + tr;
          im[a] = im[a]! + ti;
        }
      }
    }
  }
}
