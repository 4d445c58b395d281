import { describe, expect, test } from 'vitest';
import { WELCOME_STATUS } from '../../model/types';
import { cue, stateWith } from '../../testing/fixtures';
import { boardIdentity } from '../../testing/libraryFixtures';
import { EMPTY_LIBRARY } from '../state';
import {
  BOARDS_STATUS,
  closeBoard,
  closeConflictDialog,
  closeDeleteDialog,
  formatBytes,
  noteStorageUnavailable,
  showCards,
} from './boards';

describe('closing a board', () => {
  const open = () =>
    stateWith({
      board: boardIdentity(),
      markers: [cue('a', 3)],
      selectedMarkerId: 'a',
      editingMarkerId: 'a',
      currentTime: 12,
      isPlaying: true,
      interactionScore: 40,
      autosaveArmed: true,
      isAutosaving: true,
      isNukeConfirmOpen: true,
      savedAt: 5,
      errorText: 'kept',
      theme: 'dark',
    });

  test('leaves nothing of it behind; the status points at the boards listed', () => {
    const state = showCards(open(), [cardStub()], 10);
    expect(closeBoard(state)).toEqual({
      ...state,
      loadedAudio: null,
      board: null,
      markers: [],
      selectedMarkerId: null,
      editingMarkerId: null,
      editingPlace: 'card',
      view: null,
      viewFollowsPlayhead: true,
      currentTime: 0,
      isPlaying: false,
      isLoadingAudio: false,
      interactionScore: 0,
      autosaveArmed: false,
      isAutosaving: false,
      isNukeConfirmOpen: false,
      savedAt: null,
      statusText: BOARDS_STATUS,
    });
  });

  test('with no board listed the start panel welcomes as at the first start', () => {
    expect(closeBoard(open()).statusText).toBe(WELCOME_STATUS);
  });
});

function cardStub() {
  return {
    id: 'b1',
    title: 'Night drive',
    songId: 's1',
    fileName: 'night-drive.wav',
    songSize: 64,
    duration: 30,
    noteCount: 1,
    editedAt: 1,
    overview: [],
  };
}

describe('the library view', () => {
  test('closing a dialog that is not open changes nothing', () => {
    const state = stateWith();
    expect(closeDeleteDialog(state)).toBe(state);
    expect(closeConflictDialog(state)).toBe(state);
    expect(state.library).toBe(EMPTY_LIBRARY);
  });

  test('a read-only data folder is said now and kept for every later save failure', () => {
    const state = noteStorageUnavailable(stateWith(), 'read-only');
    expect(state.errorText).toBe('read-only');
    expect(state.library.storageNotice).toBe('read-only');
  });

  test.each([
    [0, '0 B'],
    [999, '999 B'],
    [1000, '1.0 kB'],
    [12_345_678, '12.3 MB'],
    [250_000_000, '250 MB'],
    [10_000_000_000, '10.0 GB'],
    [5e15, '5000 TB'],
  ])('%i bytes on disk read %j', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});
