import { newId } from '../lib/uuid';

/** What the pure operations need from the outside world: the clock and fresh cue ids. */
export interface OperationEnv {
  now(): number;
  newId(): string;
}

export const browserEnv: OperationEnv = {
  now: () => Date.now(),
  newId,
};
