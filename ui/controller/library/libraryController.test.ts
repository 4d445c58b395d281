import { afterEach, beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import { AutosaveController } from '../autosave/autosaveController';
import { ShellController } from '../shellController';
import { initialState } from '../state';
import type { BoardCard } from '../../boards/libraryRecords';
import {
  freshDatabase,
  keepBlobsInStructuredClone,
  storedRecords,
} from '../../testing/draftFixtures';
import { failPuts, putBoards, storedBoard } from '../../testing/libraryFixtures';
import { cue, testEnv } from '../../testing/fixtures';
import { LibraryController } from './libraryController';
import { BOARD_FILE_URL_LIFETIME_MS } from './boardFileFlow';
import { mediaLength } from '../../audio/mediaLength';
import { deliverExport } from '../../export/deliver';

// The engine's media player is not at hand here: every song plays, unless a test says not.
vi.mock('../../audio/mediaLength', () => ({ mediaLength: vi.fn(async () => 30) }));
vi.mock('../../export/deliver', () => ({ deliverExport: vi.fn(async () => undefined) }));

const START = new Date('2026-03-01T10:00:00Z').getTime();
const live: (() => void)[] = [];

async function setup() {
  let urls = 0;
  const decode = vi.fn(async () => ({ duration: 30, peaks: [0.2, 0.6, 0.4] }));
  const shell = new ShellController(initialState('contrast', 'quick', false), {
    env: testEnv(),
    decode,
    createObjectURL: () => `blob:song-${++urls}`,
    revokeObjectURL: () => undefined,
    window: null,
  });
  const autosave = new AutosaveController(shell.store, shell.installObjectUrl);
  const library = new LibraryController(shell, autosave);
  shell.start();
  autosave.start();
  library.start();
  live.push(() => {
    library.dispose();
    autosave.dispose();
    shell.teardown();
  });
  await autosave.restored;
  await library.refresh();
  const state = () => shell.store.getState();
  return {
    shell,
    library,
    decode,
    state,
    /** Titles of the boards listed, in their order. */
    titles: () => (state().library.cards ?? []).map((card) => card.title),
    card: (title: string): BoardCard => {
      const found = state().library.cards?.find((c) => c.title === title);
      if (!found) throw new Error(`no board "${title}" listed`);
      return found;
    },
    /** Notes typed on the open board (not enough work to arm auto-save). */
    addNote: (id: string, time: number, note: string) =>
      shell.update((s) => ({ ...s, markers: [...s.markers, cue(id, time, { note })] })),
    notes: () => state().markers.map((m) => m.note),
  };
}

const song = (name: string, ...bytes: number[]) =>
  new File([Uint8Array.from(bytes)], name, { type: 'audio/wav' });

/** The clock moves on by a minute: each board saved after gets a later edit time. */
const later = () => vi.setSystemTime(Date.now() + 60_000);

async function songKeys(): Promise<string[]> {
  return Object.keys(await storedRecords()).filter((key) => key.startsWith('song-v1-'));
}

beforeAll(keepBlobsInStructuredClone);

beforeEach(() => {
  // The 900 ms auto-save never fires: boards are written when they are left.
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  vi.setSystemTime(START);
  freshDatabase();
  localStorage.clear();
});

afterEach(() => {
  for (const dispose of live.splice(0)) dispose();
  vi.useRealTimers();
});

describe('a chosen song', () => {
  test('starts a new board; the board open before is saved and kept, and each opens again as it was', async () => {
    const { library, state, titles, card, addNote, notes } = await setup();
    await library.openFile(song('First Take.wav', 1, 2, 3));
    expect(state()).toMatchObject({ board: { title: 'First Take' }, markers: [] });
    addNote('a', 4, 'intro');
    later();
    await library.openFile(song('second.wav', 9, 9));
    expect(state()).toMatchObject({
      board: { title: 'second' },
      loadedAudio: { fileName: 'second.wav' },
      markers: [],
    });
    addNote('b', 8, 'drop');

    later();
    expect(await window.shotmarkHost?.('showBoards')).toBe('done');
    expect(state()).toMatchObject({ loadedAudio: null, board: null, markers: [] });
    expect(titles()).toEqual(['second', 'First Take']);
    expect(state().library.songBytes).toBe(5);
    expect(card('First Take')).toMatchObject({ noteCount: 1, duration: 30 });

    await library.openBoard(card('First Take').id);
    expect(notes()).toEqual(['intro']);
    expect(state()).toMatchObject({
      board: { title: 'First Take' },
      loadedAudio: { fileName: 'First Take.wav' },
      statusText: 'Opened First Take.',
    });
    await library.openBoard(card('second').id);
    expect(notes()).toEqual(['drop']);
  });

  test.each([
    ['from the list', 'list'],
    ['while another board is open', 'other'],
  ] as const)(
    'of audio a board holds opens that board %s, whatever its name; no board is added',
    async (_, where) => {
      const { library, state, titles, card, addNote, notes } = await setup();
      await library.openFile(song('night.wav', 1, 2, 3));
      addNote('a', 4, 'intro');
      await library.openFile(song('other.wav', 7));
      addNote('b', 5, 'other note');
      if (where === 'list') await library.showBoards();

      await library.openFile(song('night (new mix).mp3', 1, 2, 3));
      expect(state()).toMatchObject({ board: { title: 'night' }, isLoadingAudio: false });
      expect(notes()).toEqual(['intro']);
      await library.showBoards();
      expect(titles().sort()).toEqual(['night', 'other']);
      expect(card('other').noteCount).toBe(1);
      expect(await songKeys()).toHaveLength(2);
    },
  );

  test('of the open board itself leaves it open as it is', async () => {
    const { library, state, addNote } = await setup();
    await library.openFile(song('night.wav', 1, 2, 3));
    addNote('a', 4, 'intro');
    const before = state();
    await library.openFile(song('copy of night.wav', 1, 2, 3));
    expect(state()).toMatchObject({
      board: before.board,
      loadedAudio: before.loadedAudio,
      markers: before.markers,
      isLoadingAudio: false,
      statusText: 'night is open already.',
    });
  });
});

describe('the boards of the library', () => {
  test('at start, with no board open last, the list shows and nothing opens', async () => {
    await putBoards([storedBoard()], null);
    const { state, titles } = await setup();
    expect(state().loadedAudio).toBeNull();
    expect(titles()).toEqual(['night-drive']);
  });

  test('are listed most recently edited first; opening and leaving a board without an edit keeps its place', async () => {
    const { library, titles, card, addNote } = await setup();
    for (const name of ['one', 'two', 'three']) {
      await library.openFile(song(`${name}.wav`, name.length, name.charCodeAt(0)));
      addNote('a', 1, name);
      later();
    }
    await library.showBoards();
    expect(titles()).toEqual(['three', 'two', 'one']);

    later();
    await library.openBoard(card('one').id);
    await library.showBoards();
    expect(titles()).toEqual(['three', 'two', 'one']);

    later();
    await library.openBoard(card('one').id);
    addNote('b', 2, 'more');
    await library.showBoards();
    expect(titles()).toEqual(['one', 'three', 'two']);
    expect(card('one')).toMatchObject({ noteCount: 2, editedAt: Date.now() });
  });

  test('a rename changes the title listed and the one the board opens with; a blank one is ignored', async () => {
    const { library, state, titles, card, addNote } = await setup();
    await library.openFile(song('night.wav', 1));
    addNote('a', 1, 'x');
    await library.showBoards();
    const id = card('night').id;
    await library.renameBoard(id, '  Night   drive\t');
    await library.renameBoard(id, '   ');
    expect(titles()).toEqual(['Night drive']);
    await library.openBoard(id);
    expect(state().board?.title).toBe('Night drive');
  });

  test('a copy shares the song, holds the same notes, and is titled apart', async () => {
    const { library, titles, card, addNote, notes } = await setup();
    await library.openFile(song('night.wav', 1, 2));
    addNote('a', 1, 'intro');
    await library.showBoards();
    await library.duplicateBoard(card('night').id);
    await library.duplicateBoard(card('night').id);
    expect(titles().sort()).toEqual(['night', 'night copy', 'night copy 2']);
    expect(new Set(['night', 'night copy'].map((t) => card(t).songId)).size).toBe(1);
    expect(await songKeys()).toHaveLength(1);

    await library.openBoard(card('night copy').id);
    expect(notes()).toEqual(['intro']);
  });

  test('deleting asks first; the song stays while another board names it and goes with the last', async () => {
    const { library, state, titles, card, addNote } = await setup();
    await library.openFile(song('night.wav', 1, 2));
    addNote('a', 1, 'intro');
    await library.showBoards();
    await library.duplicateBoard(card('night').id);

    library.requestDelete(card('night'));
    expect(state().library.pendingDelete).toEqual(card('night'));
    library.cancelDelete();
    expect(state().library.pendingDelete).toBeNull();
    expect(titles()).toHaveLength(2);

    library.requestDelete(card('night'));
    await library.confirmDelete();
    expect(state()).toMatchObject({
      library: { pendingDelete: null },
      statusText: 'Deleted night.',
    });
    expect(titles()).toEqual(['night copy']);
    expect(await songKeys()).toHaveLength(1);

    library.requestDelete(card('night copy'));
    await library.confirmDelete();
    expect(titles()).toEqual([]);
    expect(await storedRecords()).toEqual({ 'library-v1': expect.anything() });
    expect(state().library.songBytes).toBe(0);
  });

  test('each board opened starts an empty undo history, a board of the same song too', async () => {
    const { shell, library, card, addNote } = await setup();
    await library.openFile(song('night.wav', 1, 2));
    addNote('a', 1, 'intro');
    await library.showBoards();
    await library.duplicateBoard(card('night').id);
    await library.openBoard(card('night').id);
    addNote('b', 2, 'step');
    expect(shell.history.canUndo).toBe(true);
    await library.openBoard(card('night copy').id);
    expect(shell.history.canUndo).toBe(false);
    expect(shell.history.undo()).toBe(false);
  });
});

describe('a board that cannot be saved when it is left', () => {
  const DISK_FULL = 'Shotmark could not save night: the disk is full.';

  test.each<[string, (library: LibraryController, other: string) => Promise<void>]>([
    ['the list is asked for', (library) => library.showBoards()],
    ['another board is opened', (library, other) => library.openBoard(other)],
    ['another song is chosen', (library) => library.openFile(song('new.wav', 42))],
  ])('stays open, with the disk-full sentence, when %s', async (_, leave) => {
    const { library, state, card, addNote, notes } = await setup();
    await library.openFile(song('other.wav', 7));
    addNote('b', 5, 'other note');
    await library.showBoards();
    const other = card('other').id;
    await library.openFile(song('night.wav', 1, 2));
    addNote('a', 1, 'intro');
    const open = state();

    const allow = failPuts('board-v1-');
    try {
      await leave(library, other);
    } finally {
      allow();
    }
    expect(state()).toMatchObject({
      board: open.board,
      loadedAudio: open.loadedAudio,
      errorText: DISK_FULL,
      isLoadingAudio: false,
    });
    expect(notes()).toEqual(['intro']);

    // With room again, leaving saves it.
    await library.showBoards();
    expect(state().loadedAudio).toBeNull();
    expect(card('night').noteCount).toBe(1);
  });
});

describe('board files', () => {
  /** "Save board as…" (Ctrl+S) on the open board: the file the user is offered, and its name. */
  async function saveAs(): Promise<{ file: File; name: string }> {
    vi.mocked(deliverExport).mockClear();
    expect(await window.shotmarkHost?.('saveBoard')).toBe('done');
    const [data, name, type, lifetime] = vi.mocked(deliverExport).mock.calls[0]!;
    expect([type, lifetime]).toEqual([data.type, BOARD_FILE_URL_LIFETIME_MS]);
    return { file: new File([data], name, { type: data.type }), name };
  }

  const everyField = [
    cue('a', 2, {
      note: 'wide shot',
      tone: 'sky',
      createdAt: 11,
      isCollapsed: true,
      bubblePosition: { xRatio: 0.1, yRatio: 0.2 },
      bubbleSize: { widthRatio: 0.3, heightRatio: 0.25 },
    }),
    cue('b', 9.5, { note: 'close-up', tone: 'rose', isDraft: true, createdAt: 12 }),
  ];

  async function boardWithNotes() {
    const harness = await setup();
    await harness.library.openFile(song('Night Drive.wav', 5, 6, 7, 8));
    harness.shell.update((s) => ({ ...s, markers: everyField }));
    return harness;
  }

  test('saved, then opened in a fresh library, give the same board without decoding its song', async () => {
    const first = await boardWithNotes();
    const { file, name } = await saveAs();
    expect(name).toBe('Night Drive.shotmark');
    expect(first.state().statusText).toBe('Night Drive.shotmark is ready.');
    const saved = first.state();
    for (const dispose of live.splice(0)) dispose();

    freshDatabase();
    const fresh = await setup();
    await fresh.library.openFile(file);
    const opened = fresh.state();
    expect(fresh.decode).not.toHaveBeenCalled();
    expect(opened.markers).toEqual(everyField);
    expect(opened.board).toMatchObject({ id: saved.board!.id, title: 'Night Drive' });
    expect(opened.loadedAudio).toMatchObject({
      fileName: 'Night Drive.wav',
      duration: 30,
      peaks: saved.loadedAudio!.peaks,
      songId: saved.loadedAudio!.songId,
    });
    expect(new Uint8Array(await opened.loadedAudio!.sourceBlob.arrayBuffer())).toEqual(
      Uint8Array.of(5, 6, 7, 8),
    );
    expect(fresh.titles()).toEqual(['Night Drive']);
  });

  test('whose board the library holds ask first: cancel changes nothing, keep both adds a copy, replace takes the file', async () => {
    const { library, state, titles, addNote, notes } = await boardWithNotes();
    const { file } = await saveAs();
    const id = state().board!.id;
    addNote('c', 20, 'after the save');

    await library.openFile(file);
    expect(state().library.pendingConflict).toEqual({
      fileName: 'Night Drive.shotmark',
      title: 'Night Drive',
    });
    const before = await storedRecords();
    await library.resolveConflict('cancel');
    expect(state().library.pendingConflict).toBeNull();
    expect(notes()).toEqual(['wide shot', 'close-up', 'after the save']);
    expect(await storedRecords()).toEqual(before);

    await library.openFile(file);
    await library.resolveConflict('keepBoth');
    expect(state().board!.id).not.toBe(id);
    expect(notes()).toEqual(['wide shot', 'close-up']);
    expect(titles()).toEqual(['Night Drive', 'Night Drive']);
    expect(await songKeys()).toHaveLength(1);

    // The board the file replaces is open, with a note the file does not hold: the file wins.
    await library.openBoard(id);
    expect(notes()).toEqual(['wide shot', 'close-up', 'after the save']);
    addNote('d', 25, 'not in the file');
    await library.openFile(file);
    await library.resolveConflict('replace');
    expect(state().board!.id).toBe(id);
    expect(notes()).toEqual(['wide shot', 'close-up']);
    await library.showBoards();
    expect(titles()).toHaveLength(2);
    await library.openBoard(id);
    expect(notes()).toEqual(['wide shot', 'close-up']);
  });

  test.each([
    ['is not a zip', new File(['hello'], 'bad.shotmark'), 'it is not a board file'],
    ['holds a song that does not play', null, 'its song does not play'],
  ])(
    'that %s are refused with a sentence; the open board and the library stay',
    async (_, bad, why) => {
      const { library, state, notes } = await boardWithNotes();
      const file = bad ?? (await saveAs()).file;
      if (bad === null) vi.mocked(mediaLength).mockResolvedValueOnce(null);
      await library.showBoards();
      await library.openBoard(state().library.cards![0]!.id);
      const before = await storedRecords();
      const open = state().board;
      await library.openFile(file);
      expect(state().errorText).toBe(`Shotmark could not open ${file.name}: ${why}.`);
      expect(state().board).toEqual(open);
      expect(notes()).toEqual(['wide shot', 'close-up']);
      expect(await storedRecords()).toEqual(before);
    },
  );
});
