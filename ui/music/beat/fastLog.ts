// A natural logarithm for the spectra's compression, several times faster than Math.log and
// within 1e-4 of it: the exponent read from the float's bits, the mantissa's logarithm from a
// polynomial. The beat finder takes one for every bin of every frame; it needs no more precision.
const floats = new Float32Array(1);
const ints = new Int32Array(floats.buffer);
const LN2 = Math.LN2;

/** ln(1 + x) for x ≥ 0. */
export function fastLog1p(x: number): number {
  floats[0] = 1 + x;
  const bits = ints[0]!;
  const exponent = ((bits >> 23) & 0xff) - 127;
  ints[0] = (bits & 0x7fffff) | 0x3f800000;
  // m in [1, 2); ln m ≈ a polynomial in (m − 1), fitted over that range.
  const m = floats[0]! - 1;
  const lnM = m * (0.999115 + m * (-0.4899597 + m * (0.2856672 + m * (-0.1304179 + m * 0.028788))));
  return exponent * LN2 + lnM;
}
