import { afterEach, describe, expect, test } from 'vitest';
import { ShellController } from './shellController';
import type { AppState } from './state';
import { FakePlayer } from '../testing/fakePlayer';
import { cue, stateWith, testEnv } from '../testing/fixtures';
import { boardIdentity } from '../testing/libraryFixtures';

const live: ShellController[] = [];

function setup(start: AppState) {
  const controller = new ShellController(start, { env: testEnv(), window });
  const player = new FakePlayer();
  controller.playback.attachPlayer(player, player);
  controller.start();
  live.push(controller);
  return { controller, player, state: () => controller.store.getState() };
}

afterEach(() => {
  for (const controller of live.splice(0)) controller.teardown();
  document.body.replaceChildren();
});

/** Presses a key on the page (or on `target`); true when the board took it. */
function press(key: string, init: KeyboardEventInit = {}, target: EventTarget = document.body) {
  const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event.defaultPrevented;
}

const board = () =>
  stateWith({
    markers: [cue('a', 10, { note: 'intro' }), cue('b', 40, { note: 'drop' }), cue('c', 90)],
    currentTime: 25,
  });

describe('M drops a confirmed cue at the time heard', () => {
  test('while playing: no editor, no pause, no seek; the cue is at the player time', () => {
    const { controller, player, state } = setup(stateWith({ clickMode: 'normal' }));
    controller.playback.togglePlayback();
    const times = [3.25, 7.5, 12.5];
    for (const time of times) {
      player.currentTime = time;
      expect(press('m')).toBe(true);
    }
    expect(state().markers.map((m) => [m.time, m.isDraft])).toEqual(times.map((t) => [t, false]));
    expect(state()).toMatchObject({ editingMarkerId: null, statusText: 'Cue planted at 0:12.50.' });
    expect(state().interactionScore).toBe(4 + 15);
    expect(player.paused).toBe(false);
    expect(player.currentTime).toBe(12.5);
  });

  test('while the player says it plays but its clock has not moved yet, M plants nothing', () => {
    const { controller, player, state } = setup(stateWith({ currentTime: 30 }));
    controller.playback.togglePlayback();
    expect(player.paused).toBe(false);
    press('m');
    expect(state().markers).toHaveLength(0);
    player.currentTime = 30.25;
    press('m');
    expect(state().markers.map((m) => m.time)).toEqual([30.25]);
  });

  test('at the very end it plants at the end; held keys and other modifiers plant nothing', () => {
    const { player, state } = setup(stateWith());
    player.currentTime = 500;
    press('M');
    expect(state().markers.map((m) => m.time)).toEqual([200]);
    press('m', { repeat: true });
    press('m', { ctrlKey: true });
    press('m', { shiftKey: true });
    expect(state().markers).toHaveLength(1);
    // Alt+M plants too: freely, off the beat grid.
    press('m', { altKey: true });
    expect(state().markers).toHaveLength(2);
  });

  test('typed into a note it stays a letter; with no song or a dialog open nothing happens', () => {
    const { state, controller } = setup(board());
    const editor = document.body.appendChild(document.createElement('textarea'));
    expect(press('m', {}, editor)).toBe(false);
    controller.requestNuke();
    press('m');
    expect(state().markers).toHaveLength(3);
    const empty = setup(stateWith({ loadedAudio: null }));
    press('m');
    expect(empty.state().markers).toHaveLength(0);
  });
});

describe('arrows, Enter, Delete and Escape', () => {
  test('arrows walk the cues by time from the playhead, seeking without playing', () => {
    const { player, state } = setup(board());
    press('ArrowRight');
    expect(state()).toMatchObject({ selectedMarkerId: 'b', currentTime: 40 });
    expect(player.currentTime).toBe(40);
    press('ArrowRight');
    press('ArrowRight');
    expect(state().selectedMarkerId).toBe('c');
    press('ArrowLeft');
    expect(state().selectedMarkerId).toBe('b');
    expect(player.paused).toBe(true);
  });

  test('ArrowLeft with nothing selected takes the cue before the playhead', () => {
    const { state } = setup(board());
    press('ArrowLeft');
    expect(state().selectedMarkerId).toBe('a');
  });

  test('Enter opens the selected editor; Escape closes it, then clears the selection', () => {
    const { state } = setup({ ...board(), selectedMarkerId: 'b' });
    press('Enter');
    expect(state().editingMarkerId).toBe('b');
    press('Escape');
    expect(state()).toMatchObject({ editingMarkerId: null, selectedMarkerId: 'b' });
    press('Escape');
    expect(state().selectedMarkerId).toBeNull();
  });

  test('Enter on a button is the button’s own', () => {
    const { state } = setup({ ...board(), selectedMarkerId: 'b' });
    const button = document.body.appendChild(document.createElement('button'));
    expect(press('Enter', {}, button)).toBe(false);
    expect(state().editingMarkerId).toBeNull();
  });

  test.each(['Delete', 'Backspace'])('%s deletes the selected cue', (key) => {
    const { state } = setup({ ...board(), selectedMarkerId: 'a' });
    press(key);
    expect(state().markers.map((m) => m.id)).toEqual(['b', 'c']);
    press(key); // nothing selected now
    expect(state().markers).toHaveLength(2);
  });
});

describe('undo and redo', () => {
  test('Ctrl+Z undoes, Shift+Ctrl+Z and Ctrl+Y redo, without points or disarming', () => {
    const { state } = setup({ ...board(), selectedMarkerId: 'b', autosaveArmed: true });
    press('Delete');
    const score = state().interactionScore;
    press('z', { ctrlKey: true });
    expect(state().markers.map((m) => m.id)).toEqual(['a', 'b', 'c']);
    expect(state()).toMatchObject({
      selectedMarkerId: 'b',
      statusText: 'Undid delete of the cue at 0:40.00.',
      interactionScore: score,
      autosaveArmed: true,
    });
    press('Z', { ctrlKey: true, shiftKey: true });
    expect(state().markers.map((m) => m.id)).toEqual(['a', 'c']);
    press('z', { ctrlKey: true });
    press('y', { ctrlKey: true });
    expect(state()).toMatchObject({ statusText: 'Redid delete of the cue at 0:40.00.' });
  });

  test('the nuke undoes as one step; loading another song clears the history', async () => {
    const { controller, state } = setup(board());
    controller.requestNuke();
    controller.confirmNuke();
    await new Promise((resolve) => setTimeout(resolve, 800));
    expect(state().markers).toHaveLength(0);
    press('z', { ctrlKey: true });
    expect(state().markers.map((m) => m.id)).toEqual(['a', 'b', 'c']);
    controller.store.update((s) => ({
      ...s,
      loadedAudio: { ...s.loadedAudio!, fileName: 'b.wav' },
    }));
    expect(controller.history.canRedo || controller.history.canUndo).toBe(false);
  });

  test.each<[string, (s: AppState) => AppState]>([
    ['another board of the same song', (s) => ({ ...s, board: boardIdentity({ id: 'board-2' }) })],
    ['the board closed', (s) => ({ ...s, board: null })],
  ])('%s starts an empty history', (_, change) => {
    const { controller } = setup({ ...board(), board: boardIdentity(), selectedMarkerId: 'a' });
    press('Delete');
    expect(controller.history.canUndo).toBe(true);
    controller.store.update(change);
    expect(controller.history.canUndo || controller.history.canRedo).toBe(false);
  });

  test('the host’s Edit menu: text in a focused field, else a board step', async () => {
    setup({ ...board(), selectedMarkerId: 'a' });
    press('Delete');
    const editor = document.body.appendChild(document.createElement('textarea'));
    editor.focus();
    expect(await window.shotmarkHost?.('undo')).toBe('text');
    editor.blur();
    expect(await window.shotmarkHost?.('undo')).toBe('done');
    expect(await window.shotmarkHost?.('undo')).toBe('idle');
    expect(await window.shotmarkHost?.('redo')).toBe('done');
  });
});

describe('L shows and hides the Notes list', () => {
  test('toggles the list and remembers it; typed into a note or with modifiers it does not', () => {
    localStorage.clear();
    const { state } = setup(board());
    expect(press('l')).toBe(true);
    expect(state().isNotesListOpen).toBe(true);
    expect(localStorage.getItem('shotmark-notes-list')).toBe('open');
    press('L');
    expect(state().isNotesListOpen).toBe(false);
    expect(localStorage.getItem('shotmark-notes-list')).toBe('closed');
    const editor = document.body.appendChild(document.createElement('textarea'));
    expect(press('l', {}, editor)).toBe(false);
    press('l', { ctrlKey: true });
    press('L', { shiftKey: true });
    press('l', { repeat: true });
    expect(state().isNotesListOpen).toBe(false);
  });

  test('a key the list itself took is left alone', () => {
    const { state } = setup(board());
    const list = document.body.appendChild(document.createElement('div'));
    list.addEventListener('keydown', (event) => event.preventDefault());
    expect(press('l', {}, list)).toBe(true);
    expect(state().isNotesListOpen).toBe(false);
  });
});
