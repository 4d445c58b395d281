/** What a confirmation dialog says: its heading (and the heading's element id), copy and buttons. */
export interface ConfirmTexts {
  titleId: string;
  title: string;
  body: string;
  backdropLabel: string;
  cancelLabel: string;
  confirmLabel: string;
}

export const NUKE_CONFIRM_TEXTS: ConfirmTexts = {
  titleId: 'nuke-confirm-title',
  title: 'Nuke notes',
  body: 'are you sure you would like to detonate the nuke?',
  backdropLabel: 'Close note nuke confirmation',
  cancelLabel: 'Cancel',
  confirmLabel: 'Detonate',
};

/** The question asked before a board of the library is deleted. */
export function deleteBoardTexts(card: { title: string; noteCount: number }): ConfirmTexts {
  const notes = card.noteCount === 1 ? '1 note' : `${card.noteCount} notes`;
  return {
    titleId: 'delete-board-title',
    title: 'Delete this board?',
    body: `${card.title} and its ${notes} will be gone from this computer. Save it as a file first to keep a copy.`,
    backdropLabel: 'Close board deletion confirmation',
    cancelLabel: 'Keep board',
    confirmLabel: 'Delete',
  };
}

/** The question asked when an opened board file holds a board the library has already. */
export function boardConflictTexts(conflict: { fileName: string; title: string }): ConfirmTexts {
  return {
    titleId: 'board-conflict-title',
    title: 'This board is in your library',
    body: `${conflict.fileName} holds ${conflict.title}, which your library has already. Replace the board in your library with the file, or keep both?`,
    backdropLabel: 'Close without opening the board file',
    cancelLabel: 'Keep both',
    confirmLabel: 'Replace',
  };
}
