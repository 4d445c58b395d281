import { describe, expect, test } from 'vitest';
import {
  CARD_OVERVIEW_BARS,
  boardBackupKey,
  boardCardKey,
  boardKey,
  cardOf,
  cleanTitle,
  copyTitle,
  overviewOf,
  songFinePeaksKey,
  songKey,
  sortCards,
  titleFromFileName,
  librarySongBytes,
  unusedSongs,
  type BoardCard,
} from './libraryRecords';
import { storedBoard } from '../testing/libraryFixtures';

function card(id: string, title: string, editedAt: number, songId = 's'): BoardCard {
  return {
    id,
    title,
    songId,
    fileName: `${title}.wav`,
    songSize: 1,
    duration: 1,
    noteCount: 0,
    editedAt,
    overview: [],
  };
}

describe('library keys', () => {
  test('every kind of record has its own prefix in the one store, none a prefix of another', () => {
    const keys = [
      boardKey('x'),
      boardCardKey('x'),
      songKey('x'),
      songFinePeaksKey('x'),
      boardBackupKey('x', 5),
    ];
    expect(keys).toEqual([
      'board-v1-x',
      'board-card-v1-x',
      'song-v1-x',
      'song-fine-peaks-v1-x',
      'board-backup-v1-x-5',
    ]);
    // The store lists each kind by its prefix: no kind may be found under another's.
    const prefixes = keys.map((key) => key.slice(0, key.indexOf('x')));
    for (const prefix of prefixes) {
      expect(keys.filter((key) => key.startsWith(prefix))).toHaveLength(1);
    }
    // Nor under the keys of the draft earlier versions stored.
    expect(keys.some((key) => key.startsWith('autosave-v1'))).toBe(false);
  });
});

describe('a board card', () => {
  test('holds what the list shows, without the notes themselves', () => {
    const { record } = storedBoard({ board: { id: 'b1', title: 'Night drive', editedAt: 9 } });
    expect(cardOf(record)).toEqual({
      id: 'b1',
      title: 'Night drive',
      songId: 'song-1',
      fileName: 'night-drive.wav',
      songSize: 64,
      duration: 30,
      noteCount: 2,
      editedAt: 9,
      overview: [0.05, 0.5, 1],
    });
  });

  test.each([
    ['a short envelope is kept as it is', [0.1, 0.5], 4, [0.1, 0.5]],
    [
      'each bar is the loudest peak of its share',
      [0.1, 0.9, 0.2, 0.3, 0.7, 0.4],
      3,
      [0.9, 0.3, 0.7],
    ],
    ['shares of uneven size cover every peak', [0.1, 0.2, 0.9, 0.3, 0.4], 2, [0.2, 0.9]],
    ['a peak that is not a number draws full height', [NaN, 0.2, 0.1, 0.3], 2, [1, 0.3]],
    ['a short envelope with a peak that is not a number', [0.2, Infinity], 4, [0.2, 1]],
  ])('its waveform: %s', (_, peaks, bars, overview) => {
    expect(overviewOf(peaks, bars)).toEqual(overview);
  });

  test('a long envelope is reduced to the card bars, the loudest peak kept', () => {
    const peaks = Array.from({ length: 10_000 }, (_, i) => (i === 5_000 ? 1 : 0.25));
    const overview = overviewOf(peaks);
    expect(overview).toHaveLength(CARD_OVERVIEW_BARS);
    expect(Math.max(...overview)).toBe(1);
    expect(overview.filter((bar) => bar === 1)).toHaveLength(1);
  });
});

describe('the list order', () => {
  test('most recently edited first; equal times by title, then by id', () => {
    const cards = [
      card('c', 'Beta', 10),
      card('a', 'Alpha', 5),
      card('e', 'Alpha', 10),
      card('d', 'Alpha', 10),
      card('b', 'Gamma', 20),
    ];
    expect(sortCards(cards).map((c) => c.id)).toEqual(['b', 'd', 'e', 'c', 'a']);
    expect(cards.map((c) => c.id)).toEqual(['c', 'a', 'e', 'd', 'b']);
  });
});

describe('titles', () => {
  test.each([
    ['Night Drive.wav', 'Night Drive'],
    ['take.2.final.mp3', 'take.2.final'],
    ['no-extension', 'no-extension'],
    ['.wav', 'Untitled board'],
    ['  spaced  .flac', 'spaced'],
    ['', 'Untitled board'],
  ])('the first title of a board of %j is %j', (fileName, title) => {
    expect(titleFromFileName(fileName)).toBe(title);
  });

  test.each([
    ['  Night   drive\t', 'Night drive'],
    ['line\nbreak', 'line break'],
    ['   ', null],
    ['', null],
    ['x'.repeat(250), 'x'.repeat(200)],
  ])('a typed title %j is kept as %j', (typed, title) => {
    expect(cleanTitle(typed)).toBe(title);
  });

  test.each([
    ['Song', [], 'Song copy'],
    ['Song', ['Song', 'Song copy'], 'Song copy 2'],
    ['Song', ['Song copy', 'Song copy 2', 'Song copy 4'], 'Song copy 3'],
    ['Song copy', ['Song copy'], 'Song copy copy'],
  ])('a copy of %j among %j is titled %j', (title, taken, copy) => {
    expect(copyTitle(title, taken)).toBe(copy);
  });
});

describe('songs no board names', () => {
  test('are those no card names; a song two boards share stays while one of them is left', () => {
    const cards = [card('a', 'A', 1, 'shared'), card('b', 'B', 1, 'shared')];
    expect(unusedSongs(['shared', 'gone'], cards)).toEqual(['gone']);
    expect(unusedSongs(['shared'], cards.slice(1))).toEqual([]);
    expect(unusedSongs(['shared'], [])).toEqual(['shared']);
  });
});

describe('the disk the songs take', () => {
  test('counts each song once, however many boards share it', () => {
    const cards = [
      { ...card('a', 'A', 1, 'shared'), songSize: 1000 },
      { ...card('b', 'B', 1, 'shared'), songSize: 1000 },
      { ...card('c', 'C', 1, 'own'), songSize: 500 },
    ];
    expect(librarySongBytes(cards)).toBe(1500);
    expect(librarySongBytes([])).toBe(0);
  });
});
