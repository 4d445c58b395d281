import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import {
  readClickModePreference,
  readThemePreference,
  writeClickModePreference,
  writeThemePreference,
} from './preferences';

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('reading preferences', () => {
  test.each([
    ['future', 'future'],
    ['dark', 'dark'],
    ['contrast', 'contrast'],
    ['Dark', 'contrast'],
    ['neon', 'contrast'],
    ['', 'contrast'],
    [null, 'contrast'],
  ])('stored theme %j reads as %j', (stored, expected) => {
    if (stored !== null) localStorage.setItem('shotmark-theme', stored);
    expect(readThemePreference()).toBe(expected);
  });

  test.each([
    ['normal', 'normal'],
    ['quick', 'quick'],
    ['play', 'quick'],
    [null, 'quick'],
  ])('stored click mode %j reads as %j', (stored, expected) => {
    if (stored !== null) localStorage.setItem('shotmark-click-mode', stored);
    expect(readClickModePreference()).toBe(expected);
  });

  test('a store that cannot be read gives the defaults', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(readThemePreference()).toBe('contrast');
    expect(readClickModePreference()).toBe('quick');
  });
});

describe('writing preferences', () => {
  test('stores the plain value under its key', () => {
    writeThemePreference('future');
    writeClickModePreference('normal');
    expect(localStorage.getItem('shotmark-theme')).toBe('future');
    expect(localStorage.getItem('shotmark-click-mode')).toBe('normal');
  });

  test('a refused write is ignored silently', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => writeThemePreference('dark')).not.toThrow();
    expect(() => writeClickModePreference('normal')).not.toThrow();
  });
});
