import { describe, expect, test } from 'vitest';
import { isBlank, trimText, trimmedLength } from './text';

const WHITE_SPACE = [
  ' ',
  '\t',
  '\v',
  '\f',
  '\u00a0',
  '\ufeff',
  '\u1680',
  '\u2000',
  '\u2007',
  '\u200a',
  '\u202f',
  '\u205f',
  '\u3000',
  '\n',
  '\r',
  '\u2028',
  '\u2029',
];

describe('trimming', () => {
  test.each(WHITE_SPACE.map((c) => [c.codePointAt(0)!.toString(16), c]))(
    'U+%s is trimmed at both ends',
    (_hex, c) => {
      expect(trimText(`${c}${c}shot${c}`)).toBe('shot');
      expect(isBlank(c.repeat(3))).toBe(true);
    },
  );

  test('inner white space stays and non-space characters are kept', () => {
    expect(trimText('  wide\u3000shot \n close-up  ')).toBe('wide\u3000shot \n close-up');
    // The zero-width space is a format character, not white space.
    expect(trimText('\u200bx\u200b')).toBe('\u200bx\u200b');
  });

  test('lengths count UTF-16 code units', () => {
    expect(trimmedLength('  🎬 take  ')).toBe(7);
    expect(trimmedLength('é')).toBe(1);
    expect(trimmedLength('e\u0301')).toBe(2);
    expect(trimmedLength('\u00a0\u2028')).toBe(0);
  });
});
