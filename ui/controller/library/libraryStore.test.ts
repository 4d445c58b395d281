import { beforeAll, beforeEach, describe, expect, test } from 'vitest';
import {
  freshDatabase,
  keepBlobsInStructuredClone,
  putRecords,
  recordPuts,
  songBlob,
  storedRecords,
} from '../../testing/draftFixtures';
import { cardFor, failPuts, putBoards, storedBoard } from '../../testing/libraryFixtures';
import {
  deleteBoard,
  duplicateBoard,
  hasBoard,
  listBoards,
  pruneSongs,
  readOpenBoardId,
  renameBoard,
  saveBoard,
  takeBoard,
} from './libraryStore';

const fine = { framesPerPeak: 256, sampleRate: 48_000, data: Int8Array.of(1, 2, 3) };

/** A board of song `songId` titled and dated as given. */
function board(id: string, songId: string, editedAt = 1, song = songBlob()) {
  const fixture = storedBoard({ board: { id, title: id.toUpperCase(), editedAt }, songId });
  return { ...fixture, song };
}

const keys = async () => Object.keys(await storedRecords()).sort();

beforeAll(keepBlobsInStructuredClone);
beforeEach(freshDatabase);

describe('saving a board', () => {
  test('boards of the same audio share one song, written with the first of them; a save writes the board and its card', async () => {
    const puts = recordPuts();
    await saveBoard({ ...board('a', 's'), finePeaks: fine }, true);
    await saveBoard({ ...board('b', 's'), finePeaks: fine }, false);
    await saveBoard(board('a', 's', 2), true);
    expect(puts()).toEqual([
      'board-v1-a',
      'board-card-v1-a',
      'library-v1',
      'song-v1-s',
      'song-fine-peaks-v1-s',
      'board-v1-b',
      'board-card-v1-b',
      'board-v1-a',
      'board-card-v1-a',
      'library-v1',
    ]);
    const records = await storedRecords();
    expect(records['board-card-v1-a']).toEqual(cardFor(board('a', 's', 2).record));
    expect(records['library-v1']).toEqual({ openBoardId: 'a' });
    expect(await readOpenBoardId()).toBe('a');
  });

  test('a failed save leaves the stored board, its card and the library as they were', async () => {
    await saveBoard(board('a', 's'), true);
    const before = await storedRecords();
    const allow = failPuts('board-card-v1-');
    try {
      await expect(saveBoard(board('a', 's', 2), true)).rejects.toThrow();
      await expect(saveBoard(board('b', 't', 2, songBlob(99)), true)).rejects.toThrow();
    } finally {
      allow();
    }
    expect(await storedRecords()).toEqual(before);
  });
});

describe('the list', () => {
  test('gives every card, most recently edited first, and skips a record that is no card', async () => {
    await putBoards([board('old', 's', 10), board('new', 't', 30), board('mid', 's', 20)]);
    await putRecords({ 'board-card-v1-broken': { id: 'broken' } });
    expect((await listBoards()).map((card) => card.id)).toEqual(['new', 'mid', 'old']);
  });
});

describe('renaming and duplicating', () => {
  test('a rename changes the title in the board and its card, and counts as an edit', async () => {
    await putBoards([board('a', 's', 1)]);
    expect(await renameBoard('a', 'Night drive', 50)).toBe(true);
    const records = await storedRecords();
    expect(records['board-v1-a']).toMatchObject({ board: { title: 'Night drive', editedAt: 50 } });
    expect(records['board-card-v1-a']).toMatchObject({ title: 'Night drive', editedAt: 50 });
    expect(await renameBoard('missing', 'x', 50)).toBe(false);
    expect(await keys()).not.toContain('board-v1-missing');
  });

  test('a copy has its own id, title and dates, the same notes, and shares the song', async () => {
    const original = board('a', 's', 1);
    await putBoards([original]);
    expect(await duplicateBoard('a', { id: 'a2', title: 'A copy', now: 70 })).toBe(true);
    const records = await storedRecords();
    expect(records['board-v1-a2']).toEqual({
      ...original.record,
      board: { id: 'a2', title: 'A copy', createdAt: 70, editedAt: 70 },
    });
    expect(records['board-card-v1-a2']).toMatchObject({ id: 'a2', songId: 's', noteCount: 2 });
    expect(records['board-v1-a']).toEqual(original.record);
    expect((await keys()).filter((key) => key.startsWith('song-v1-'))).toEqual(['song-v1-s']);
    expect(await duplicateBoard('missing', { id: 'x', title: 'x', now: 70 })).toBe(false);
  });
});

describe('deleting', () => {
  test('a song stays while another board names it and goes, with its fine peaks, with the last one', async () => {
    await putBoards(
      [{ ...board('a', 's'), finePeaks: fine }, board('b', 's'), board('c', 't')],
      'b',
    );
    await deleteBoard('a');
    expect(await keys()).toEqual([
      'board-card-v1-b',
      'board-card-v1-c',
      'board-v1-b',
      'board-v1-c',
      'library-v1',
      'song-fine-peaks-v1-s',
      'song-v1-s',
      'song-v1-t',
    ]);
    // The board opened at start goes with it: the next start shows the list.
    await deleteBoard('b');
    expect(await keys()).toEqual(['board-card-v1-c', 'board-v1-c', 'library-v1', 'song-v1-t']);
    expect(await readOpenBoardId()).toBeNull();
  });

  test("the board's own copies kept aside go with it, another board's copy keeps its song; the board opened at start stays named", async () => {
    const kept = board('c', 't');
    await putBoards([kept, board('d', 'u'), board('e', 'v')], 'd');
    await putRecords({
      'board-backup-v1-c-5': kept.record,
      'board-backup-v1-e-6': board('e', 't').record,
    });
    await deleteBoard('c');
    expect(await keys()).toEqual([
      'board-backup-v1-e-6',
      'board-card-v1-d',
      'board-card-v1-e',
      'board-v1-d',
      'board-v1-e',
      'library-v1',
      'song-v1-t',
      'song-v1-u',
      'song-v1-v',
    ]);
    expect(await readOpenBoardId()).toBe('d');
    expect(await hasBoard('c')).toBe(false);
    expect(await hasBoard('d')).toBe(true);
  });

  test('pruning removes every song (and its fine peaks) that no board and no copy kept aside names', async () => {
    // Boards b and c were replaced from board files holding song w; a copy of c was kept aside.
    await putBoards([board('a', 's'), { ...board('b', 't'), finePeaks: fine }, board('c', 'v')]);
    await putBoards([board('b', 'w'), board('c', 'w')]);
    await putRecords({ 'board-backup-v1-c-5': board('c', 'v').record });
    await pruneSongs();
    expect((await keys()).filter((key) => key.startsWith('song'))).toEqual([
      'song-v1-s',
      'song-v1-v',
      'song-v1-w',
    ]);
  });
});

describe('opening', () => {
  test('reads the board with its song and fine peaks joined back in, keeps a copy aside on demand and names it open', async () => {
    const fixture = { ...board('a', 's'), finePeaks: fine };
    await putBoards([fixture, board('b', 't')], 'b');
    const joined: unknown[] = [];
    const result = await takeBoard(
      'a',
      (record) => {
        joined.push(record);
        return { result: 'taken', aside: 'copy' };
      },
      99,
      true,
    );
    expect(result).toBe('taken');
    expect(joined).toEqual([
      {
        ...fixture.record,
        audioBlob: fixture.song,
        project: { ...fixture.record.project, finePeaks: fine },
      },
    ]);
    const records = await storedRecords();
    expect(records['board-backup-v1-a-99']).toEqual(fixture.record);
    expect(records['library-v1']).toEqual({ openBoardId: 'a' });
    expect(await takeBoard('missing', () => ({ result: 1, aside: 'none' }), 99, true)).toBeNull();
    expect(await readOpenBoardId()).toBe('a');
  });
});
