import { describe, expect, it, vi } from 'vitest';
import { workScore } from '../derived';
import { HistoryController } from '../history/historyController';
import { importNotesFile } from '../importNotesFile';
import { createShellStore } from '../store';
import type { AppState } from '../state';
import { cue, song, stateWith, testEnv } from '../../testing/fixtures';
import type { ImportedCues } from '../../formats/readLines';
import { importNotes } from './importNotes';

const cues = (times: number[], precision = 0.001): ImportedCues => ({
  notes: times.map((time, i) => ({ time, note: `imported ${i + 1}`, tone: 'sun' })),
  precision,
});

describe('importNotes', () => {
  const before = stateWith({
    loadedAudio: song(60),
    markers: [cue('a', 5, { note: 'mine' }), cue('d', 8, { isDraft: true })],
    selectedMarkerId: 'a',
    editingMarkerId: 'd',
    currentTime: 12,
    errorText: 'old',
    autosaveArmed: true,
  });

  it('merges confirmed notes in one change, sorted as planting sorts, leaving the rest alone', () => {
    const after = importNotes(before, 'cues.srt', cues([30, 5, 0, 60]), testEnv());
    expect(after.markers.map((m) => [m.id, m.time, m.note, m.isDraft])).toEqual([
      ['id-3', 0, 'imported 3', false],
      ['a', 5, 'mine', false],
      ['id-2', 5, 'imported 2', false],
      ['d', 8, '', true],
      ['id-1', 30, 'imported 1', false],
      ['id-4', 60, 'imported 4', false],
    ]);
    expect(after.markers.filter((m) => m.id.startsWith('id-')).map((m) => m.tone)).toEqual(
      Array(4).fill('sun'),
    );
    expect(after.statusText).toBe('Imported 4 notes from cues.srt.');
    expect(after.errorText).toBeNull();
    expect([after.selectedMarkerId, after.editingMarkerId, after.currentTime]).toEqual([
      'a',
      'd',
      12,
    ]);
    // Each imported note scores as a planted one.
    expect(after.interactionScore - before.interactionScore).toBe(20);
    expect(before.markers).toHaveLength(2);
  });

  it.each([
    [
      [61, -0.5, 10],
      0.001,
      [10],
      'Imported 1 note from x.edl. 2 were outside the song (0:00.00 to 1:00.00) and left out.',
    ],
    [
      [60.0004, 60.02],
      0.0005,
      [60],
      'Imported 1 note from x.edl. 1 was outside the song (0:00.00 to 1:00.00) and left out.',
    ],
    [[60.02, -0.02], 0.0209, [0, 60], 'Imported 2 notes from x.edl. Auto-save is now armed.'],
    [
      [99, 100],
      0.001,
      [],
      'No notes imported from x.edl: 2 were outside the song (0:00.00 to 1:00.00) and left out.',
    ],
    [[], 0.001, [], 'x.edl holds no notes to import.'],
  ])('times %j with precision %s: keeps %j', (times, precision, kept, status) => {
    const after = importNotes(
      stateWith({ loadedAudio: song(60) }),
      'x.edl',
      cues(times, precision),
      testEnv(),
    );
    expect(after.markers.map((m) => m.time)).toEqual(kept);
    expect(after.statusText).toBe(status);
  });

  it('skips the cues already on the board (same time to the precision, same words) and counts them', () => {
    const board = stateWith({
      loadedAudio: song(60),
      autosaveArmed: true,
      markers: [cue('a', 1.2345, { note: 'wide\n\nshot' }), cue('b', 2, { note: 'close' })],
    });
    const file = {
      notes: [
        { time: 1.234, note: 'wide\nshot', tone: 'neutral' as const },
        { time: 2, note: 'close', tone: 'sky' as const },
        { time: 2, note: 'closer', tone: 'neutral' as const },
        { time: 2.002, note: 'close', tone: 'neutral' as const },
      ],
      precision: 0.001,
    };
    const after = importNotes(board, 'x.srt', file, testEnv());
    expect(after.markers.map((m) => [m.time, m.note])).toEqual([
      [1.2345, 'wide\n\nshot'],
      [2, 'close'],
      [2, 'closer'],
      [2.002, 'close'],
    ]);
    expect(after.statusText).toBe('Imported 2 notes from x.srt; 2 were already on the board.');
    const again = importNotes(after, 'x.srt', file, testEnv());
    expect(again.markers).toBe(after.markers);
    expect(again.statusText).toBe('No notes imported from x.srt: all 4 were already on the board.');
  });

  it('names the rate and start of a frame-based file and adds what the reading said', () => {
    const after = importNotes(
      stateWith({ loadedAudio: song(60) }),
      'x.edl',
      {
        ...cues([1]),
        framing: 'at 25 fps from 01:00:00:00',
        notices: ['x.edl was not UTF-8; it was read as Windows-1252.'],
      },
      testEnv(),
    );
    expect(after.statusText).toBe(
      'Imported 1 note from x.edl at 25 fps from 01:00:00:00. x.edl was not UTF-8; it was read as Windows-1252.',
    );
  });

  it('is one undo step, however many notes came in', () => {
    const store = createShellStore(before);
    const history = new HistoryController(store);
    store.update((s) => importNotes(s, 'cues.srt', cues([1, 2, 3]), testEnv()));
    expect(store.getState().markers).toHaveLength(5);
    expect(history.undo()).toBe(true);
    expect(store.getState().markers).toEqual(before.markers);
    expect(history.canUndo).toBe(false);
    history.dispose();
  });

  it('does nothing without a song', () => {
    const state = stateWith({ loadedAudio: null });
    expect(importNotes(state, 'x.srt', cues([1]), testEnv())).toBe(state);
  });

  it('arms auto-save once enough notes came in, keeping its own report first', () => {
    const fresh = stateWith({ loadedAudio: song(60), interactionScore: 4 });
    const one = importNotes(fresh, 'x.srt', cues([1]), testEnv());
    expect([one.autosaveArmed, workScore(one), one.statusText]).toEqual([
      false,
      12,
      'Imported 1 note from x.srt.',
    ]);
    const two = importNotes(fresh, 'x.srt', cues([1, 2, 99]), testEnv());
    expect([two.autosaveArmed, two.statusText]).toEqual([
      true,
      'Imported 2 notes from x.srt. 1 was outside the song (0:00.00 to 1:00.00) and left out. Auto-save is now armed.',
    ]);
  });
});

describe('importNotesFile', () => {
  function run(state: AppState, name: string, text: string) {
    let current = state;
    const update = vi.fn((fn: (s: AppState) => AppState) => {
      current = fn(current);
    });
    const file = new File([text], name);
    return importNotesFile(file, {
      getState: () => current,
      update,
      env: testEnv(),
      timecode: { rate: '24', start: '01:00:00:00' },
    }).then(() => ({ current, update }));
  }

  it('reads the file and merges its cues in one update', async () => {
    const { current, update } = await run(stateWith(), 'l.txt', '1.5\t1.5\tone\n2\t2\ttwo\n');
    expect(update).toHaveBeenCalledTimes(1);
    expect(current.markers.map((m) => [m.time, m.note])).toEqual([
      [1.5, 'one'],
      [2, 'two'],
    ]);
  });

  it('changes nothing but the banner when the file breaks its format', async () => {
    const state = stateWith({ markers: [cue('a', 1)], statusText: 'before' });
    const { current } = await run(
      state,
      'notes.srt',
      '1\n00:00:01,000 --> 00:00:02,000\nok\n\n2\n00:99:00,000 --> 00:99:01,000\nx\n',
    );
    expect(current).toEqual({
      ...state,
      errorText: 'Line 6 of notes.srt has minutes or seconds past 59.',
    });
    expect(current.markers).toBe(state.markers);
  });

  it('reports a file that cannot be read and does nothing without a song', async () => {
    const unreadable = {
      name: 'gone.srt',
      arrayBuffer: () => Promise.reject(new Error('')),
    } as unknown as File;
    let current = stateWith();
    await importNotesFile(unreadable, {
      getState: () => current,
      update: (fn) => (current = fn(current)),
      env: testEnv(),
      timecode: { rate: '24', start: '01:00:00:00' },
    });
    expect(current.errorText).toBe('Shotmark could not read that notes file.');
    const { update } = await run(stateWith({ loadedAudio: null }), 'l.txt', '1\t1\tx\n');
    expect(update).not.toHaveBeenCalled();
  });
});
