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

/** The question asked before a newly chosen song would clear the board's notes. */
export function replaceConfirmTexts(
  newFileName: string,
  noteCount: number,
  currentFileName: string,
): ConfirmTexts {
  const notes = noteCount === 1 ? '1 cue note' : `${noteCount} cue notes`;
  return {
    titleId: 'replace-confirm-title',
    title: 'Replace the song?',
    body: `Loading ${newFileName} clears the ${notes} of ${currentFileName}. Export them first to keep them.`,
    backdropLabel: 'Close song replacement confirmation',
    cancelLabel: 'Keep board',
    confirmLabel: 'Replace',
  };
}
