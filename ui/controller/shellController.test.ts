import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { PeakEnvelope } from '../audio/peaks';
import { ShellController, type ShellDeps } from './shellController';
import { initialState, type AppState } from './state';
import { FakePlayer } from '../testing/fakePlayer';
import { cue, song, stateWith, testEnv } from '../testing/fixtures';
import { WELCOME_STATUS } from '../model/types';

interface Decode {
  file: Blob;
  resolve(envelope: PeakEnvelope): void;
  reject(error: unknown): void;
}

const live: ShellController[] = [];

function setup(start: AppState = initialState('contrast', 'quick', false)) {
  const decodes: Decode[] = [];
  const revoked: string[] = [];
  let urls = 0;
  const deps: Partial<ShellDeps> = {
    env: testEnv(),
    decode: (file) =>
      new Promise((resolve, reject) => {
        decodes.push({ file, resolve, reject });
      }),
    digest: vi.fn(async (blob: Blob) => `digest-${blob.size}`),
    createObjectURL: () => `blob:url-${++urls}`,
    revokeObjectURL: (url) => {
      revoked.push(url);
    },
    window,
  };
  const controller = new ShellController(start, deps);
  const player = new FakePlayer();
  controller.playback.attachPlayer(player, player);
  controller.start();
  live.push(controller);
  return { controller, player, decodes, revoked, deps, state: () => controller.store.getState() };
}

const envelope = (duration: number): PeakEnvelope => ({ duration, peaks: [0.1, 0.2] });
const file = (name: string, size = 10) => new File([new Uint8Array(size)], name);
const settle = (ms = 0) => vi.advanceTimersByTimeAsync(ms);

beforeEach(() => {
  vi.useFakeTimers({
    toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'],
  });
});

afterEach(() => {
  for (const controller of live.splice(0)) controller.teardown();
  vi.useRealTimers();
});

describe('loading a song', () => {
  test('decodes, then installs the song in one update and starts the storyboard over', async () => {
    const withCues = stateWith({
      markers: [cue('a', 3, { note: 'x' })],
      selectedMarkerId: 'a',
      editingMarkerId: 'a',
      currentTime: 3,
      interactionScore: 30,
      autosaveArmed: true,
      savedAt: 5,
      errorText: 'old failure',
    });
    const { controller, decodes, revoked, deps, state } = setup(withCues);
    controller.installObjectUrl(new Blob(['old']));
    const chosen = file('Take Two.mp3', 77);
    const done = controller.loadAudioFile(chosen);
    expect(state()).toMatchObject({
      isLoadingAudio: true,
      errorText: null,
      statusText: 'Decoding Take Two.mp3...',
    });
    expect(state().markers).toHaveLength(1);

    const seen: AppState[] = [];
    controller.store.subscribe((s) => seen.push(s));
    decodes[0]!.resolve(envelope(42.5));
    await done;
    // One update carries the whole install.
    expect(seen).toHaveLength(1);
    expect(state()).toMatchObject({
      loadedAudio: {
        duration: 42.5,
        fileName: 'Take Two.mp3',
        fileSize: 77,
        objectUrl: 'blob:url-2',
        peaks: [0.1, 0.2],
        sourceBlob: chosen,
      },
      markers: [],
      selectedMarkerId: null,
      editingMarkerId: null,
      currentTime: 0,
      isPlaying: false,
      isLoadingAudio: false,
      interactionScore: 4,
      autosaveArmed: false,
      savedAt: null,
      statusText: 'Loaded Take Two.mp3. Tap the waveform to start dropping scene cues.',
    });
    expect(revoked).toEqual(['blob:url-1']);
    // A new board of the library, named after the song and stored under its digest.
    expect(state().loadedAudio!.songId).toBe('digest-77');
    expect(state().board).toEqual({
      id: expect.any(String),
      title: 'Take Two',
      createdAt: expect.any(Number),
      editedAt: state().board!.createdAt,
    });
    expect(deps.digest).toHaveBeenCalledExactlyOnceWith(chosen);
  });

  test.each([
    [
      'the decoder message',
      new DOMException('Unable to decode audio data', 'EncodingError'),
      'Unable to decode audio data',
    ],
    [
      'the fixed sentence for a failure without one',
      new Error(''),
      'Shotmark could not read that audio file.',
    ],
    ['the fixed sentence for a thrown non-error', 42, 'Shotmark could not read that audio file.'],
  ])(
    'a failed decode shows %s and leaves the loaded song and its cues intact',
    async (_n, error, text) => {
      const before = stateWith({
        markers: [cue('a', 3)],
        selectedMarkerId: 'a',
        interactionScore: 20,
      });
      const { controller, decodes, revoked, state } = setup(before);
      const done = controller.loadAudioFile(file('noise.mp3'));
      decodes[0]!.reject(error);
      await done;
      expect(state()).toEqual({ ...before, errorText: text, statusText: WELCOME_STATUS });
      expect(revoked).toEqual([]);
    },
  );

  test('a refusal before the install (the open board could not be saved) leaves the board as it was', async () => {
    const before = stateWith({ markers: [cue('a', 3)], interactionScore: 20 });
    const { controller, decodes, revoked, state } = setup(before);
    const beforeInstall = vi.fn(() =>
      Promise.reject(new Error('Shotmark could not save song: the disk is full.')),
    );
    const done = controller.loadAudioFile(file('next.wav'), { beforeInstall });
    decodes[0]!.resolve(envelope(5));
    await done;
    expect(beforeInstall).toHaveBeenCalledTimes(1);
    expect(state()).toEqual({
      ...before,
      errorText: 'Shotmark could not save song: the disk is full.',
      statusText: WELCOME_STATUS,
    });
    expect(revoked).toEqual([]);
  });

  test('the digest worked out already is the one the board takes; a load cancelled meanwhile is dropped', async () => {
    const { controller, decodes, deps, state } = setup();
    const done = controller.loadAudioFile(file('a.wav'), { songId: Promise.resolve('known') });
    decodes[0]!.resolve(envelope(5));
    await done;
    expect(state().loadedAudio!.songId).toBe('known');
    expect(deps.digest).not.toHaveBeenCalled();

    const dropped = controller.loadAudioFile(file('b.wav'));
    controller.cancelLoad();
    decodes[1]!.resolve(envelope(9));
    await dropped;
    expect(state().loadedAudio!.fileName).toBe('a.wav');
  });

  test('the file chosen last wins; an earlier decode that finishes later is dropped', async () => {
    const { controller, decodes, revoked, state } = setup();
    const first = controller.loadAudioFile(file('first.wav'));
    const second = controller.loadAudioFile(file('second.wav'));
    expect(state().statusText).toBe('Decoding second.wav...');
    decodes[1]!.resolve(envelope(10));
    await second;
    expect(state().loadedAudio!.fileName).toBe('second.wav');
    expect(state().isLoadingAudio).toBe(false);
    decodes[0]!.resolve(envelope(99));
    await first;
    expect(state().loadedAudio!.fileName).toBe('second.wav');
    expect(state().statusText).toMatch(/^Loaded second\.wav/);
    expect(revoked).toEqual([]);
  });

  test('loading stays on until the latest load finishes; a superseded failure is silent', async () => {
    const { controller, decodes, state } = setup();
    const first = controller.loadAudioFile(file('first.wav'));
    const second = controller.loadAudioFile(file('second.wav'));
    decodes[0]!.reject(new Error('bad first'));
    await first;
    expect(state()).toMatchObject({ isLoadingAudio: true, errorText: null });
    decodes[1]!.reject(new Error('bad second'));
    await second;
    expect(state()).toMatchObject({ isLoadingAudio: false, errorText: 'bad second' });
  });

  test('the same file chosen twice through the chooser loads twice', async () => {
    const { controller, decodes, state } = setup();
    const input = document.createElement('input');
    input.type = 'file';
    const chosen = file('loop.wav');
    for (let round = 1; round <= 2; round += 1) {
      Object.defineProperty(input, 'files', { value: [chosen], configurable: true });
      input.addEventListener('change', controller.onFileChosen, { once: true });
      input.dispatchEvent(new Event('change'));
      decodes[round - 1]!.resolve(envelope(5));
      await settle();
      expect(input.value).toBe('');
    }
    expect(decodes).toHaveLength(2);
    expect(state().loadedAudio!.fileName).toBe('loop.wav');
  });

  test('loading a song ends a running preview', async () => {
    const { controller, player } = setup(stateWith({ markers: [cue('a', 1)] }));
    controller.playback.onBeginMarkerTimelineScrub('a', 0.5);
    await settle();
    void controller.loadAudioFile(file('next.wav'));
    expect(player.paused).toBe(true);
    expect(controller.playback.scrubLoop.active).toBe(false);
  });
});

describe('choosing a file', () => {
  function choose(controller: ShellController, chosen: File): HTMLInputElement {
    const input = document.createElement('input');
    input.type = 'file';
    Object.defineProperty(input, 'files', { value: [chosen], configurable: true });
    input.addEventListener('change', controller.onFileChosen, { once: true });
    input.dispatchEvent(new Event('change'));
    return input;
  }

  test('goes at once, without a question, to the handler the library set; the chooser is cleared after', async () => {
    const { controller, decodes, state } = setup(
      stateWith({ markers: [cue('a', 3, { note: 'x' })], autosaveArmed: true }),
    );
    const handled = deferredVoid();
    const handler = vi.fn(() => handled.promise);
    controller.setFileHandler(handler);
    const chosen = file('next.mp3');
    const input = choose(controller, chosen);
    expect(handler).toHaveBeenCalledExactlyOnceWith(chosen);
    expect(decodes).toHaveLength(0);
    expect(state().markers).toHaveLength(1);
    handled.resolve();
    await settle();
    expect(input.value).toBe('');
  });

  test('closing the board shows the start panel and releases the song', async () => {
    const { controller, decodes, revoked, state } = setup();
    const done = controller.loadAudioFile(file('a.wav'));
    decodes[0]!.resolve(envelope(5));
    await done;
    controller.update((s) => ({ ...s, markers: [cue('a', 1)], autosaveArmed: true }));
    controller.closeBoard();
    expect(state()).toMatchObject({
      loadedAudio: null,
      board: null,
      markers: [],
      autosaveArmed: false,
      statusText: WELCOME_STATUS,
    });
    expect(revoked).toEqual(['blob:url-1']);
  });
});

function deferredVoid() {
  let resolve!: () => void;
  const promise = new Promise<void>((ok) => {
    resolve = ok;
  });
  return { promise, resolve };
}

describe('switches', () => {
  test('the click mode sets its sentence, also when it is already active; drafts stay drafts', () => {
    const { controller, state } = setup(stateWith({ markers: [cue('d', 1, { isDraft: true })] }));
    controller.onClickModeChange('quick');
    expect(state().statusText).toBe(
      'QuickNote is active. Tap once to drop a cue and start typing right away.',
    );
    controller.onClickModeChange('normal');
    expect(state().statusText).toBe(
      'Play mode is active. Type your note and press Enter to lock it in at that timestamp.',
    );
    controller.onClickModeChange('quick');
    expect(state().markers[0]!.isDraft).toBe(true);
    const score = state().interactionScore;
    controller.onThemeChange('dark');
    expect(state()).toMatchObject({ theme: 'dark', interactionScore: score });
  });
});

describe('Space key', () => {
  const key = (type: string, init: KeyboardEventInit = {}, target: EventTarget = document.body) => {
    const event = new KeyboardEvent(type, {
      code: 'Space',
      key: ' ',
      bubbles: true,
      cancelable: true,
      ...init,
    });
    target.dispatchEvent(event);
    return event;
  };

  test('a held Space with repeats toggles once, on release, and suppresses the default', () => {
    const { player, state } = setup(stateWith());
    const down = key('keydown');
    key('keydown', { repeat: true });
    key('keydown', { repeat: true });
    expect(player.playedFrom).toEqual([]);
    const up = key('keyup');
    expect(player.playedFrom).toEqual([0]);
    expect(state().statusText).toBe('Playing song.wav.');
    expect([down.defaultPrevented, up.defaultPrevented]).toEqual([true, true]);
    key('keydown');
    key('keyup');
    expect(player.paused).toBe(true);
  });

  test.each([
    ['a textarea', () => document.createElement('textarea')],
    ['an input', () => document.createElement('input')],
    [
      'editable content',
      () => {
        const outer = document.createElement('div');
        outer.setAttribute('contenteditable', 'true');
        const inner = document.createElement('span');
        outer.append(inner);
        document.body.append(outer);
        return inner;
      },
    ],
  ])('Space in %s is left alone', (_name, make) => {
    const { player } = setup(stateWith());
    const field = make();
    if (!field.isConnected) document.body.append(field);
    const down = key('keydown', {}, field);
    const up = key('keyup', {}, field);
    expect([down.defaultPrevented, up.defaultPrevented]).toEqual([false, false]);
    expect(player.playedFrom).toEqual([]);
    document.body.replaceChildren();
  });

  test('without a song the key is left alone', () => {
    const { player } = setup();
    expect(key('keydown').defaultPrevented).toBe(false);
    key('keyup');
    expect(player.playedFrom).toEqual([]);
  });

  test('a key producing a space counts even with another code; other keys do not', () => {
    const { player } = setup(stateWith());
    key('keydown', { code: 'KeyX', key: 'x' });
    key('keyup', { code: 'KeyX', key: 'x' });
    expect(player.playedFrom).toEqual([]);
    key('keydown', { code: '' });
    key('keyup', { code: '' });
    expect(player.playedFrom).toEqual([0]);
  });

  test('hold Space and press the waveform: jump, plant nothing, the release does not pause', async () => {
    const { controller, player, state } = setup(stateWith());
    key('keydown');
    controller.onWaveformPress(0.5);
    expect(state().markers).toEqual([]);
    expect(player.playedFrom).toEqual([100]);
    expect(state().interactionScore).toBe(5);
    key('keyup');
    await settle();
    expect(player.paused).toBe(false);
  });

  test('losing window focus clears the hold: the next press plants, nothing toggles', () => {
    const { controller, player, state } = setup(stateWith());
    key('keydown');
    window.dispatchEvent(new Event('blur'));
    controller.onWaveformPress(0.5);
    expect(state().markers).toHaveLength(1);
    expect(player.playedFrom).toEqual([]);
    expect(player.currentTime).toBe(100);
  });

  test('a release that lands in a text field ends the hold without toggling', () => {
    const { controller, player, state } = setup(stateWith());
    const field = document.createElement('textarea');
    document.body.append(field);
    key('keydown');
    key('keyup', {}, field);
    controller.onWaveformPress(0.25);
    expect(state().markers).toHaveLength(1);
    expect(player.playedFrom).toEqual([]);
    field.remove();
  });

  test('teardown removes the listeners', () => {
    const { controller, player } = setup(stateWith());
    controller.teardown();
    key('keydown');
    key('keyup');
    expect(player.playedFrom).toEqual([]);
  });
});

describe('planting moves the player', () => {
  test('the player follows the playhead to a planted cue without starting', () => {
    const { controller, player, state } = setup(stateWith());
    controller.onWaveformPress(0.1);
    expect([player.currentTime, player.paused, state().currentTime]).toEqual([20, true, 20]);
  });
});

describe('nuke', () => {
  test('its timeline: cues go after 260 ms, the animation ends 420 ms later; reopening is refused meanwhile', async () => {
    const start = stateWith({
      markers: [cue('a', 1, { note: 'x' }), cue('b', 2)],
      selectedMarkerId: 'a',
      editingMarkerId: 'b',
      interactionScore: 25,
      autosaveArmed: true,
      savedAt: 7,
      errorText: 'stale',
    });
    const { controller, player, state } = setup(start);
    controller.playback.playFrom(1);
    await settle();
    controller.requestNuke();
    expect(state().isNukeConfirmOpen).toBe(true);
    controller.confirmNuke();
    expect(state()).toMatchObject({ isNukeConfirmOpen: false, isNuking: true, errorText: null });
    await settle(259);
    expect(state().markers).toHaveLength(2);
    controller.requestNuke();
    expect(state().isNukeConfirmOpen).toBe(false);
    await settle(1);
    expect(state()).toMatchObject({
      markers: [],
      selectedMarkerId: null,
      editingMarkerId: null,
      isNuking: true,
      statusText: 'Notes nuked. Audio left intact and ready to keep playing.',
    });
    await settle(419);
    expect(state().isNuking).toBe(true);
    await settle(1);
    expect(state()).toMatchObject({
      isNuking: false,
      interactionScore: 25,
      autosaveArmed: true,
      savedAt: 7,
      theme: 'contrast',
      clickMode: 'quick',
    });
    expect(state().loadedAudio).toBe(start.loadedAudio);
    // Ordinary playback went on.
    expect(player.paused).toBe(false);
  });

  test('a running preview stops when the nuke is confirmed', async () => {
    const { controller, player } = setup(stateWith({ markers: [cue('a', 1)] }));
    controller.playback.onBeginMarkerTimelineScrub('a', 0.5);
    await settle();
    controller.requestNuke();
    controller.confirmNuke();
    expect(player.paused).toBe(true);
    expect(controller.playback.scrubLoop.active).toBe(false);
  });

  test('request refused with no cues; cancel, Escape and an empty confirm only close', () => {
    const { controller, state } = setup(stateWith());
    controller.requestNuke();
    expect(state().isNukeConfirmOpen).toBe(false);
    controller.store.update((s) => ({ ...s, markers: [cue('a', 1)] }));
    for (const close of [controller.cancelNuke, controller.closeNukeDialog]) {
      controller.requestNuke();
      close();
      expect(state()).toMatchObject({ isNukeConfirmOpen: false, isNuking: false });
    }
    controller.store.update((s) => ({ ...s, markers: [], isNukeConfirmOpen: true }));
    controller.confirmNuke();
    expect(state()).toMatchObject({ isNukeConfirmOpen: false, isNuking: false });
  });

  test('teardown cancels the nuke timer and releases the temporary URL', async () => {
    const { controller, state, revoked } = setup(stateWith({ markers: [cue('a', 1)] }));
    controller.installObjectUrl(song().sourceBlob);
    controller.requestNuke();
    controller.confirmNuke();
    controller.teardown();
    await settle(1000);
    expect(state().markers).toHaveLength(1);
    expect(revoked).toEqual(['blob:url-1']);
  });
});

describe('the view while the song plays', () => {
  const board = () =>
    stateWith({ loadedAudio: song(240), markers: [cue('far', 200, { note: 'Far' })] });

  test('turns the page as the playhead leaves it, until a scroll by hand, and again from the next play', () => {
    const { controller, state } = setup(board());
    controller.onAreaWidth(1000);
    controller.store.update((s) => ({ ...s, view: { start: 0, span: 20 }, isPlaying: true }));
    controller.store.update((s) => ({ ...s, currentTime: 10 }));
    expect(state().view).toEqual({ start: 0, span: 20 });
    controller.store.update((s) => ({ ...s, currentTime: 20.5 }));
    expect(state().view!.start).toBeCloseTo(20.1, 9);
    controller.onScrollView(-10);
    controller.store.update((s) => ({ ...s, currentTime: 45 }));
    expect(state().view!.start).toBeCloseTo(10.1, 9);
    // Paused and played again: following once more, from the playhead where it is.
    controller.store.update((s) => ({ ...s, isPlaying: false }));
    controller.store.update((s) => ({ ...s, isPlaying: true }));
    expect(state().view!.start).toBeCloseTo(44.6, 9);
    controller.store.update((s) => ({ ...s, currentTime: 46 }));
    expect(state().view!.start).toBeCloseTo(44.6, 9);
  });

  test('brings a cue selected off the span on screen into view, and zooms around the playhead', () => {
    const { controller, state } = setup(board());
    controller.onAreaWidth(1000);
    controller.onZoomStep(true);
    expect(state().view).toEqual({ start: 0, span: 120 });
    controller.onSelectMarker('far');
    expect(state().view).toEqual({ start: 120, span: 120 });
  });
});
