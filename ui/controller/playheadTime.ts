import type { PlayheadTime } from '../lib/playheadTime';
import type { AppState } from './state';
import type { SubscribableStore } from './store';

/** The store's playhead time, telling its listeners of changes to the time alone. */
export function playheadTimeOf(store: SubscribableStore): PlayheadTime {
  return {
    get: () => store.getState().currentTime,
    subscribe(listener) {
      let last = store.getState().currentTime;
      return store.subscribe((state) => {
        if (state.currentTime === last) return;
        last = state.currentTime;
        listener();
      });
    },
  };
}

/**
 * Whether `next` differs from `shown` in more than the playhead's time. The shell is drawn
 * again only then: on a frame of playback the time alone changes, and the views showing it
 * follow it through `playheadTimeOf`.
 */
export function differsBeyondTime(shown: AppState, next: AppState): boolean {
  const keys = Object.keys(next) as (keyof AppState)[];
  if (keys.length !== Object.keys(shown).length) return true;
  return keys.some((key) => key !== 'currentTime' && shown[key] !== next[key]);
}
