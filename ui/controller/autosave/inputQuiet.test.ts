import { describe, expect, it } from 'vitest';
import { InputQuiet, type QuietClock } from './inputQuiet';

/**
 * A clock the test drives: `run(t)` moves to t and runs every timer due by then, each at its
 * own time; `block(ms)` moves the time on without running any (the page's thread is busy).
 */
function manualClock() {
  let now = 0;
  let timers: { at: number; callback: () => void }[] = [];
  const clock: QuietClock = {
    now: () => now,
    after: (ms, callback) => {
      timers.push({ at: now + ms, callback });
    },
  };
  const run = (until: number) => {
    for (;;) {
      const due = timers.filter((t) => t.at <= until).sort((a, b) => a.at - b.at)[0];
      if (!due) break;
      timers = timers.filter((t) => t !== due);
      now = Math.max(now, due.at);
      due.callback();
    }
    now = until;
  };
  const block = (ms: number) => {
    now += ms;
  };
  return { clock, run, block, time: () => now };
}

/** Waits with the flush's figures (250 ms quiet, 1 s at most) and tells when it resolved. */
function wait(quiet: InputQuiet, time: () => number) {
  let resolvedAt: number | null = null;
  void quiet.settled(250, 1000).then(() => {
    resolvedAt = time();
  });
  return { resolvedAt: () => resolvedAt };
}

const flushPromises = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

describe('waiting for input to go quiet', () => {
  it('counts only time in which the page was free: a late look starts the spell again', async () => {
    const { clock, run, block, time } = manualClock();
    const quiet = new InputQuiet(clock);
    const target = new EventTarget();
    quiet.listen(target);
    target.dispatchEvent(new Event('keydown'));
    const waiting = wait(quiet, time);
    run(40);
    // The thread is taken for 400 ms (a media pipeline starting): keys typed meanwhile are still
    // on their way when it is free, so 440 ms after the last key is not yet quiet.
    block(400);
    run(440);
    await flushPromises();
    expect(waiting.resolvedAt()).toBeNull();
    run(689);
    await flushPromises();
    expect(waiting.resolvedAt()).toBeNull();
    run(690);
    await flushPromises();
    expect(waiting.resolvedAt()).toBe(690);
  });

  it('resolves 250 ms after the last input on a free page, and at once after a quiet spell', async () => {
    const { clock, run, time } = manualClock();
    const quiet = new InputQuiet(clock);
    const target = new EventTarget();
    quiet.listen(target);
    target.dispatchEvent(new Event('input'));
    const first = wait(quiet, time);
    run(249);
    await flushPromises();
    expect(first.resolvedAt()).toBeNull();
    run(250);
    await flushPromises();
    expect(first.resolvedAt()).toBe(250);
    run(300);
    const second = wait(quiet, time);
    await flushPromises();
    expect(second.resolvedAt()).toBe(300);
  });
});
