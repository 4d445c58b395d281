import type { AppState } from './state';

/** The one holder of the controller's state. Views and hooks read it and send updates. */
export interface ShellStore {
  getState(): AppState;
  update(fn: (s: AppState) => AppState): void;
}

export interface SubscribableStore extends ShellStore {
  /** Called after every update that produced a new state object; returns the unsubscribe. */
  subscribe(listener: (state: AppState) => void): () => void;
}

/**
 * A store whose `update` applies the function to the latest state at once, so successive
 * updates in one turn compose. An update that returns the same object changes nothing and
 * notifies no one (the per-frame refresh relies on that while the playhead is still). A listener
 * may update the store itself; no listener is told of a state older than one it has seen.
 */
export function createShellStore(initial: AppState): SubscribableStore {
  let state = initial;
  const listeners = new Set<(state: AppState) => void>();
  return {
    getState: () => state,
    update(fn) {
      const next = fn(state);
      if (next === state) return;
      state = next;
      for (const listener of [...listeners]) {
        listener(next);
        // A listener's own update has already told every listener about a newer state.
        if (state !== next) return;
      }
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
  };
}
