import {
  cleanTitle,
  copyTitle,
  librarySongBytes,
  type BoardCard,
  type BoardIdentity,
} from '../../boards/libraryRecords';
import { BOARD_FILE_EXTENSION } from '../../boards/boardFile';
import { failureMessage } from '../../lib/failure';
import { newId } from '../../lib/uuid';
import type { AutosaveController } from '../autosave/autosaveController';
import { openedStatus } from '../autosave/autosaveRules';
import { readBoardForOpening } from '../autosave/storedDraftRead';
import { answerHostRequest, answerHostMessage } from '../hostRequests';
import * as boardOps from '../operations/boards';
import type { ShellController } from '../shellController';
import { deleteBoard, duplicateBoard, listBoards, renameBoard } from './libraryStore';
import { BoardFileFlow } from './boardFileFlow';
import { takeBoardList } from './earlyList';

export const OPEN_BOARD_FAILED = 'Shotmark could not open that board.';
export const LIBRARY_FAILED = 'Shotmark could not change its board library.';

/** Whether a file handed to the page is a board file rather than a song. */
export function isBoardFile(file: { name: string }): boolean {
  return file.name.toLowerCase().endsWith(BOARD_FILE_EXTENSION);
}

/**
 * The board library's effects: lists the stored boards for the start panel, opens, closes,
 * renames, duplicates and deletes boards, sends chosen files to the right place (a song opens
 * its board or starts a new one; a board file joins the library), and answers the host's
 * Boards, Save Board As and open-file requests. Every board is saved before it is closed.
 */
export class LibraryController {
  private readonly files: BoardFileFlow;
  private withdraw: (() => void)[] = [];
  private disposed = false;
  /** Files handed over before the start's restore finished wait for it, in order. */
  private queue: Promise<void> = Promise.resolve();

  constructor(
    private readonly shell: ShellController,
    private readonly autosave: AutosaveController,
  ) {
    this.files = new BoardFileFlow(shell.store, autosave, () => this.refresh());
    shell.setFileHandler((file) => this.openFile(file));
  }

  private get store() {
    return this.shell.store;
  }

  start(): void {
    this.withdraw = [
      answerHostRequest('showBoards', async () => {
        await this.showBoards();
        return 'done';
      }),
      answerHostRequest('saveBoard', () => this.files.saveBoardFile()),
      answerHostMessage('openFile', (message) => {
        const url = typeof message.url === 'string' ? message.url : null;
        const name = typeof message.name === 'string' ? message.name : null;
        if (url === null || name === null) return 'refused';
        this.enqueue(() => this.openHandedFile(url, name));
        return 'opening';
      }),
      answerHostMessage('notice', (message) => {
        if (typeof message.text !== 'string') return 'refused';
        const text = message.text;
        this.store.update((s) => ({ ...s, errorText: text }));
        return 'shown';
      }),
      answerHostMessage('storageUnavailable', (message) => {
        if (typeof message.text !== 'string') return 'refused';
        const text = message.text;
        this.store.update((s) => boardOps.noteStorageUnavailable(s, text));
        return 'shown';
      }),
    ];
    // Read at once, beside the restore, and again once it is done (a draft of an earlier version
    // may have joined the library as its first board meanwhile).
    void this.refresh(true);
    void this.autosave.restored.then(() => this.refresh());
  }

  dispose(): void {
    this.disposed = true;
    for (const withdraw of this.withdraw) withdraw();
    this.withdraw = [];
  }

  private enqueue(work: () => Promise<void>): void {
    this.queue = this.queue
      .then(() => this.autosave.restored)
      .then(work)
      .catch(() => undefined);
  }

  /** Reads the library's cards (and the disk its songs take) for the start panel. */
  async refresh(first = false): Promise<void> {
    try {
      // The disk the songs take comes from the cards: reading the songs' records to add up
      // their sizes held the list back by a tenth of a second at 200 boards.
      const cards = await (first ? takeBoardList() : listBoards());
      if (this.disposed) return;
      this.store.update((s) => boardOps.showCards(s, cards, librarySongBytes(cards)));
    } catch (error) {
      if (this.disposed) return;
      this.store.update((s) => ({ ...s, errorText: failureMessage(error, LIBRARY_FAILED) }));
    }
  }

  /** The "Boards" control and Ctrl+O: the open board is saved, then the list shows. */
  readonly showBoards = async (): Promise<void> => {
    if (this.store.getState().loadedAudio !== null) {
      const saved = await this.autosave.saveBeforeLeaving();
      // A board that could not be saved stays open: closing it would lose it.
      if (saved === 'failed') return;
      this.shell.closeBoard();
    }
    await this.refresh();
  };

  /** Opens a stored board from the list: the open one is saved first. */
  readonly openBoard = async (boardId: string, reopen = false): Promise<void> => {
    const state = this.store.getState();
    const isOpen = state.board?.id === boardId && state.loadedAudio !== null;
    if (isOpen && !reopen) return;
    if (state.loadedAudio !== null && !isOpen) {
      const saved = await this.autosave.saveBeforeLeaving();
      if (saved === 'failed') return;
    }
    this.shell.cancelLoad();
    try {
      const checked = await readBoardForOpening(boardId, true);
      if (checked === null || !checked.ok) throw new Error(OPEN_BOARD_FAILED);
      const status = openedStatus(
        checked.identity.title,
        checked.snapshot.markers.length,
        checked.leftOut,
      );
      this.autosave.applyOpened(checked, status);
    } catch (error) {
      this.store.update((s) => ({
        ...s,
        isLoadingAudio: false,
        errorText: failureMessage(error, OPEN_BOARD_FAILED),
      }));
    }
  };

  /**
   * A chosen or handed-over file: a board file joins the library; a song opens the board that
   * holds the same audio, or starts a new board (the open one is kept in the library).
   */
  readonly openFile = async (file: File): Promise<void> => {
    if (isBoardFile(file)) {
      await this.files.openBoardFile(file, this.openBoard);
      return;
    }
    const songId = this.shell.digestOf(file);
    songId.catch(() => undefined);
    const known = this.boardOfSong(songId);
    const loading = this.shell.loadAudioFile(file, {
      songId,
      beforeInstall: async () => {
        if ((await known) !== null) return;
        const saved = await this.autosave.saveBeforeLeaving();
        if (saved === 'failed') throw new Error(this.store.getState().errorText ?? LIBRARY_FAILED);
      },
    });
    const card = await known;
    if (card !== null) {
      this.shell.cancelLoad();
      if (this.store.getState().board?.id === card.id) {
        this.store.update((s) => ({
          ...s,
          isLoadingAudio: false,
          statusText: `${card.title} is open already.`,
        }));
      } else {
        await this.openBoard(card.id);
      }
      return;
    }
    await loading;
  };

  /** The stored board of the song with that digest, if any (the open board included). */
  private async boardOfSong(songId: Promise<string>): Promise<BoardCard | null> {
    try {
      const [id, cards] = await Promise.all([songId, listBoards()]);
      const open = this.store.getState();
      if (open.board !== null && open.loadedAudio?.songId === id) {
        return { ...cardFor(open.board), songId: id };
      }
      return cards.find((card) => card.songId === id) ?? null;
    } catch {
      return null;
    }
  }

  /** A file the host was handed (command line, second launch): fetched from its address. */
  private async openHandedFile(url: string, name: string): Promise<void> {
    let file: File;
    try {
      const response = await fetch(url);
      if (!response.ok) throw new Error(`Shotmark could not read ${name}.`);
      const blob = await response.blob();
      file = new File([blob], name, { type: blob.type });
    } catch (error) {
      this.store.update((s) => ({
        ...s,
        errorText: failureMessage(error, `Shotmark could not read ${name}.`),
      }));
      return;
    }
    await this.openFile(file);
  }

  readonly renameBoard = async (boardId: string, typed: string): Promise<void> => {
    const title = cleanTitle(typed);
    if (title === null) return;
    await this.change(() => renameBoard(boardId, title, Date.now()));
  };

  readonly duplicateBoard = async (boardId: string): Promise<void> => {
    const cards = this.store.getState().library.cards ?? [];
    const original = cards.find((card) => card.id === boardId);
    if (original === undefined) return;
    const title = copyTitle(
      original.title,
      cards.map((card) => card.title),
    );
    await this.change(() => duplicateBoard(boardId, { id: newId(), title, now: Date.now() }));
  };

  readonly requestDelete = (card: BoardCard): void => {
    this.store.update((s) => boardOps.askToDelete(s, card));
  };

  readonly cancelDelete = (): void => {
    this.store.update(boardOps.closeDeleteDialog);
  };

  readonly confirmDelete = async (): Promise<void> => {
    const card = this.store.getState().library.pendingDelete;
    this.store.update(boardOps.closeDeleteDialog);
    if (card === null) return;
    await this.change(() => deleteBoard(card.id));
    this.store.update((s) => ({ ...s, statusText: `Deleted ${card.title}.` }));
  };

  readonly saveBoardFile = (): Promise<string> => this.files.saveBoardFile();
  readonly resolveConflict = (choice: 'replace' | 'keepBoth' | 'cancel'): Promise<void> =>
    this.files.resolveConflict(choice, this.openBoard);

  private async change(work: () => Promise<unknown>): Promise<void> {
    try {
      await work();
    } catch (error) {
      this.store.update((s) => ({ ...s, errorText: failureMessage(error, LIBRARY_FAILED) }));
    }
    await this.refresh();
  }
}

/** A card standing for the open board, for the same-audio check. */
function cardFor(board: BoardIdentity): BoardCard {
  return {
    id: board.id,
    title: board.title,
    songId: '',
    fileName: '',
    songSize: 0,
    duration: 0,
    noteCount: 0,
    editedAt: board.editedAt,
    overview: [],
  };
}
