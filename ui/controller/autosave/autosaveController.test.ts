import { afterEach, beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import { initialState, type AppState } from '../state';
import { createShellStore, type SubscribableStore } from '../store';
import type { Marker } from '../../model/types';
import * as draftStore from './draftStore';
import type { DraftSnapshot } from './draftSnapshot';
import {
  deleteRecord,
  freshDatabase,
  keepBlobsInStructuredClone,
  loadedSong,
  putRecords,
  recordPuts,
  songBlob,
  stateWithSong,
  storedDraft,
  storedRecords,
} from '../../testing/draftFixtures';
import { cue } from '../../testing/fixtures';
import { readThemePreference } from './preferences';
import { AutosaveController } from './autosaveController';
import { readStoredDraftEarly } from './storedDraftRead';

vi.mock('./draftStore', async (importOriginal) => {
  const actual = await importOriginal<typeof import('./draftStore')>();
  return {
    ...actual,
    saveDraft: vi.fn(actual.saveDraft),
    takeStoredDraft: vi.fn(actual.takeStoredDraft),
  };
});

const saveDraft = vi.mocked(draftStore.saveDraft);
const takeStoredDraft = vi.mocked(draftStore.takeStoredDraft);

const ARMED = 'Auto-save is now armed. Shotmark will keep restoring this storyboard draft.';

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
  // The restore at start reads the (usually empty) store.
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

/** A song with one cue and enough work to be armed at once. */
async function mountArmed(): Promise<void> {
  await mount(stateWithSong());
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
  saveDraft.mockClear();
  takeStoredDraft.mockClear();
  installObjectUrl = vi.fn<(blob: Blob) => string>(() => 'blob:restored');
});

afterEach(async () => {
  await step(stopAutosave);
  vi.useRealTimers();
});

describe('arming', () => {
  test('one cue planted and three characters typed one at a time arm auto-save at 16', async () => {
    await mount(stateWithSong());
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
  test('the first write comes 900 ms after arming and stores the whole storyboard', async () => {
    await mountArmed();
    await advance(899);
    expect(saveDraft).not.toHaveBeenCalled();
    const writeBegan = Date.now() + 1;
    await advance(1);
    expect(saveDraft).toHaveBeenCalledTimes(1);
    const stored = (await draftStore.loadDraft()) as DraftSnapshot;
    const state = store.getState();
    expect(stored).toEqual({
      autosaveArmed: true,
      audioBlob: state.loadedAudio!.sourceBlob,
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
    });
    expect(state).toMatchObject({ isAutosaving: false, savedAt: writeBegan });
  });

  test('continuous typing writes once, 900 ms after the last key', async () => {
    await mountArmed();
    for (const key of 'defgh') {
      await advance(500);
      await change(typeKey(key));
    }
    await advance(899);
    expect(saveDraft).not.toHaveBeenCalled();
    await advance(1);
    expect(saveDraft).toHaveBeenCalledTimes(1);
    expect(saveDraft.mock.calls[0]![0].markers[0]!.note).toBe('abcdefgh');
  });

  test('playing, pausing, seeking, editing, status and errors never start or cancel a write', async () => {
    await mountArmed();
    await advance(900);
    saveDraft.mockClear();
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
    expect(saveDraft).not.toHaveBeenCalled();

    // A pending write is not pushed back by playhead movement either.
    await change((s) => ({ ...s, theme: 'dark' }));
    await advance(500);
    await change((s) => ({ ...s, currentTime: 7, isPlaying: true }));
    await advance(400);
    expect(saveDraft).toHaveBeenCalledTimes(1);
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
      saveDraft.mockClear();
      await change(trigger);
      await advance(900);
      expect(saveDraft).toHaveBeenCalledTimes(1);
    }
  });

  test('a completion that arrives after a newer change leaves isAutosaving on until a later write completes', async () => {
    await mountArmed();
    const slow = deferred();
    saveDraft.mockImplementationOnce(() => slow.promise);
    await advance(900);
    expect(store.getState().isAutosaving).toBe(true);
    await change(typeKey('d'));
    await step(async () => slow.resolve());
    expect(store.getState()).toMatchObject({ isAutosaving: true, savedAt: null });

    await advance(900);
    expect(store.getState()).toMatchObject({ isAutosaving: false, savedAt: Date.now() });
  });

  test('a failed write shows the banner, clears isAutosaving and keeps the stored draft', async () => {
    await mountArmed();
    await advance(900);
    const before = await draftStore.loadDraft();
    // A value the database cannot store makes the real write fail.
    await change((s) => ({
      ...s,
      markers: s.markers.map((m) => ({ ...m, note: 'changed', unstorable: () => 1 })),
    }));
    await advance(900);
    expect(store.getState().errorText).toMatch(/.+/);
    expect(store.getState().isAutosaving).toBe(false);
    expect(await draftStore.loadDraft()).toEqual(before);
  });

  test.each([
    [new Error(''), 'Shotmark could not auto-save this storyboard draft.'],
    [undefined, 'Shotmark could not auto-save this storyboard draft.'],
    [
      new DOMException('The quota has been exceeded.', 'QuotaExceededError'),
      'The quota has been exceeded.',
    ],
  ])('a write failing with %j shows %j', async (error, banner) => {
    await mountArmed();
    saveDraft.mockImplementationOnce(() => Promise.reject(error));
    await advance(900);
    expect(store.getState()).toMatchObject({
      errorText: banner,
      isAutosaving: false,
      savedAt: null,
    });
  });

  test('nuking while armed writes an empty cue list and keeps the song', async () => {
    await mountArmed();
    await advance(900);
    await change((s) => ({ ...s, markers: [], selectedMarkerId: null, editingMarkerId: null }));
    await advance(900);
    const stored = (await draftStore.loadDraft()) as DraftSnapshot;
    expect(stored.markers).toEqual([]);
    expect(stored.project.fileName).toBe('night-drive.wav');
  });

  test('loading another song cancels the pending write', async () => {
    await mountArmed();
    await change((s) => ({ ...stateWithSong(), theme: s.theme }));
    await advance(2000);
    expect(saveDraft).not.toHaveBeenCalled();
  });

  test('a write in flight at teardown changes nothing when it completes', async () => {
    await mountArmed();
    const slow = deferred();
    saveDraft.mockImplementationOnce(() => slow.promise);
    await advance(900);
    await step(stopAutosave);
    const before = store.getState();
    await step(async () => slow.resolve());
    expect(store.getState()).toBe(before);
  });
});

describe('restoring at start', () => {
  test('applies the stored storyboard as one update and reopens a selected draft', async () => {
    const draft = storedDraft();
    await draftStore.saveDraft(draft, 'song-1');
    const updates = vi.fn();
    store = createShellStore({
      ...initialState('contrast', 'quick', false),
      currentTime: 12,
      isPlaying: true,
      errorText: 'earlier problem',
    });
    store.subscribe(updates);
    await step(startAutosave);
    await settleDatabase();

    expect(installObjectUrl).toHaveBeenCalledExactlyOnceWith(draft.audioBlob);
    expect(updates).toHaveBeenCalledTimes(1);
    expect(store.getState()).toMatchObject({
      theme: 'dark',
      clickMode: 'normal',
      loadedAudio: {
        duration: 30,
        fileName: 'night-drive.wav',
        fileSize: 64,
        peaks: draft.project.peaks,
        objectUrl: 'blob:restored',
        sourceBlob: draft.audioBlob,
      },
      markers: draft.markers,
      selectedMarkerId: 'b',
      editingMarkerId: 'b',
      interactionScore: 20,
      autosaveArmed: true,
      savedAt: draft.savedAt,
      currentTime: 0,
      isPlaying: false,
      errorText: 'earlier problem',
      statusText: 'Restored your last storyboard draft for night-drive.wav.',
    });
    // The restored theme and mode become the preferences.
    expect(localStorage.getItem('shotmark-theme')).toBe('dark');
    expect(localStorage.getItem('shotmark-click-mode')).toBe('normal');

    // An armed draft is written again 900 ms later with a new time.
    await advance(900);
    expect(((await draftStore.loadDraft()) as DraftSnapshot).savedAt).toBe(Date.now());
  });

  test('a selected confirmed cue comes back selected with no editor open', async () => {
    await draftStore.saveDraft(storedDraft({ selectedMarkerId: 'a' }), 'song-1');
    await mount(initialState('contrast', 'quick', false));
    expect(store.getState()).toMatchObject({ selectedMarkerId: 'a', editingMarkerId: null });
  });

  test('a record without a mode takes the click-mode preference', async () => {
    localStorage.setItem('shotmark-click-mode', 'normal');
    await draftStore.saveDraft(
      {
        ...storedDraft({ clickMode: 'quick' }),
        clickMode: undefined as never,
      },
      'song-1',
    );
    await mount(initialState('contrast', 'normal', false));
    expect(store.getState().clickMode).toBe('normal');
  });

  const REFUSED =
    'Shotmark could not restore the saved storyboard draft. A copy of it is kept aside in local storage.';

  test.each([
    ['the single-record form', false],
    ['a draft naming its song', true],
  ])(
    'damaged notes in %s are left out and counted; the original is kept aside from later saves and song changes',
    async (_, split) => {
      const markers = Array.from({ length: 12 }, (_, i) => cue(`cue-${i}`, i + 1));
      markers[5] = { ...markers[5]!, time: NaN };
      const damaged = { ...storedDraft(), markers };
      if (split) await draftStore.saveDraft(damaged, 'song-1');
      else await putRecords({ 'autosave-v1': damaged });
      await mount(initialState('contrast', 'quick', false));
      saveDraft.mockClear();
      expect(store.getState().statusText).toBe(
        'Restored 11 of 12 notes; 1 damaged note was left out.',
      );
      expect(store.getState().markers.map((m) => m.id)).not.toContain('cue-5');
      expect(store.getState().markers).toHaveLength(11);

      await advance(900); // the restored (armed) draft is written again
      expect(saveDraft).toHaveBeenCalledTimes(1);
      const backup = `autosave-v1-backup-${Date.now() - 900}`;
      expect((await storedRecords())['autosave-v1']).toMatchObject({ markers: { length: 11 } });

      // Loading another song deletes the draft and its song; the copy kept aside keeps its song.
      await draftStore.clearDraft();
      await draftStore.saveDraft(storedDraft({ audioBlob: songBlob(32) }), 'song-2');
      const records = await storedRecords();
      const { audioBlob, ...board } = damaged;
      if (split) {
        expect(records[backup]).toEqual({ ...board, audioId: 'song-1' });
        expect(records['autosave-v1-audio-song-1']).toMatchObject({ audioBlob });
      } else {
        expect(records[backup]).toEqual(damaged);
      }
    },
  );

  test("a draft in today's single-record form restores with its song held in memory, and its next save moves the song into a record of its own", async () => {
    const draft = storedDraft();
    await putRecords({ 'autosave-v1': draft });
    await mount(initialState('contrast', 'quick', false));
    expect(store.getState()).toMatchObject({
      markers: draft.markers,
      loadedAudio: { fileName: 'night-drive.wav' },
      statusText: 'Restored your last storyboard draft for night-drive.wav.',
    });
    // The next save rewrites the record the song was read from, which in WebKit takes the
    // stored song with it: the board plays a copy.
    const song = store.getState().loadedAudio!.sourceBlob;
    expect(song).not.toBe(draft.audioBlob);
    expect(song.type).toBe(draft.audioBlob.type);
    expect(new Uint8Array(await song.arrayBuffer())).toEqual(
      new Uint8Array(await draft.audioBlob.arrayBuffer()),
    );

    await advance(900);
    const records = await storedRecords();
    const songKeys = Object.keys(records).filter((key) => key.startsWith('autosave-v1-audio-'));
    expect(songKeys).toHaveLength(1);
    expect(records[songKeys[0]!]).toEqual({ audioBlob: song, fileName: 'night-drive.wav' });
    expect(records['autosave-v1']).not.toHaveProperty('audioBlob');
    expect(records['autosave-v1']).toMatchObject({
      audioId: songKeys[0]!.slice('autosave-v1-audio-'.length),
    });

    // From then on a save writes the draft alone.
    const puts = recordPuts();
    await change(typeKey('z'));
    await advance(900);
    expect(puts()).toEqual(['autosave-v1']);
  });

  test('a restored draft that names its song is saved again without the song', async () => {
    await draftStore.saveDraft(storedDraft(), 'song-1');
    saveDraft.mockClear();
    const puts = recordPuts();
    await mount(initialState('contrast', 'quick', false));
    await advance(900);
    expect(saveDraft).toHaveBeenCalledTimes(1);
    expect(puts()).toEqual(['autosave-v1']);
    expect(Object.keys(await storedRecords()).sort()).toEqual([
      'autosave-v1',
      'autosave-v1-audio-song-1',
    ]);
  });

  test("a draft whose song's record is missing is refused and kept aside; nothing is deleted", async () => {
    await draftStore.saveDraft(storedDraft(), 'song-1');
    const stored = (await storedRecords())['autosave-v1'];
    await deleteRecord('autosave-v1-audio-song-1');
    const start = initialState('contrast', 'quick', false);
    await mount(start);
    expect(store.getState()).toEqual({ ...start, errorText: REFUSED });
    expect(installObjectUrl).not.toHaveBeenCalled();
    expect(await storedRecords()).toEqual({ [`autosave-v1-backup-${Date.now()}`]: stored });
  });

  test('a song loaded after a restore is stored once under its own id, and the restored song goes', async () => {
    await draftStore.saveDraft(storedDraft(), 'song-1');
    await mount(initialState('contrast', 'quick', false));
    await change((s) => ({
      ...s,
      loadedAudio: loadedSong(songBlob(256)),
      interactionScore: 40,
    }));
    await advance(900);
    await change(typeKey('q'));
    const puts = recordPuts();
    await change((s) => ({ ...s, theme: 'future' }));
    await advance(900);
    expect(puts()).toEqual(['autosave-v1']);
    const records = await storedRecords();
    const songKeys = Object.keys(records).filter((key) => key.startsWith('autosave-v1-audio-'));
    expect(songKeys).toHaveLength(1);
    expect(songKeys[0]).not.toBe('autosave-v1-audio-song-1');
    expect(((await draftStore.loadDraft()) as DraftSnapshot).audioBlob.size).toBe(256);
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
    const song = (key: string) => key.replace(/-fine-peaks-.+$/, '-fine-peaks-{song}');
    expect(puts().map(song)).toEqual([
      'autosave-v1',
      'autosave-v1-fine-peaks-{song}',
      'autosave-v1',
    ]);

    await step(stopAutosave);
    await mount(initialState('contrast', 'quick', false));
    expect(store.getState().loadedAudio?.finePeaks).toEqual(fine);
  });

  test('a draft stored without fine peaks restores without them', async () => {
    await draftStore.saveDraft(storedDraft(), 'song-1');
    await mount(initialState('contrast', 'quick', false));
    expect(store.getState().loadedAudio).toMatchObject({
      fileName: 'night-drive.wav',
      finePeaks: null,
    });
  });

  test('two notes sharing an id both come back, the later under a new id', async () => {
    await draftStore.saveDraft(
      {
        ...storedDraft(),
        markers: [cue('x', 1, { note: 'first' }), cue('x', 2, { note: 'second' })],
      },
      'song-1',
    );
    await mount(initialState('contrast', 'quick', false));
    const restored = store.getState().markers;
    expect(restored.map((m) => m.note)).toEqual(['first', 'second']);
    expect(new Set(restored.map((m) => m.id)).size).toBe(2);
    expect(store.getState().statusText).toBe(
      'Restored your last storyboard draft for night-drive.wav.',
    );
  });

  test('a record without a usable song is moved aside, so loading a song cannot delete it', async () => {
    const unusable = { ...storedDraft(), audioBlob: undefined } as unknown as DraftSnapshot;
    await putRecords({ 'autosave-v1': unusable });
    const start = initialState('contrast', 'quick', false);
    await mount(start);
    expect(store.getState()).toEqual({ ...start, errorText: REFUSED });
    expect(installObjectUrl).not.toHaveBeenCalled();
    await draftStore.clearDraft(); // what loading a new song does
    await draftStore.saveDraft(storedDraft(), 'song-1'); // and its first save
    const records = await storedRecords();
    expect(records[`autosave-v1-backup-${Date.now()}`]).toEqual(unusable);
  });

  test('a database left at a higher version is rebuilt; the draft comes back and the user is told once', async () => {
    await new Promise<void>((resolve) => {
      const request = indexedDB.open('shotmark-db', 4);
      request.onupgradeneeded = () =>
        request.result.createObjectStore('sessions').put(storedDraft(), 'autosave-v1');
      request.onsuccess = () => {
        request.result.close();
        resolve();
      };
    });
    await mount(initialState('contrast', 'quick', false));
    expect(store.getState()).toMatchObject({
      errorText: draftStore.STORAGE_REPAIRED_KEPT,
      statusText: 'Restored your last storyboard draft for night-drive.wav.',
    });
    expect(store.getState().markers).toHaveLength(storedDraft().markers.length);
    await change((s) => ({ ...typeKey('z')(s), errorText: null }));
    await advance(900);
    // Saving works again, and the notice is not repeated.
    expect(store.getState()).toMatchObject({ errorText: null, savedAt: Date.now() });
  });

  test.each([
    [new DOMException('Database is locked.', 'UnknownError'), 'Database is locked.'],
    [new Error(''), 'Shotmark could not restore the saved storyboard draft.'],
  ])('a read failing with %j shows %j', async (error, banner) => {
    takeStoredDraft.mockImplementationOnce(() => Promise.reject(error));
    await mount(initialState('contrast', 'quick', false));
    expect(store.getState().errorText).toBe(banner);
  });

  describe('a read started while the first view is built', () => {
    test('is the one the restore takes, with no second read', async () => {
      await draftStore.saveDraft(storedDraft(), 'song-1');
      takeStoredDraft.mockClear();
      readStoredDraftEarly();
      await settleDatabase();
      await mount(initialState('contrast', 'quick', false));
      expect(takeStoredDraft).toHaveBeenCalledTimes(1);
      expect(store.getState().markers).toEqual(storedDraft().markers);
    });

    test('that failed shows its failure once the restore begins', async () => {
      takeStoredDraft.mockImplementationOnce(() =>
        Promise.reject(new DOMException('Database is locked.', 'UnknownError')),
      );
      readStoredDraftEarly();
      await settleDatabase();
      await mount(initialState('contrast', 'quick', false));
      expect(store.getState().errorText).toBe('Database is locked.');
    });
  });

  test('a restore completing after teardown changes nothing', async () => {
    await draftStore.saveDraft(storedDraft(), 'song-1');
    const slow = deferred();
    takeStoredDraft.mockImplementationOnce(async (inspect) => {
      await slow.promise;
      return inspect(storedDraft()).result;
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
    saveDraft.mockClear();

    expect(await flush()).toBe('saved');
    expect(saveDraft).toHaveBeenCalledTimes(1);
    const stored = (await draftStore.loadDraft()) as DraftSnapshot;
    expect(stored.markers[0]!.note).toBe('abcd');
    expect(store.getState()).toMatchObject({ isAutosaving: false, savedAt: Date.now() });

    await advance(2000);
    expect(saveDraft).toHaveBeenCalledTimes(1);
  });

  test('nothing waiting, or auto-save not armed, answers idle without writing', async () => {
    await mount(stateWithSong());
    await change(plantCue);
    expect(await flush()).toBe('idle');
    await change(typeKey('a'));
    await change(typeKey('b'));
    await change(typeKey('c'));
    await advance(900);
    saveDraft.mockClear();
    expect(await flush()).toBe('idle');
    expect(saveDraft).not.toHaveBeenCalled();
  });

  test('a write in flight is waited for; a failed one is tried again', async () => {
    await mountArmed();
    const gate = deferred();
    saveDraft.mockImplementationOnce(async () => {
      await gate.promise;
      throw new Error('disk full');
    });
    await advance(900);
    expect(saveDraft).toHaveBeenCalledTimes(1);

    let answer: Promise<string> | undefined;
    await step(() => {
      answer = window.shotmarkHost?.('flushDraft');
    });
    gate.resolve();
    await settleDatabase();
    expect(await answer).toBe('failed');

    expect(await flush()).toBe('saved');
    expect(saveDraft).toHaveBeenCalledTimes(2);
    expect(((await draftStore.loadDraft()) as DraftSnapshot).markers[0]!.note).toBe('abc');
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
      saveDraft.mockClear();
      await keyArrives('d');
      const { answer, answered } = ask();
      await advance(100);
      await keyArrives('e');
      await advance(249);
      expect(answered()).toBe(false);
      expect(saveDraft).not.toHaveBeenCalled();
      await advance(1);
      expect(await answer).toBe('saved');
      expect(saveDraft).toHaveBeenCalledTimes(1);
      expect(((await draftStore.loadDraft()) as DraftSnapshot).markers[0]!.note).toBe('abcde');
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
