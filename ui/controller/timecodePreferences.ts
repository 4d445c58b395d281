import { useRef, useState } from 'preact/hooks';
import {
  DEFAULT_TIMECODE,
  FRAME_RATE_IDS,
  START_TIMECODES,
  type TimecodeSettings,
} from '../formats/timecode';

export const FRAME_RATE_PREFERENCE_KEY = 'shotmark-frame-rate';
export const START_TIMECODE_PREFERENCE_KEY = 'shotmark-timecode-start';

function readAllowed<T extends string>(key: string, allowed: readonly T[], fallback: T): T {
  let stored: string | null = null;
  try {
    stored = globalThis.localStorage?.getItem(key) ?? null;
  } catch {
    // A store that cannot be read gives the default.
  }
  return allowed.find((value) => value === stored) ?? fallback;
}

/** The remembered frame rate and start, each the default when absent or not allowed. */
export function readTimecodePreference(): TimecodeSettings {
  return {
    rate: readAllowed(FRAME_RATE_PREFERENCE_KEY, FRAME_RATE_IDS, DEFAULT_TIMECODE.rate),
    start: readAllowed(START_TIMECODE_PREFERENCE_KEY, START_TIMECODES, DEFAULT_TIMECODE.start),
  };
}

/** Stores both choices; a store that refuses the write is ignored, as for every preference. */
export function writeTimecodePreference(settings: TimecodeSettings): void {
  try {
    globalThis.localStorage?.setItem(FRAME_RATE_PREFERENCE_KEY, settings.rate);
    globalThis.localStorage?.setItem(START_TIMECODE_PREFERENCE_KEY, settings.start);
  } catch {
    // Keep running with the choice in memory.
  }
}

export interface TimecodeChoice {
  settings: TimecodeSettings;
  /** Remembers a new choice and redraws with it. */
  change(next: TimecodeSettings): void;
  /** The latest choice, for callbacks made once. */
  current(): TimecodeSettings;
}

/** The frame rate and start chosen in the export menu, remembered across starts. */
export function useTimecodeChoice(): TimecodeChoice {
  const [settings, setSettings] = useState(readTimecodePreference);
  const latest = useRef(settings);
  latest.current = settings;
  const [api] = useState(() => ({
    change(next: TimecodeSettings) {
      latest.current = next;
      writeTimecodePreference(next);
      setSettings(next);
    },
    current: () => latest.current,
  }));
  return { settings, ...api };
}
