import { describe, expect, test } from 'vitest';
import { formatClock, formatSrtTimestamp } from './clock';

describe('formatClock', () => {
  test.each([
    [0, '0:00.00'],
    // Rounded to the microsecond first, so double-precision error never drops a digit.
    [9.7, '0:09.70'],
    [4.35, '0:04.35'],
    [61.05, '1:01.05'],
    [59.999, '0:59.99'],
    [59.9999996, '1:00.00'],
    [60, '1:00.00'],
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
    [9.7, '00:00:09,700'],
    [143.2, '00:02:23,200'],
    [4.35, '00:00:04,350'],
    [4 + 0.6, '00:00:04,600'],
    // Only a time within a microsecond of the next millisecond rounds up to it.
    [1.000999, '00:00:01,000'],
    [1.0009999, '00:00:01,001'],
    [61.25, '00:01:01,250'],
    [3723.004, '01:02:03,004'],
    [36000, '10:00:00,000'],
  ])('%s s shows %s', (seconds, text) => {
    expect(formatSrtTimestamp(seconds)).toBe(text);
  });
});
