import type { StoredDraftRecord } from '../controller/autosave/draftSnapshot';

/**
 * How the board library is kept in the page's object store ("shotmark-db", store "sessions"):
 * each board under its own key, a small card per board for the start panel's list (so listing
 * 200 boards reads 200 small records, not 200 note lists), each song once under the digest of
 * its bytes (so boards of the same audio share it and "same audio" is a key lookup), and one
 * record naming the board that was open last.
 */
export const BOARD_KEY_PREFIX = 'board-v1-';
export const BOARD_CARD_KEY_PREFIX = 'board-card-v1-';
export const SONG_KEY_PREFIX = 'song-v1-';
export const SONG_FINE_PEAKS_KEY_PREFIX = 'song-fine-peaks-v1-';
/** Copies of boards whose notes were damaged, kept before a save replaces them. */
export const BOARD_BACKUP_KEY_PREFIX = 'board-backup-v1-';
export const LIBRARY_KEY = 'library-v1';

export const boardKey = (boardId: string): string => `${BOARD_KEY_PREFIX}${boardId}`;
export const boardCardKey = (boardId: string): string => `${BOARD_CARD_KEY_PREFIX}${boardId}`;
export const songKey = (songId: string): string => `${SONG_KEY_PREFIX}${songId}`;
export const songFinePeaksKey = (songId: string): string =>
  `${SONG_FINE_PEAKS_KEY_PREFIX}${songId}`;
export const boardBackupKey = (boardId: string, now: number): string =>
  `${BOARD_BACKUP_KEY_PREFIX}${boardId}-${now}`;

/** Which board the library opens at start. */
export interface LibraryRecord {
  openBoardId: string | null;
}

/** What makes a stored draft a board of the library: its id, title and dates. */
export interface BoardIdentity {
  id: string;
  title: string;
  createdAt: number;
  /** When its notes or title last changed; opening and re-saving it keeps this. */
  editedAt: number;
}

/** One board as stored: the draft record (naming its song by `audioId`) and its identity. */
export type StoredBoardRecord = StoredDraftRecord & { board: BoardIdentity };

/** Bars of the small waveform a card draws. */
export const CARD_OVERVIEW_BARS = 96;

/** What the start panel lists of a board. */
export interface BoardCard {
  id: string;
  title: string;
  songId: string;
  fileName: string;
  songSize: number;
  duration: number;
  noteCount: number;
  editedAt: number;
  /** The song's envelope reduced to CARD_OVERVIEW_BARS bars, each the loudest it covers. */
  overview: number[];
}

/** The envelope reduced to `bars` bars, each the largest peak of its share. */
export function overviewOf(peaks: readonly number[], bars = CARD_OVERVIEW_BARS): number[] {
  if (peaks.length <= bars) return peaks.map((peak) => (Number.isFinite(peak) ? peak : 1));
  const out: number[] = [];
  for (let bar = 0; bar < bars; bar += 1) {
    const from = Math.floor((bar * peaks.length) / bars);
    const to = Math.floor(((bar + 1) * peaks.length) / bars);
    let loudest = 0;
    for (let i = from; i < to; i += 1) {
      const peak = peaks[i] ?? 0;
      loudest = Math.max(loudest, Number.isFinite(peak) ? peak : 1);
    }
    out.push(loudest);
  }
  return out;
}

export function cardOf(record: StoredBoardRecord): BoardCard {
  return {
    id: record.board.id,
    title: record.board.title,
    songId: record.audioId,
    fileName: record.project.fileName,
    songSize: record.project.fileSize,
    duration: record.project.duration,
    noteCount: record.markers.length,
    editedAt: record.board.editedAt,
    overview: overviewOf(record.project.peaks),
  };
}

/** The bytes the library's songs take on disk, each song counted once, read from the cards. */
export function librarySongBytes(cards: readonly BoardCard[]): number {
  const sizes = new Map<string, number>();
  for (const card of cards) sizes.set(card.songId, card.songSize);
  let total = 0;
  for (const size of sizes.values()) total += Number.isFinite(size) && size > 0 ? size : 0;
  return total;
}

/** Most recently edited first; equal times by title, so the order never jumps. */
export function sortCards(cards: readonly BoardCard[]): BoardCard[] {
  return [...cards].sort(
    (a, b) => b.editedAt - a.editedAt || a.title.localeCompare(b.title) || (a.id < b.id ? -1 : 1),
  );
}

/** A board's first title: the song's file name without its extension. */
export function titleFromFileName(fileName: string): string {
  const base = fileName.replace(/\.[^.]+$/, '').trim();
  return base === '' ? 'Untitled board' : base;
}

/** A title as the user typed it, or none when nothing is left of it. */
export function cleanTitle(typed: string): string | null {
  const title = typed.replace(/\s+/g, ' ').trim();
  return title === '' ? null : title.slice(0, 200);
}

/** The title of a board's copy: "X copy", then "X copy 2" and on while the title is taken. */
export function copyTitle(title: string, taken: readonly string[]): string {
  const used = new Set(taken);
  const first = `${title} copy`;
  if (!used.has(first)) return first;
  for (let n = 2; ; n += 1) {
    const next = `${title} copy ${n}`;
    if (!used.has(next)) return next;
  }
}

/** The songs no card names: what can be deleted once `cards` are all the library holds. */
export function unusedSongs(songIds: readonly string[], cards: readonly BoardCard[]): string[] {
  const named = new Set(cards.map((card) => card.songId));
  return songIds.filter((id) => !named.has(id));
}
