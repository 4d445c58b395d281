import { afterEach, beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import { initialState, type AppState } from '../state';
import { createShellStore, type SubscribableStore } from '../store';
import type { Marker } from '../../model/types';
import type { StoredBoardRecord } from '../../boards/libraryRecords';
import * as libraryStore from '../library/libraryStore';
import { STORAGE_REPAIRED_KEPT } from './draftStore';
import {
  deleteRecord,
  freshDatabase,
  keepBlobsInStructuredClone,
  loadedSong,
  putRecords,
  recordPuts,
  songBlob,
  storedDraft,
  storedRecords,
} from '../../testing/draftFixtures';
import {
  BOARD_ID,
  SONG_ID,
  boardIdentity,
  cardFor,
  failPuts,
  putBoards,
  stateWithBoard,
  storedBoard,
} from '../../testing/libraryFixtures';
import { cue } from '../../testing/fixtures';
import { readThemePreference } from './preferences';
import { AutosaveController } from './autosaveController';
import { readStoredDraftEarly } from './storedDraftRead';
import { DRAFT_UNUSABLE } from './autosaveRules';

vi.mock('../library/libraryStore', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../library/libraryStore')>();
  return {
    ...actual,
    saveBoard: vi.fn(actual.saveBoard),
    takeBoard: vi.fn(actual.takeBoard),
  };
});

const saveBoard = vi.mocked(libraryStore.saveBoard);
const takeBoard = vi.mocked(libraryStore.takeBoard);

const ARMED = 'Auto-save is now armed. Shotmark will keep restoring this storyboard draft.';
const DISK_FULL = 'Shotmark could not save night-drive: the disk is full.';
const BOARD_KEY = `board-v1-${BOARD_ID}`;
const CARD_KEY = `board-card-v1-${BOARD_ID}`;

let store: SubscribableStore;
let autosave: AutosaveController | null = null;
let installObjectUrl: ReturnType<typeof vi.fn<(blob: Blob) => string>>;

function startAutosave(): void {
  autosave = new AutosaveController(store, installObjectUrl);
  autosave.start();
}

function stopAutosave(): void {
  autosave?.dispose();
  autosave = null;
}

/** Runs one step of the test and lets the promises it started settle. */
async function step(fn: () => unknown): Promise<void> {
  await fn();
  await Promise.resolve();
}

/** Lets the database's own tasks (which run on real macrotasks) finish. */
async function settleDatabase(): Promise<void> {
  await step(async () => {
    for (let i = 0; i < 30; i += 1) await new Promise<void>((resolve) => setImmediate(resolve));
  });
}

async function mount(state: AppState): Promise<void> {
  store = createShellStore(state);
  await step(startAutosave);
  // The restore at start reads the (usually empty) store; moving an earlier version's draft
  // into the library digests its song, which takes the engine more than a few tasks.
  await autosave!.restored;
  await settleDatabase();
}

async function change(fn: (s: AppState) => AppState): Promise<void> {
  await step(() => store.update(fn));
}

async function advance(ms: number): Promise<void> {
  await step(() => {
    vi.advanceTimersByTime(ms);
  });
  await settleDatabase();
}

/** The open board as the library stores it. */
async function storedBoardRecord(id = BOARD_ID): Promise<StoredBoardRecord> {
  return (await storedRecords())[`board-v1-${id}`] as StoredBoardRecord;
}

function withMarkers(s: AppState, markers: Marker[], points: number): AppState {
  return { ...s, markers, interactionScore: s.interactionScore + points };
}

const plantCue = (s: AppState): AppState => ({
  ...withMarkers(s, [...s.markers, cue('cue-1', 3)], 5),
  selectedMarkerId: 'cue-1',
  editingMarkerId: 'cue-1',
});

const typeKey = (key: string) => (s: AppState) =>
  withMarkers(
    s,
    s.markers.map((m) => (m.id === 'cue-1' ? { ...m, note: m.note + key } : m)),
    1,
  );

/** A new board with one cue and enough work to be armed at once. */
async function mountArmed(): Promise<void> {
  await mount(stateWithBoard());
  await change(plantCue);
  for (const key of 'abc') await change(typeKey(key));
  expect(store.getState().autosaveArmed).toBe(true);
}

function deferred() {
  let resolve!: () => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<void>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

beforeAll(keepBlobsInStructuredClone);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
  vi.setSystemTime(new Date('2024-05-01T10:00:00Z'));
  freshDatabase();
  localStorage.clear();
  saveBoard.mockClear();
  takeBoard.mockClear();
  installObjectUrl = vi.fn<(blob: Blob) => string>(() => 'blob:restored');
});

afterEach(async () => {
  await step(stopAutosave);
  vi.useRealTimers();
});

describe('arming', () => {
  test('one cue planted and three characters typed one at a time arm auto-save at 16', async () => {
    await mount(stateWithBoard());
    await change(plantCue);
    await change(typeKey('a'));
    await change(typeKey('b'));
    expect(store.getState().autosaveArmed).toBe(false);
    await change(typeKey('c'));
    expect(store.getState()).toMatchObject({ autosaveArmed: true, statusText: ARMED });
  });

  test('without a song nothing arms, whatever the score', async () => {
    await mount({ ...initialState('contrast', 'quick', false), interactionScore: 40 });
    expect(store.getState().autosaveArmed).toBe(false);
  });

  test('a lower score or deleting every cue does not disarm', async () => {
    await mountArmed();
    await change((s) => ({ ...s, markers: [], selectedMarkerId: null, editingMarkerId: null }));
    expect(store.getState().autosaveArmed).toBe(true);
  });
});

describe('the debounced write', () => {
  test('the first write comes 900 ms after arming and stores the board, its card and its song', async () => {
    await mountArmed();
    await advance(899);
    expect(saveBoard).not.toHaveBeenCalled();
    const writeBegan = Date.now() + 1;
    await advance(1);
    expect(saveBoard).toHaveBeenCalledTimes(1);
    const state = store.getState();
    const board = { ...boardIdentity(), editedAt: writeBegan };
    const record: StoredBoardRecord = {
      autosaveArmed: true,
      audioId: SONG_ID,
      clickMode: 'quick',
      interactionScore: 12,
      markers: state.markers,
      project: {
        duration: 30,
        fileName: 'night-drive.wav',
        fileSize: 64,
        peaks: [0.05, 0.5, 1, 0.25],
      },
      savedAt: writeBegan,
      selectedMarkerId: 'cue-1',
      theme: 'contrast',
      board,
    };
    expect(await storedRecords()).toEqual({
      [BOARD_KEY]: record,
      [CARD_KEY]: {
        id: BOARD_ID,
        title: 'night-drive',
        songId: SONG_ID,
        fileName: 'night-drive.wav',
        songSize: 64,
        duration: 30,
        noteCount: 1,
        editedAt: writeBegan,
        overview: [0.05, 0.5, 1, 0.25],
      },
      [`song-v1-${SONG_ID}`]: {
        audioBlob: state.loadedAudio!.sourceBlob,
        fileName: 'night-drive.wav',
      },
      'library-v1': { openBoardId: BOARD_ID },
    });
    expect(state).toMatchObject({ isAutosaving: false, savedAt: writeBegan, board });
  });

  test('continuous typing writes once, 900 ms after the last key', async () => {
    await mountArmed();
    for (const key of 'defgh') {
      await advance(500);
      await change(typeKey(key));
    }
    await advance(899);
    expect(saveBoard).not.toHaveBeenCalled();
    await advance(1);
    expect(saveBoard).toHaveBeenCalledTimes(1);
    expect(saveBoard.mock.calls[0]![0].record.markers[0]!.note).toBe('abcdefgh');
  });

  test('playing, pausing, seeking, editing, status and errors never start or cancel a write', async () => {
    await mountArmed();
    await advance(900);
    saveBoard.mockClear();
    for (let i = 0; i < 5; i += 1) {
      await change((s) => ({ ...s, currentTime: i * 1.5, isPlaying: i % 2 === 0 }));
      await change((s) => ({
        ...s,
        editingMarkerId: i % 2 ? null : 'cue-1',
        statusText: `tick ${i}`,
      }));
      await change((s) => ({ ...s, errorText: i % 2 ? null : 'oops' }));
      await advance(400);
    }
    expect(saveBoard).not.toHaveBeenCalled();

    // A pending write is not pushed back by playhead movement either.
    await change((s) => ({ ...s, theme: 'dark' }));
    await advance(500);
    await change((s) => ({ ...s, currentTime: 7, isPlaying: true }));
    await advance(400);
    expect(saveBoard).toHaveBeenCalledTimes(1);
  });

  test('each trigger value starts a write', async () => {
    await mountArmed();
    await advance(900);
    const triggers: ((s: AppState) => AppState)[] = [
      (s) => ({ ...s, theme: 'future' }),
      (s) => ({ ...s, clickMode: 'normal' }),
      (s) => ({ ...s, interactionScore: s.interactionScore + 1 }),
      (s) => ({ ...s, markers: [...s.markers] }),
      (s) => ({ ...s, selectedMarkerId: null }),
    ];
    for (const trigger of triggers) {
      saveBoard.mockClear();
      await change(trigger);
      await advance(900);
      expect(saveBoard).toHaveBeenCalledTimes(1);
    }
  });

  test('a completion that arrives after a newer change leaves isAutosaving on until a later write completes', async () => {
    await mountArmed();
    const slow = deferred();
    saveBoard.mockImplementationOnce(() => slow.promise);
    await advance(900);
    expect(store.getState().isAutosaving).toBe(true);
    await change(typeKey('d'));
    await step(async () => slow.resolve());
    expect(store.getState()).toMatchObject({ isAutosaving: true, savedAt: null });

    await advance(900);
    expect(store.getState()).toMatchObject({ isAutosaving: false, savedAt: Date.now() });
  });

  test('a failed write shows the banner, clears isAutosaving and keeps the stored board', async () => {
    await mountArmed();
    await advance(900);
    const before = await storedRecords();
    // A value the database cannot store makes the real write fail.
    await change((s) => ({
      ...s,
      markers: s.markers.map((m) => ({ ...m, note: 'changed', unstorable: () => 1 })),
    }));
    await advance(900);
    expect(store.getState().errorText).toMatch(/.+/);
    expect(store.getState().isAutosaving).toBe(false);
    expect(await storedRecords()).toEqual(before);
  });

  test.each([
    [new Error(''), 'Shotmark could not auto-save this storyboard draft.'],
    [undefined, 'Shotmark could not auto-save this storyboard draft.'],
    [new DOMException('Database is locked.', 'UnknownError'), 'Database is locked.'],
    [new DOMException('The quota has been exceeded.', 'QuotaExceededError'), DISK_FULL],
    [new Error('No space left on device'), DISK_FULL],
  ])('a write failing with %j shows %j', async (error, banner) => {
    await mountArmed();
    saveBoard.mockImplementationOnce(() => Promise.reject(error));
    await advance(900);
    expect(store.getState()).toMatchObject({
      errorText: banner,
      isAutosaving: false,
      savedAt: null,
    });
  });

  test('a write refused for lack of room keeps the board in memory, and the next write stores it', async () => {
    await mountArmed();
    const allowPuts = failPuts('board-v1-');
    await advance(900);
    const state = store.getState();
    expect(state).toMatchObject({ errorText: DISK_FULL, isAutosaving: false, savedAt: null });
    expect(state.loadedAudio?.fileName).toBe('night-drive.wav');
    expect(state.markers.map((m) => m.note)).toEqual(['abc']);
    expect(await storedRecords()).toEqual({});

    allowPuts();
    await change(typeKey('d'));
    await advance(900);
    expect((await storedBoardRecord()).markers.map((m) => m.note)).toEqual(['abcd']);
  });

  test('where nothing can be saved, the reason the host gave is shown in place of the failure', async () => {
    await mountArmed();
    const reason = 'Shotmark cannot save boards: its data folder is read-only.';
    await change((s) => ({ ...s, library: { ...s.library, storageNotice: reason } }));
    saveBoard.mockImplementationOnce(() => Promise.reject(new Error('read-only')));
    await advance(900);
    expect(store.getState().errorText).toBe(reason);
  });

  test('nuking while armed writes an empty cue list and keeps the song', async () => {
    await mountArmed();
    await advance(900);
    await change((s) => ({ ...s, markers: [], selectedMarkerId: null, editingMarkerId: null }));
    await advance(900);
    const stored = await storedBoardRecord();
    expect(stored.markers).toEqual([]);
    expect(stored.project.fileName).toBe('night-drive.wav');
    expect(await storedRecords()).toHaveProperty(`song-v1-${SONG_ID}`);
  });

  test('another board opening cancels the waiting write; the new board is not written before it arms', async () => {
    await mountArmed();
    await change((s) => ({
      ...stateWithBoard(),
      board: boardIdentity({ id: 'board-2' }),
      loadedAudio: { ...loadedSong(songBlob(128)), songId: 'song-2' },
      theme: s.theme,
    }));
    await advance(2000);
    expect(saveBoard).not.toHaveBeenCalled();
  });

  test('a write in flight at teardown changes nothing when it completes', async () => {
    await mountArmed();
    const slow = deferred();
    saveBoard.mockImplementationOnce(() => slow.promise);
    await advance(900);
    await step(stopAutosave);
    const before = store.getState();
    await step(async () => slow.resolve());
    expect(store.getState()).toBe(before);
  });
});

describe('when a board was edited', () => {
  const editNote = (s: AppState): AppState => ({
    ...s,
    markers: s.markers.map((m) => (m.id === 'a' ? { ...m, note: 'wider shot' } : m)),
  });

  test('an opened board saved again without a change of its notes keeps its edit time; an edit takes the time of its write', async () => {
    const { record } = storedBoard();
    await putBoards([storedBoard()]);
    await mount(initialState('contrast', 'quick', false));
    await change((s) => ({ ...s, theme: 'future' }));
    await advance(900);
    expect(saveBoard).toHaveBeenCalledTimes(1);
    let records = await storedRecords();
    expect(records[BOARD_KEY]).toMatchObject({ savedAt: Date.now(), board: record.board });
    expect(records[CARD_KEY]).toMatchObject({ editedAt: record.board.editedAt });

    await change(editNote);
    await advance(900);
    records = await storedRecords();
    expect(records[BOARD_KEY]).toMatchObject({ board: { ...record.board, editedAt: Date.now() } });
    expect(records[CARD_KEY]).toMatchObject({ editedAt: Date.now() });
    expect(store.getState().board).toEqual({ ...record.board, editedAt: Date.now() });

    // Saved again with those notes, the board keeps the time of their edit.
    const edited = Date.now();
    await change((s) => ({ ...s, selectedMarkerId: null }));
    await advance(900);
    expect(await storedBoardRecord()).toMatchObject({ board: { editedAt: edited } });
  });
});

describe('restoring at start', () => {
  const REFUSED =
    'Shotmark could not restore the board that was open last: its song is missing or damaged. The board stays in your board list.';

  test('applies the board open last as one update and reopens a selected draft', async () => {
    const { record, song } = storedBoard();
    await putBoards([storedBoard()]);
    const updates = vi.fn();
    store = createShellStore({
      ...initialState('contrast', 'quick', false),
      currentTime: 12,
      isPlaying: true,
      errorText: 'earlier problem',
    });
    store.subscribe(updates);
    await step(startAutosave);
    await autosave!.restored;
    await settleDatabase();

    expect(installObjectUrl).toHaveBeenCalledExactlyOnceWith(song);
    expect(updates).toHaveBeenCalledTimes(1);
    expect(store.getState()).toMatchObject({
      // The theme and click mode are the user's preferences, not the board's.
      theme: 'contrast',
      clickMode: 'quick',
      board: record.board,
      loadedAudio: {
        duration: 30,
        fileName: 'night-drive.wav',
        fileSize: 64,
        peaks: record.project.peaks,
        objectUrl: 'blob:restored',
        sourceBlob: song,
        songId: SONG_ID,
        finePeaks: null,
      },
      markers: record.markers,
      selectedMarkerId: 'b',
      editingMarkerId: 'b',
      interactionScore: 20,
      autosaveArmed: true,
      savedAt: record.savedAt,
      currentTime: 0,
      isPlaying: false,
      errorText: 'earlier problem',
      statusText: 'Restored your last storyboard draft for night-drive.wav.',
    });
    expect(localStorage.getItem('shotmark-theme')).toBe('contrast');
    expect(localStorage.getItem('shotmark-click-mode')).toBe('quick');

    // An armed board is written again 900 ms later with a new time.
    await advance(900);
    expect((await storedBoardRecord()).savedAt).toBe(Date.now());
  });

  test('a selected confirmed cue comes back selected with no editor open', async () => {
    await putBoards([storedBoard({ draft: { selectedMarkerId: 'a' } })]);
    await mount(initialState('contrast', 'quick', false));
    expect(store.getState()).toMatchObject({ selectedMarkerId: 'a', editingMarkerId: null });
  });

  test('with no board named open, none opens', async () => {
    await putBoards([storedBoard()], null);
    const start = initialState('contrast', 'quick', false);
    await mount(start);
    expect(store.getState()).toBe(start);
    expect(takeBoard).not.toHaveBeenCalled();
  });

  const damagedMarkers = () => {
    const markers = Array.from({ length: 12 }, (_, i) => cue(`cue-${i}`, i + 1));
    markers[5] = { ...markers[5]!, time: NaN };
    return markers;
  };

  test.each([
    ['a board of the library', 'board'],
    ["an earlier version's draft holding its song", 'single'],
    ["an earlier version's draft naming its song", 'split'],
  ] as const)(
    'damaged notes in %s are left out and counted; the board as stored is kept aside, with its song',
    async (_, form) => {
      const markers = damagedMarkers();
      const damaged = { ...storedDraft(), markers };
      if (form === 'board') {
        await putBoards([storedBoard({ draft: { markers } })]);
      } else if (form === 'single') {
        await putRecords({ 'autosave-v1': damaged });
      } else {
        const { audioBlob, ...rest } = damaged;
        await putRecords({
          'autosave-v1': { ...rest, audioId: 'old-song' },
          'autosave-v1-audio-old-song': { audioBlob, fileName: 'night-drive.wav' },
        });
      }
      await mount(initialState('contrast', 'quick', false));
      expect(store.getState().statusText).toBe(
        'Restored 11 of 12 notes; 1 damaged note was left out.',
      );
      expect(store.getState().markers.map((m) => m.id)).not.toContain('cue-5');
      expect(store.getState().markers).toHaveLength(11);
      const boardId = store.getState().board!.id;
      const songId = store.getState().loadedAudio!.songId!;

      await advance(900); // the opened (armed) board is written again
      expect(saveBoard).toHaveBeenCalledTimes(1);
      const records = await storedRecords();
      expect(records[`board-v1-${boardId}`]).toMatchObject({ markers: { length: 11 } });
      const aside = Object.keys(records).filter((key) => key.startsWith('board-backup-v1-'));
      expect(aside).toEqual([`board-backup-v1-${boardId}-${Date.now() - 900}`]);
      expect(records[aside[0]!]).toMatchObject({ audioId: songId, markers });

      // The user deleting the board deletes its copy and its song too.
      await libraryStore.deleteBoard(boardId);
      const left = Object.keys(await storedRecords());
      expect(left.filter((key) => key.includes(boardId) || key.includes(songId))).toEqual([]);
    },
  );

  test.each([
    ['the single-record form', 'single'],
    ['the form naming its song', 'split'],
  ] as const)(
    "an earlier version's draft in %s opens as the first board; its song plays from memory and saves write the board alone",
    async (_, form) => {
      const draft = storedDraft();
      if (form === 'single') {
        await putRecords({ 'autosave-v1': draft });
      } else {
        const { audioBlob, ...rest } = draft;
        await putRecords({
          'autosave-v1': { ...rest, audioId: 'old-song' },
          'autosave-v1-audio-old-song': { audioBlob, fileName: 'night-drive.wav' },
        });
      }
      await mount(initialState('contrast', 'quick', false));
      expect(store.getState()).toMatchObject({
        markers: draft.markers,
        board: { title: 'night-drive', editedAt: draft.savedAt },
        loadedAudio: { fileName: 'night-drive.wav' },
        statusText: 'Restored your last storyboard draft for night-drive.wav.',
      });
      // The old record the song was read from is gone: the board plays a copy.
      const song = store.getState().loadedAudio!.sourceBlob;
      expect(song).not.toBe(draft.audioBlob);
      expect(song.type).toBe(draft.audioBlob.type);
      expect(new Uint8Array(await song.arrayBuffer())).toEqual(
        new Uint8Array(await draft.audioBlob.arrayBuffer()),
      );

      const puts = recordPuts();
      await change(typeKey('z'));
      await advance(900);
      const boardId = store.getState().board!.id;
      expect(puts()).toEqual([`board-v1-${boardId}`, `board-card-v1-${boardId}`, 'library-v1']);
    },
  );

  test('a reopened board is saved again without its song', async () => {
    await putBoards([storedBoard()]);
    const puts = recordPuts();
    await mount(initialState('contrast', 'quick', false));
    await advance(900);
    expect(saveBoard).toHaveBeenCalledTimes(1);
    expect(puts()).toEqual([BOARD_KEY, CARD_KEY, 'library-v1']);
  });

  test("a board whose song's record is missing is refused; it stays in the library, and the next start shows the list", async () => {
    await putBoards([storedBoard()]);
    await deleteRecord(`song-v1-${SONG_ID}`);
    const before = await storedRecords();
    const start = initialState('contrast', 'quick', false);
    await mount(start);
    expect(store.getState()).toEqual({ ...start, errorText: REFUSED });
    expect(installObjectUrl).not.toHaveBeenCalled();
    expect(await storedRecords()).toEqual({ ...before, 'library-v1': { openBoardId: null } });
  });

  test.each([
    [
      'a single record without a usable song',
      { 'autosave-v1': { ...storedDraft(), audioBlob: 7 } },
    ],
    [
      'a record naming a song whose record is gone',
      { 'autosave-v1': { ...storedDraft(), audioBlob: undefined, audioId: 'old-song' } },
    ],
  ])(
    "an earlier version's draft that is %s is left as it was, and the user is told once",
    async (_, records) => {
      await putRecords(records);
      const before = await storedRecords();
      const start = initialState('contrast', 'quick', false);
      await mount(start);
      expect(store.getState()).toEqual({ ...start, errorText: DRAFT_UNUSABLE });
      expect(await storedRecords()).toEqual(before);
      stopAutosave();
      await mount(start);
      expect(store.getState()).toBe(start);
    },
  );

  test('a new board after a reopened one stores its own song once; the reopened board and its song stay', async () => {
    await putBoards([storedBoard()]);
    await mount(initialState('contrast', 'quick', false));
    await change((s) => ({
      ...s,
      board: boardIdentity({ id: 'board-2', title: 'other' }),
      loadedAudio: { ...loadedSong(songBlob(256)), songId: 'song-2' },
      interactionScore: 40,
    }));
    await advance(900);
    await change(typeKey('q'));
    const puts = recordPuts();
    await change((s) => ({ ...s, theme: 'future' }));
    await advance(900);
    expect(puts()).toEqual(['board-v1-board-2', 'board-card-v1-board-2', 'library-v1']);
    const records = await storedRecords();
    expect(Object.keys(records).sort()).toEqual(
      [
        BOARD_KEY,
        'board-v1-board-2',
        CARD_KEY,
        'board-card-v1-board-2',
        'library-v1',
        `song-v1-${SONG_ID}`,
        'song-v1-song-2',
      ].sort(),
    );
    expect(records['song-v1-song-2']).toMatchObject({ audioBlob: { size: 256 } });
    expect(records['library-v1']).toEqual({ openBoardId: 'board-2' });
  });

  test('fine peaks that come after the song are saved once and restored with the board', async () => {
    const fine = { framesPerPeak: 256, sampleRate: 48_000, data: Int8Array.of(-40, 60) };
    await mountArmed();
    await advance(900);
    // The worker answers after the first save: the song's fine peaks are a change to store.
    const puts = recordPuts();
    await change((s) => ({ ...s, loadedAudio: { ...s.loadedAudio!, finePeaks: fine } }));
    await advance(900);
    await change(typeKey('d'));
    await advance(900);
    expect(puts()).toEqual([
      BOARD_KEY,
      CARD_KEY,
      'library-v1',
      `song-fine-peaks-v1-${SONG_ID}`,
      BOARD_KEY,
      CARD_KEY,
      'library-v1',
    ]);

    await step(stopAutosave);
    await mount(initialState('contrast', 'quick', false));
    expect(store.getState().loadedAudio?.finePeaks).toEqual(fine);
  });

  test('a board stored without fine peaks opens without them', async () => {
    await putBoards([storedBoard()]);
    await mount(initialState('contrast', 'quick', false));
    expect(store.getState().loadedAudio).toMatchObject({
      fileName: 'night-drive.wav',
      finePeaks: null,
    });
  });

  test('two notes sharing an id both come back, the later under a new id', async () => {
    const markers = [cue('x', 1, { note: 'first' }), cue('x', 2, { note: 'second' })];
    await putBoards([storedBoard({ draft: { markers, selectedMarkerId: null } })]);
    await mount(initialState('contrast', 'quick', false));
    const restored = store.getState().markers;
    expect(restored.map((m) => m.note)).toEqual(['first', 'second']);
    expect(new Set(restored.map((m) => m.id)).size).toBe(2);
    expect(store.getState().statusText).toBe(
      'Restored your last storyboard draft for night-drive.wav.',
    );
  });

  test('a database left at a higher version is rebuilt; the board comes back and the user is told once', async () => {
    const { record, song } = storedBoard();
    await new Promise<void>((resolve) => {
      const request = indexedDB.open('shotmark-db', 4);
      request.onupgradeneeded = () => {
        const sessions = request.result.createObjectStore('sessions');
        sessions.put(record, BOARD_KEY);
        sessions.put(cardFor(record), CARD_KEY);
        sessions.put({ audioBlob: song, fileName: 'night-drive.wav' }, `song-v1-${SONG_ID}`);
        sessions.put({ openBoardId: BOARD_ID }, 'library-v1');
      };
      request.onsuccess = () => {
        request.result.close();
        resolve();
      };
    });
    await mount(initialState('contrast', 'quick', false));
    expect(store.getState()).toMatchObject({
      errorText: STORAGE_REPAIRED_KEPT,
      statusText: 'Restored your last storyboard draft for night-drive.wav.',
    });
    expect(store.getState().markers).toHaveLength(record.markers.length);
    await change((s) => ({ ...typeKey('z')(s), errorText: null }));
    await advance(900);
    // Saving works again, and the notice is not repeated.
    expect(store.getState()).toMatchObject({ errorText: null, savedAt: Date.now() });
  });

  test.each([
    [new DOMException('Database is locked.', 'UnknownError'), 'Database is locked.'],
    [new Error(''), 'Shotmark could not restore the saved storyboard draft.'],
  ])('a read failing with %j shows %j', async (error, banner) => {
    await putBoards([storedBoard()]);
    takeBoard.mockImplementationOnce(() => Promise.reject(error));
    await mount(initialState('contrast', 'quick', false));
    expect(store.getState().errorText).toBe(banner);
  });

  describe('a read started while the first view is built', () => {
    test('is the one the restore takes, with no second read', async () => {
      await putBoards([storedBoard()]);
      readStoredDraftEarly();
      await settleDatabase();
      await mount(initialState('contrast', 'quick', false));
      expect(takeBoard).toHaveBeenCalledTimes(1);
      expect(store.getState().markers).toEqual(storedDraft().markers);
    });

    test('that failed shows its failure once the restore begins', async () => {
      await putBoards([storedBoard()]);
      takeBoard.mockImplementationOnce(() =>
        Promise.reject(new DOMException('Database is locked.', 'UnknownError')),
      );
      readStoredDraftEarly();
      await settleDatabase();
      await mount(initialState('contrast', 'quick', false));
      expect(store.getState().errorText).toBe('Database is locked.');
    });
  });

  test('a restore completing after teardown changes nothing', async () => {
    await putBoards([storedBoard()]);
    const slow = deferred();
    const read = takeBoard.getMockImplementation()!;
    takeBoard.mockImplementationOnce(async (...args) => {
      await slow.promise;
      return read(...args);
    });
    store = createShellStore(initialState('contrast', 'quick', false));
    await step(startAutosave);
    await step(stopAutosave);
    const before = store.getState();
    await step(async () => slow.resolve());
    await settleDatabase();
    expect(store.getState()).toBe(before);
    expect(installObjectUrl).not.toHaveBeenCalled();
  });

  test('with nothing stored, nothing changes', async () => {
    const start = initialState('future', 'normal', false);
    await mount(start);
    expect(store.getState()).toBe(start);
  });
});

describe('preferences', () => {
  test('a stored theme that is no theme starts in contrast and is overwritten with contrast', async () => {
    localStorage.setItem('shotmark-theme', 'neon');
    await mount(initialState(readThemePreference(), 'quick', false));
    expect(store.getState().theme).toBe('contrast');
    expect(localStorage.getItem('shotmark-theme')).toBe('contrast');
    expect(localStorage.getItem('shotmark-click-mode')).toBe('quick');
  });

  test('every change of theme or mode is written', async () => {
    await mount(initialState('contrast', 'quick', false));
    await change((s) => ({ ...s, theme: 'future', clickMode: 'normal' }));
    expect(localStorage.getItem('shotmark-theme')).toBe('future');
    expect(localStorage.getItem('shotmark-click-mode')).toBe('normal');
  });
});

describe("the host's flush before the window goes", () => {
  async function flush(): Promise<string> {
    let answer: Promise<string> | undefined;
    await step(() => {
      answer = window.shotmarkHost?.('flushDraft');
    });
    await settleDatabase();
    if (!answer) throw new Error('the page offers no host entry point');
    return answer;
  }

  test('a change still waiting for its delay is written at once, and not again later', async () => {
    await mountArmed();
    await advance(900);
    await change(typeKey('d'));
    await advance(100);
    saveBoard.mockClear();

    expect(await flush()).toBe('saved');
    expect(saveBoard).toHaveBeenCalledTimes(1);
    const stored = await storedBoardRecord();
    expect(stored.markers[0]!.note).toBe('abcd');
    expect(store.getState()).toMatchObject({ isAutosaving: false, savedAt: Date.now() });

    await advance(2000);
    expect(saveBoard).toHaveBeenCalledTimes(1);
  });

  test('nothing waiting, or auto-save not armed, answers idle without writing', async () => {
    await mount(stateWithBoard());
    await change(plantCue);
    expect(await flush()).toBe('idle');
    await change(typeKey('a'));
    await change(typeKey('b'));
    await change(typeKey('c'));
    await advance(900);
    saveBoard.mockClear();
    expect(await flush()).toBe('idle');
    expect(saveBoard).not.toHaveBeenCalled();
  });

  test('a write in flight is waited for; a failed one is tried again', async () => {
    await mountArmed();
    const gate = deferred();
    saveBoard.mockImplementationOnce(async () => {
      await gate.promise;
      throw new Error('disk full');
    });
    await advance(900);
    expect(saveBoard).toHaveBeenCalledTimes(1);

    let answer: Promise<string> | undefined;
    await step(() => {
      answer = window.shotmarkHost?.('flushDraft');
    });
    gate.resolve();
    await settleDatabase();
    expect(await answer).toBe('failed');

    expect(await flush()).toBe('saved');
    expect(saveBoard).toHaveBeenCalledTimes(2);
    expect((await storedBoardRecord()).markers[0]!.note).toBe('abc');
  });

  describe('keys still on their way when the host asks', () => {
    /** A key as the page receives it: the keydown, then the text it types. */
    async function keyArrives(key: string): Promise<void> {
      await step(() => {
        window.dispatchEvent(new KeyboardEvent('keydown', { key }));
        store.update(typeKey(key));
      });
    }

    function ask(): { answer: Promise<string>; answered: () => boolean } {
      let done = false;
      const answer = window.shotmarkHost!('flushDraft');
      void answer.then(() => {
        done = true;
      });
      return { answer, answered: () => done };
    }

    test('are in the write: the answer waits until input has been quiet for 250 ms', async () => {
      await mountArmed();
      await advance(900);
      saveBoard.mockClear();
      await keyArrives('d');
      const { answer, answered } = ask();
      await advance(100);
      await keyArrives('e');
      await advance(249);
      expect(answered()).toBe(false);
      expect(saveBoard).not.toHaveBeenCalled();
      await advance(1);
      expect(await answer).toBe('saved');
      expect(saveBoard).toHaveBeenCalledTimes(1);
      expect((await storedBoardRecord()).markers[0]!.note).toBe('abcde');
    });

    test('a key held down does not hold the answer past 1 s', async () => {
      await mountArmed();
      await keyArrives('d');
      const { answer, answered } = ask();
      for (let held = 0; held < 9; held += 1) {
        await advance(100);
        await keyArrives('d');
      }
      expect(answered()).toBe(false);
      await advance(100);
      expect(await answer).toBe('saved');
    });

    test('input long past does not delay the answer', async () => {
      await mountArmed();
      await keyArrives('d');
      await advance(250);
      expect(await flush()).toBe('saved');
    });
  });

  test('unknown requests are answered, and the entry point goes with the page', async () => {
    await mountArmed();
    expect(await window.shotmarkHost?.('launchRockets')).toBe('unknown');
    await step(stopAutosave);
    expect(window.shotmarkHost).toBeUndefined();
  });
});
