import { describe, expect, test } from 'vitest';
import { formatClock, formatSrtTimestamp } from './clock';

describe('formatClock', () => {
  test.each([
    [0, '0:00.00'],
    [9.7, '0:09.69'],
    [59.999, '0:59.99'],
    [60, '1:00.00'],
    // (61.05 mod 1) × 100 is 4.99999… in double precision, so truncation gives 04.
    [61.05, '1:01.04'],
    [61.5, '1:01.50'],
    [754.5, '12:34.50'],
    [3600, '60:00.00'],
    [-3, '0:00.00'],
    [Number.NaN, '0:00.00'],
  ])('%s s shows %s', (seconds, text) => {
    expect(formatClock(seconds)).toBe(text);
  });
});

describe('formatSrtTimestamp', () => {
  test.each([
    [0, '00:00:00,000'],
    [-1.5, '00:00:00,000'],
    [1.5, '00:00:01,500'],
    [9.7, '00:00:09,699'],
    [61.25, '00:01:01,250'],
    [3723.004, '01:02:03,003'],
    [36000, '10:00:00,000'],
  ])('%s s shows %s', (seconds, text) => {
    expect(formatSrtTimestamp(seconds)).toBe(text);
  });
});
