/** max(low, min(high, value)); when high is below low, low wins. */
export function clamp(value: number, low: number, high: number): number {
  return Math.max(low, Math.min(high, value));
}
