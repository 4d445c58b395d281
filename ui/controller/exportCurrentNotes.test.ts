import { afterEach, describe, expect, it, vi } from 'vitest';
import * as exporter from '../export/exportNotes';
import { exportCurrentNotes } from './exportCurrentNotes';
import { initialState, type AppState } from './state';
import type { LoadedAudio, Marker } from '../model/types';

const audio: LoadedAudio = {
  duration: 42,
  fileName: 'song.mp3',
  fileSize: 10,
  objectUrl: 'blob:x',
  peaks: [],
  sourceBlob: new Blob(),
};

const draft: Marker = {
  id: 'a',
  time: 1,
  note: 'idea',
  tone: 'neutral',
  isDraft: true,
  createdAt: 0,
};

function run(state: AppState, format: Parameters<typeof exportCurrentNotes>[1]) {
  let current = state;
  const update = vi.fn((fn: (s: AppState) => AppState) => {
    current = fn(current);
  });
  return exportCurrentNotes(state, format, update).then(() => ({ current, update }));
}

const loaded: AppState = {
  ...initialState('contrast', 'quick', false),
  loadedAudio: audio,
  markers: [draft],
  statusText: 'before',
  errorText: 'old failure',
};

afterEach(() => vi.restoreAllMocks());

describe('exportCurrentNotes', () => {
  it.each([
    ['text', 'text export is ready.'],
    ['excel', 'Excel export is ready.'],
    ['capcut', 'CapCut subtitle export is ready.'],
    ['resolve', 'Resolve markers export is ready at 24 fps from 01:00:00:00.'],
    ['labels', 'Audacity labels export is ready.'],
    ['vtt', 'WebVTT export is ready.'],
    ['chapters', 'Chapters export is ready.'],
    ['kdenlive', 'Kdenlive guides export is ready at 24 fps from 00:00:00:00.'],
    ['lrc', 'Lyrics (LRC) export is ready.'],
  ] as const)('%s: passes the whole list and reports "%s"', async (format, status) => {
    const spy = vi.spyOn(exporter, 'exportNotes').mockResolvedValue();
    const { current } = await run(loaded, format);
    expect(spy).toHaveBeenCalledWith({
      audioDuration: 42,
      audioFileName: 'song.mp3',
      format,
      markers: [draft],
      timecode: { rate: '24', start: '01:00:00:00' },
    });
    expect(current.statusText).toBe(status);
    expect(current.errorText).toBeNull();
    expect(current.interactionScore).toBe(loaded.interactionScore);
  });

  it('names the chosen rate and start of the frame-based files', async () => {
    vi.spyOn(exporter, 'exportNotes').mockResolvedValue();
    const statuses: string[] = [];
    for (const format of ['resolve', 'kdenlive'] as const) {
      let current = loaded;
      await exportCurrentNotes(loaded, format, (fn) => (current = fn(current)), {
        rate: '29.97-df',
        start: '00:00:00:00',
      });
      statuses.push(current.statusText);
    }
    expect(statuses).toEqual([
      'Resolve markers export is ready at 29.97 fps DF from 00:00:00:00.',
      'Kdenlive guides export is ready at 29.97 fps DF from 00:00:00:00.',
    ]);
  });

  it.each([
    [
      new Error('Text length must not exceed 32767 characters'),
      'Text length must not exceed 32767 characters',
    ],
    [new Error(''), 'Shotmark could not generate that export.'],
    [undefined, 'Shotmark could not generate that export.'],
  ])('on failure shows the message and keeps the status (%s)', async (error, shown) => {
    vi.spyOn(exporter, 'exportNotes').mockRejectedValue(error);
    const { current } = await run(loaded, 'excel');
    expect(current.errorText).toBe(shown);
    expect(current.statusText).toBe('before');
  });

  it('does nothing without a song', async () => {
    const spy = vi.spyOn(exporter, 'exportNotes').mockResolvedValue();
    const { update } = await run({ ...loaded, loadedAudio: null }, 'text');
    expect(spy).not.toHaveBeenCalled();
    expect(update).not.toHaveBeenCalled();
  });
});
