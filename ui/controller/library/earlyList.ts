import type { BoardCard } from '../../boards/libraryRecords';
import { listBoards } from './libraryStore';

let early: Promise<BoardCard[]> | null = null;

/**
 * Starts reading the library's cards while the page builds its first view, beside the read of
 * the board open last, for the start panel's first list to take up.
 */
export function listBoardsEarly(): void {
  early ??= listBoards();
  // A failure is the list's to report when it takes the read.
  early.catch(() => undefined);
}

/** The read started early, taken once; without one, or after it, a new read. */
export function takeBoardList(): Promise<BoardCard[]> {
  const started = early;
  early = null;
  return started ?? listBoards();
}
