import { afterEach, describe, expect, it, vi } from 'vitest';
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
  /** Animation frames the test draws by hand, on fake timers; a cancelled one never runs. */
  function frames() {
    let callbacks = new Map<number, FrameRequestCallback>();
    let nextId = 1;
    vi.useFakeTimers();
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      callbacks.set(nextId, callback);
      return nextId++;
    });
    vi.stubGlobal('cancelAnimationFrame', (id: number) => callbacks.delete(id));
    return () => {
      const due = callbacks;
      callbacks = new Map();
      for (const callback of due.values()) callback(0);
    };
  }

  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it('after the second frame, not the first', () => {
    const draw = frames();
    const attach = vi.fn();
    afterFirstFrameShown(attach);
    draw();
    vi.advanceTimersByTime(0);
    expect(attach).not.toHaveBeenCalled();
    draw();
    vi.advanceTimersByTime(0);
    expect(attach).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(FIRST_SONG_WAIT_MS);
    expect(attach).toHaveBeenCalledTimes(1);
  });

  it('at the bound when frames are slow, before the first auto-save', () => {
    frames();
    const attach = vi.fn();
    const save = vi.fn();
    setTimeout(save, 900);
    afterFirstFrameShown(attach);
    vi.advanceTimersByTime(FIRST_SONG_WAIT_MS - 1);
    expect(attach).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(attach).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(900);
    expect(save).toHaveBeenCalledTimes(1);
    expect(attach).toHaveBeenCalledTimes(1);
  });

  it('never once cancelled', () => {
    const draw = frames();
    const attach = vi.fn();
    afterFirstFrameShown(attach)();
    draw();
    draw();
    vi.advanceTimersByTime(FIRST_SONG_WAIT_MS);
    expect(attach).not.toHaveBeenCalled();
  });
});
