import { describe, expect, test } from 'vitest';
import { editedWhen } from './editedWhen';

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;

describe('"Edited {when}"', () => {
  // Local times: the day boundaries are the user's own.
  const now = new Date(2027, 0, 10, 15, 0).getTime();

  test.each([
    ['an unknown time', 0, 'a while ago'],
    ['a damaged time', NaN, 'a while ago'],
    ['30 s ago', now - 30_000, 'just now'],
    ["a time ahead of this machine's clock", now + 5 * MINUTE, 'just now'],
    ['1 min ago', now - MINUTE, '1 minute ago'],
    ['59 min 59 s ago', now - HOUR + 1000, '59 minutes ago'],
    ['1 h ago', now - HOUR, '1 hour ago'],
    ['earlier the same day', new Date(2027, 0, 10, 0, 1).getTime(), '14 hours ago'],
    ['late the day before', new Date(2027, 0, 9, 23, 30).getTime(), 'yesterday'],
    ['early the day before', new Date(2027, 0, 9, 0, 0).getTime(), 'yesterday'],
    ['two days before', new Date(2027, 0, 8, 12, 0).getTime(), '8 Jan'],
    ['last year', new Date(2026, 11, 3, 12, 0).getTime(), '3 Dec 2026'],
  ])('%s reads %j', (_, editedAt, text) => {
    expect(editedWhen(editedAt, now, 'en-GB')).toBe(text);
  });

  test('just after midnight: minutes before it are minutes ago, then yesterday, then last year', () => {
    const newYear = new Date(2027, 0, 1, 0, 30).getTime();
    expect(editedWhen(new Date(2026, 11, 31, 23, 50).getTime(), newYear, 'en-GB')).toBe(
      '40 minutes ago',
    );
    expect(editedWhen(new Date(2026, 11, 31, 20, 0).getTime(), newYear, 'en-GB')).toBe('yesterday');
    expect(editedWhen(new Date(2026, 11, 30, 20, 0).getTime(), newYear, 'en-GB')).toBe(
      '30 Dec 2026',
    );
  });
});
