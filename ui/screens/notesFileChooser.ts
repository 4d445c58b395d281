import { IMPORT_FILE_TYPES } from '../formats/readNotesFile';

export const NOTES_FILE_INPUT_ID = 'import-notes-file';

export interface NotesFileChooser {
  /** Opens the chooser; call it while handling the user's click or key press. */
  open(): void;
  detach(): void;
}

/**
 * The file chooser of "Import notes…": a hidden file input on the page's body, outside the shell,
 * so the shell keeps a single file input, the song's. The chosen file goes to `onFile`; the
 * input is then cleared so that choosing the same file again is a new choice.
 */
export function attachNotesFileChooser(onFile: (file: File) => void): NotesFileChooser {
  const input = document.createElement('input');
  input.type = 'file';
  input.id = NOTES_FILE_INPUT_ID;
  input.className = 'sr-only';
  input.accept = IMPORT_FILE_TYPES;
  input.tabIndex = -1;
  input.setAttribute('aria-label', 'Choose a notes file to import');
  input.addEventListener('change', () => {
    const file = input.files?.[0];
    input.value = '';
    if (file) onFile(file);
  });
  document.body.append(input);
  return {
    open: () => input.click(),
    detach: () => input.remove(),
  };
}
