import {
  LIBRARY_KEY,
  titleFromFileName,
  type LibraryRecord,
  type StoredBoardRecord,
} from '../../boards/libraryRecords';
import { newId } from '../../lib/uuid';
import type { Marker } from '../../model/types';
import { songDigest } from '../../lib/songDigest';
import {
  BACKUP_KEY_PREFIX,
  DRAFT_KEY,
  audioKey,
  finePeaksKey,
  isRecord,
  keyRange,
  platformDatabase,
  transact,
} from '../autosave/draftStore';
import { validateDraft } from '../autosave/validateDraft';
import { putBoard } from './libraryStore';
import { storedProject } from '../../boards/boardRecord';

export const MIGRATION_FAILED =
  'Shotmark could not move your saved storyboard into its board library. It is kept as it was, and Shotmark will try again at the next start.';

/** Where the stored draft of earlier versions went. */
export type MigrationOutcome = 'none' | 'migrated' | 'failed' | 'unusable';

interface LegacyDraft {
  stored: Record<string, unknown>;
  song: unknown;
  finePeaks: unknown;
  /** The song's record of the split form; none for a draft that held its song itself. */
  oldAudioId: string | null;
  /** Whether a draft kept aside by an earlier restore still names that song. */
  songKeptAside: boolean;
}

/** The stored draft in either of its forms, with its song and fine peaks, or none. */
async function readLegacyDraft(): Promise<LegacyDraft | null> {
  let found: LegacyDraft | null = null;
  await transact('readonly', MIGRATION_FAILED, (store, guard) => {
    const draft = store.get(DRAFT_KEY);
    draft.onsuccess = guard(() => {
      const stored: unknown = draft.result;
      if (!isRecord(stored)) return;
      const oldAudioId = typeof stored.audioId === 'string' ? stored.audioId : null;
      if (oldAudioId === null) {
        const project = isRecord(stored.project) ? stored.project : {};
        found = {
          stored,
          song: stored.audioBlob,
          finePeaks: project.finePeaks,
          oldAudioId,
          songKeptAside: false,
        };
        return;
      }
      const song = store.get(audioKey(oldAudioId));
      const fine = store.get(finePeaksKey(oldAudioId));
      const aside = store.getAll(keyRange(BACKUP_KEY_PREFIX));
      aside.onsuccess = guard(() => {
        const songRecord: unknown = song.result;
        found = {
          stored,
          song: isRecord(songRecord) ? songRecord.audioBlob : undefined,
          finePeaks: fine.result,
          oldAudioId,
          songKeptAside: (aside.result as unknown[]).some(
            (record) => isRecord(record) && record.audioId === oldAudioId,
          ),
        };
      });
    });
    return () => undefined;
  });
  return found;
}

/**
 * Makes the draft that earlier versions stored (one record holding its song, or a record naming
 * a song stored apart) the first board of the library, in one transaction: the song under the
 * digest of its bytes, the board and its card, the library naming it as open, and the old
 * records removed. A draft whose song cannot be read, or whose record the restore's checks
 * refuse, is left as it was; so is everything when the transaction fails.
 */
export async function migrateStoredDraft(
  now: number = Date.now(),
  makeId: () => string = newId,
): Promise<MigrationOutcome> {
  if (!platformDatabase()) return 'none';
  let legacy: LegacyDraft | null;
  try {
    legacy = await readLegacyDraft();
  } catch {
    return 'failed';
  }
  if (legacy === null) return 'none';
  const { stored, song, finePeaks, oldAudioId, songKeptAside } = legacy;
  if (!(song instanceof Blob)) return 'unusable';
  try {
    // Held in memory: the old record's stored copy of the song goes in the same transaction.
    const bytes = await song.arrayBuffer();
    const held = new Blob([bytes], { type: song.type });
    const project0 =
      finePeaks !== undefined && isRecord(stored.project)
        ? { ...stored.project, finePeaks }
        : stored.project;
    const joined = { ...stored, audioBlob: held, project: project0 };
    const checked = validateDraft(joined, 'contrast', 'quick', makeId);
    if (!checked.ok) return 'unusable';
    const { snapshot } = checked;
    const songId = await songDigest(held);
    const edited = snapshot.savedAt ?? now;
    const boardId = makeId();
    const project = storedProject(snapshot.project);
    const record: StoredBoardRecord = {
      autosaveArmed: snapshot.autosaveArmed,
      audioId: songId,
      clickMode: snapshot.clickMode,
      interactionScore: snapshot.interactionScore,
      // The notes as stored: the first opening checks them as every opening does, keeping a copy
      // of the record aside and saying how many were left out when some are damaged.
      markers: Array.isArray(stored.markers) ? (stored.markers as Marker[]) : snapshot.markers,
      ...(snapshot.lyricLines ? { lyricLines: snapshot.lyricLines } : {}),
      project,
      savedAt: snapshot.savedAt ?? now,
      selectedMarkerId: snapshot.selectedMarkerId,
      theme: snapshot.theme,
      board: {
        id: boardId,
        title: titleFromFileName(project.fileName),
        createdAt: edited,
        editedAt: edited,
      },
    };
    const fine = snapshot.project.finePeaks ?? null;
    await transact('readwrite', MIGRATION_FAILED, (store, guard) => {
      const still = store.count(DRAFT_KEY);
      still.onsuccess = guard(() => {
        // Another window migrated it meanwhile: nothing to do.
        if (still.result === 0) return;
        putBoard(store, guard, { record, song: held, finePeaks: fine });
        store.put({ openBoardId: boardId } satisfies LibraryRecord, LIBRARY_KEY);
        store.delete(DRAFT_KEY);
        if (oldAudioId !== null) {
          if (!songKeptAside) store.delete(audioKey(oldAudioId));
          store.delete(finePeaksKey(oldAudioId));
        }
      });
      return () => undefined;
    });
    return 'migrated';
  } catch {
    return 'failed';
  }
}
