import { failureName } from '../lib/failure';

/**
 * What the controller needs from the audio player. An HTMLAudioElement satisfies it as is;
 * unit tests use a fake.
 */
export interface Player {
  readonly paused: boolean;
  currentTime: number;
  play(): Promise<void>;
  pause(): void;
}

/** Player notifications the controller follows, by their media-element event names. */
export const PLAYER_EVENTS = {
  started: ['play'],
  stopped: ['pause', 'ended', 'emptied'],
  moved: ['seeked', 'loadedmetadata'],
} as const;

/** Starts the player; a synchronous throw becomes a rejected promise. */
export function startPlayer(player: Player): Promise<void> {
  try {
    return Promise.resolve(player.play());
  } catch (error) {
    return Promise.reject(error);
  }
}

/**
 * A preview pass whose start was aborted (a pause or a new source interrupted it) or refused as
 * unsupported is part of normal scrubbing and not worth a message.
 */
export function isIgnorablePreviewFailure(error: unknown): boolean {
  const name = failureName(error);
  if (name === 'AbortError' || name === 'NotSupportedError') return true;
  const message =
    typeof error === 'object' && error !== null && 'message' in error
      ? String((error as { message: unknown }).message)
      : typeof error === 'string'
        ? error
        : '';
  const lower = message.toLowerCase();
  return lower.includes('interrupted') || lower.includes('operation is not supported');
}
