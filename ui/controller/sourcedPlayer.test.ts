import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AUTOSAVE_DELAY_MS } from './autosave/autosaveRules';
import {
  FIRST_SONG_WAIT_MS,
  SourcedPlayer,
  afterFirstFrameShown,
  type AfterFrame,
} from './sourcedPlayer';

/** An element with what the player touches, and a frame the test draws by hand. */
function setup() {
  const element = {
    src: '',
    paused: true,
    currentTime: 0,
    play: vi.fn(() => {
      element.paused = false;
      return Promise.resolve();
    }),
    pause: vi.fn(() => {
      element.paused = true;
    }),
  };
  let frame: (() => void) | null = null;
  const cancel = vi.fn(() => {
    frame = null;
  });
  const afterFrame: AfterFrame = (callback) => {
    frame = callback;
    return cancel;
  };
  const player = new SourcedPlayer(element as unknown as HTMLMediaElement, afterFrame);
  const drawFrame = () => frame?.();
  return { element, player, drawFrame, cancel };
}

describe('the player with its first song attached after the next frame', () => {
  it('attaches the first song once the frame is drawn, a later one at once', () => {
    const { element, player, drawFrame } = setup();
    player.setSource('blob:first');
    expect(element.src).toBe('');
    drawFrame();
    expect(element.src).toBe('blob:first');
    player.setSource('blob:second');
    expect(element.src).toBe('blob:second');
  });

  it.each([
    ['play', (player: SourcedPlayer) => void player.play()],
    ['a seek', (player: SourcedPlayer) => (player.currentTime = 12)],
  ])('%s before the frame attaches the waiting song first', (_, act) => {
    const { element, player, drawFrame, cancel } = setup();
    player.setSource('blob:first');
    act(player);
    expect(element.src).toBe('blob:first');
    expect(cancel).toHaveBeenCalled();
    drawFrame();
    expect(element.src).toBe('blob:first');
  });

  it('plays, seeks and pauses the element', () => {
    const { element, player } = setup();
    player.setSource('blob:first');
    void player.play();
    expect(player.paused).toBe(false);
    player.currentTime = 3;
    expect(element.currentTime).toBe(3);
    expect(player.currentTime).toBe(3);
    player.pause();
    expect(player.paused).toBe(true);
  });

  it('a newer first song replaces one still waiting; dispose drops it', () => {
    const { element, player, drawFrame } = setup();
    player.setSource('blob:first');
    player.setSource('blob:newer');
    drawFrame();
    expect(element.src).toBe('blob:newer');

    const other = setup();
    other.player.setSource('blob:first');
    other.player.dispose();
    other.drawFrame();
    expect(other.element.src).toBe('');
  });
});

describe('when a first song is attached in the browser', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  afterEach(() => {
    vi.useRealTimers();
  });

  it('after a fixed wait, before the first auto-save due from the same moment', () => {
    const order: string[] = [];
    setTimeout(() => order.push('save'), AUTOSAVE_DELAY_MS);
    afterFirstFrameShown(() => order.push('attach'));
    vi.advanceTimersByTime(FIRST_SONG_WAIT_MS - 1);
    expect(order).toEqual([]);
    // Both overdue at once (a busy page): timers run in the order they are due.
    vi.advanceTimersByTime(AUTOSAVE_DELAY_MS);
    expect(order).toEqual(['attach', 'save']);
  });

  it('never once cancelled', () => {
    const attach = vi.fn();
    afterFirstFrameShown(attach)();
    vi.advanceTimersByTime(FIRST_SONG_WAIT_MS);
    expect(attach).not.toHaveBeenCalled();
  });
});
