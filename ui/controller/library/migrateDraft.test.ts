import { beforeAll, beforeEach, describe, expect, test } from 'vitest';
import type { FinePeaks } from '../../music/finePeaks';
import { songDigest } from '../../lib/songDigest';
import type { DraftSnapshot } from '../autosave/draftSnapshot';
import { readBoardForOpening, readStoredDraft } from '../autosave/storedDraftRead';
import {
  freshDatabase,
  keepBlobsInStructuredClone,
  putRecords,
  storedDraft,
  storedRecords,
} from '../../testing/draftFixtures';
import { cue } from '../../testing/fixtures';
import { failPuts } from '../../testing/libraryFixtures';
import { MIGRATION_FAILED, migrateStoredDraft } from './migrateDraft';

const NOW = 1_800_000_000_000;
const fine: FinePeaks = {
  framesPerPeak: 256,
  sampleRate: 44_100,
  data: Int8Array.of(-3, 90, -128, 127),
};
const song = new Blob([Uint8Array.of(82, 73, 70, 70, 1, 2, 3, 250)], { type: 'audio/mpeg' });

/** A draft with every field a note can have, and its song's fine peaks. */
function draft(): DraftSnapshot {
  return storedDraft({
    audioBlob: song,
    markers: [
      cue('a', 2, {
        note: 'wide shot',
        tone: 'sky',
        createdAt: 11,
        isCollapsed: true,
        bubblePosition: { xRatio: 0.1, yRatio: 0.2 },
        bubbleSize: { widthRatio: 0.3, heightRatio: 0.25 },
      }),
      cue('b', 9.5, { note: 'close-up', tone: 'rose', isDraft: true, createdAt: 12 }),
    ],
    project: { duration: 30, fileName: 'Night Drive.mp3', fileSize: 8, peaks: [0.1, 0.9, 0.4] },
    selectedMarkerId: 'b',
  });
}

/** The draft as earlier versions stored it: one record holding its song, or records apart. */
function legacyRecords(form: 'single' | 'split'): Record<string, unknown> {
  const { audioBlob, project, ...rest } = draft();
  if (form === 'single')
    return { 'autosave-v1': { ...rest, audioBlob, project: { ...project, finePeaks: fine } } };
  return {
    'autosave-v1': { ...rest, project, audioId: 'old-song' },
    'autosave-v1-audio-old-song': { audioBlob, fileName: project.fileName },
    'autosave-v1-fine-peaks-old-song': fine,
  };
}

const FORMS = [
  ['the single record holding its song', 'single'],
  ['the record naming its song, stored apart', 'split'],
] as const;

beforeAll(keepBlobsInStructuredClone);

beforeEach(() => {
  freshDatabase();
  localStorage.clear();
});

describe("an earlier version's stored draft", () => {
  test.each(FORMS)(
    'in %s becomes the first board, in the open, with nothing lost',
    async (_, form) => {
      await putRecords(legacyRecords(form));
      expect(await migrateStoredDraft(NOW, () => 'board-m')).toBe('migrated');

      const songId = await songDigest(song);
      const { audioBlob, project, ...rest } = draft();
      const records = await storedRecords();
      expect(Object.keys(records).sort()).toEqual([
        'board-card-v1-board-m',
        'board-v1-board-m',
        'library-v1',
        `song-fine-peaks-v1-${songId}`,
        `song-v1-${songId}`,
      ]);
      expect(records['board-v1-board-m']).toEqual({
        ...rest,
        audioId: songId,
        project,
        board: {
          id: 'board-m',
          title: 'Night Drive',
          createdAt: rest.savedAt,
          editedAt: rest.savedAt,
        },
      });
      expect(records['board-card-v1-board-m']).toMatchObject({
        title: 'Night Drive',
        songId,
        noteCount: 2,
        editedAt: rest.savedAt,
      });
      expect(records['library-v1']).toEqual({ openBoardId: 'board-m' });
      expect(records[`song-fine-peaks-v1-${songId}`]).toEqual(fine);
      const stored = records[`song-v1-${songId}`] as { audioBlob: Blob; fileName: string };
      expect(stored.fileName).toBe('Night Drive.mp3');
      expect(stored.audioBlob.type).toBe('audio/mpeg');
      expect(new Uint8Array(await stored.audioBlob.arrayBuffer())).toEqual(
        new Uint8Array(await audioBlob.arrayBuffer()),
      );

      // Opened, it is the storyboard the draft held.
      const opened = await readBoardForOpening('board-m', false);
      expect(opened).toMatchObject({
        ok: true,
        leftOut: 0,
        identity: { id: 'board-m', title: 'Night Drive' },
        snapshot: {
          markers: rest.markers,
          selectedMarkerId: 'b',
          interactionScore: rest.interactionScore,
          autosaveArmed: true,
          savedAt: rest.savedAt,
          audioId: songId,
          project: { ...project, finePeaks: fine },
        },
      });
    },
  );

  test('a song that a draft kept aside still names stays, with that copy', async () => {
    const records = legacyRecords('split');
    const aside = { ...(records['autosave-v1'] as object), markers: [] };
    await putRecords({ ...records, 'autosave-v1-backup-5': aside });
    expect(await migrateStoredDraft(NOW, () => 'board-m')).toBe('migrated');
    const after = await storedRecords();
    expect(after['autosave-v1-backup-5']).toEqual(aside);
    expect(after['autosave-v1-audio-old-song']).toEqual(records['autosave-v1-audio-old-song']);
    expect(after).not.toHaveProperty('autosave-v1');
    expect(after).not.toHaveProperty('autosave-v1-fine-peaks-old-song');
  });

  test('with none stored, nothing is written', async () => {
    expect(await migrateStoredDraft(NOW)).toBe('none');
    expect(await storedRecords()).toEqual({});
  });

  describe('moves in one transaction', () => {
    test.each(
      FORMS.flatMap(([name, form]) => [
        [name, form, 'its song refused for lack of room', 'song-v1-', 'refused'] as const,
        [
          name,
          form,
          'the transaction aborted after its last request',
          'library-v1',
          'aborted',
        ] as const,
      ]),
    )(
      'the draft in %s is kept as it was, record for record, when %s',
      async (_, form, _how, prefix, fail) => {
        await putRecords(legacyRecords(form));
        const before = await storedRecords();
        const allow = failPuts(prefix, fail);
        try {
          expect(await migrateStoredDraft(NOW, () => 'board-m')).toBe('failed');
        } finally {
          allow();
        }
        expect(await storedRecords()).toEqual(before);
      },
    );

    test('a failed move is said once, not at every start; a later start moves it', async () => {
      await putRecords(legacyRecords('split'));
      const allow = failPuts('board-v1-');
      const first = await readStoredDraft();
      const second = await readStoredDraft();
      allow();
      expect([first, second]).toEqual([
        { checked: null, notice: MIGRATION_FAILED },
        { checked: null, notice: null },
      ]);

      const third = await readStoredDraft();
      expect(third.notice).toBeNull();
      expect(third.checked).toMatchObject({ ok: true, snapshot: { markers: draft().markers } });
      expect(await storedRecords()).not.toHaveProperty('autosave-v1');
    });
  });
});
