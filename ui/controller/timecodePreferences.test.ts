import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  FRAME_RATE_PREFERENCE_KEY,
  START_TIMECODE_PREFERENCE_KEY,
  readTimecodePreference,
  writeTimecodePreference,
} from './timecodePreferences';

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('timecode preferences', () => {
  it('start at 24 fps from 01:00:00:00 and remember a choice', () => {
    expect(readTimecodePreference()).toEqual({ rate: '24', start: '01:00:00:00' });
    writeTimecodePreference({ rate: '29.97-df', start: '00:00:00:00' });
    expect(localStorage.getItem(FRAME_RATE_PREFERENCE_KEY)).toBe('29.97-df');
    expect(readTimecodePreference()).toEqual({ rate: '29.97-df', start: '00:00:00:00' });
  });

  it('read a stored value that is not a choice, or an unreadable store, as the default', () => {
    localStorage.setItem(FRAME_RATE_PREFERENCE_KEY, '48');
    localStorage.setItem(START_TIMECODE_PREFERENCE_KEY, '10:00:00:00');
    expect(readTimecodePreference()).toEqual({ rate: '24', start: '01:00:00:00' });
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(readTimecodePreference()).toEqual({ rate: '24', start: '01:00:00:00' });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('full');
    });
    expect(() => writeTimecodePreference({ rate: '25', start: '01:00:00:00' })).not.toThrow();
  });
});
