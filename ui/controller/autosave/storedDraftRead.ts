import type { BoardIdentity } from '../../boards/libraryRecords';
import { titleFromFileName } from '../../boards/libraryRecords';
import { takeBoard, readOpenBoardId } from '../library/libraryStore';
import { MIGRATION_FAILED, migrateStoredDraft } from '../library/migrateDraft';
import { DRAFT_UNUSABLE } from './autosaveRules';
import { isRecord } from './draftStore';
import {
  readClickModePreference,
  readMigrationReported,
  readThemePreference,
  writeMigrationReported,
} from './preferences';
import { validateDraft, type RestorableDraft } from './validateDraft';

/** A stored board after the restore's checks: usable (with how many notes were left out) or not. */
export type CheckedDraft =
  { ok: true; snapshot: RestorableDraft; leftOut: number; identity: BoardIdentity } | { ok: false };

function isFiniteNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

/** The board's identity as stored; a damaged one falls back to a title from the song's name. */
function readIdentity(joined: unknown, boardId: string, fileName: string): BoardIdentity {
  const board = isRecord(joined) && isRecord(joined.board) ? joined.board : {};
  const title = typeof board.title === 'string' && board.title !== '' ? board.title : null;
  const editedAt = isFiniteNumber(board.editedAt) ? board.editedAt : 0;
  return {
    id: boardId,
    title: title ?? titleFromFileName(fileName),
    createdAt: isFiniteNumber(board.createdAt) ? board.createdAt : editedAt,
    editedAt,
  };
}

/**
 * Reads a board of the library for opening and checks it against the stored preferences. A
 * record with damaged notes is copied aside before the next save replaces it. None when the
 * board is not stored. With `open`, it becomes the board opened at the next start.
 */
export async function readBoardForOpening(
  boardId: string,
  open: boolean,
): Promise<CheckedDraft | null> {
  const theme = readThemePreference();
  const mode = readClickModePreference();
  return takeBoard(
    boardId,
    (joined): { result: CheckedDraft; aside: 'none' | 'copy' } => {
      const result = validateDraft(joined, theme, mode);
      if (!result.ok) return { result, aside: 'none' };
      const identity = readIdentity(joined, boardId, result.snapshot.project.fileName);
      return {
        result: { ...result, identity },
        aside: result.leftOut > 0 ? 'copy' : 'none',
      };
    },
    Date.now(),
    open,
  );
}

/** What the start finds: the board open last (checked), and a sentence to show once, if any. */
export interface StartRead {
  checked: CheckedDraft | null;
  notice: string | null;
}

/**
 * The start's read: the draft stored by earlier versions becomes the library's first board,
 * then the board that was open last is read. A failed move, or a draft that cannot become a
 * board, is reported once, not at every start.
 */
export async function readStoredDraft(): Promise<StartRead> {
  const migration = await migrateStoredDraft();
  let notice: string | null = null;
  if (migration === 'failed' || migration === 'unusable') {
    if (!readMigrationReported()) {
      notice = migration === 'failed' ? MIGRATION_FAILED : DRAFT_UNUSABLE;
    }
    writeMigrationReported(true);
  } else if (migration === 'migrated') {
    writeMigrationReported(false);
  }
  const boardId = await readOpenBoardId();
  const checked = boardId === null ? null : await readBoardForOpening(boardId, false);
  return { checked, notice };
}

type Outcome = { read: StartRead } | { error: unknown };

let early: Promise<Outcome> | null = null;

/**
 * Starts the read while the page builds its first view (opening the database and reading the
 * record take a good part of a start-up), for the restore to take up once it begins.
 */
export function readStoredDraftEarly(): void {
  early ??= readStoredDraft().then(
    (read) => ({ read }),
    (error: unknown) => ({ error }),
  );
}

/** The read started early, taken once; without one, or after it, a new read. */
export async function takeStoredDraftRead(): Promise<StartRead> {
  const started = early;
  early = null;
  if (started === null) return readStoredDraft();
  const outcome = await started;
  if ('error' in outcome) throw outcome.error;
  return outcome.read;
}
