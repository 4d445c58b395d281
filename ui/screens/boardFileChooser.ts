import { BOARD_FILE_EXTENSION, BOARD_FILE_MEDIA_TYPE } from '../boards/boardFile';

export interface BoardFileChooser {
  /** Opens the chooser; call it while handling the user's click or key press. */
  open(): void;
  detach(): void;
}

/**
 * The file chooser of "Open board…": a hidden file input on the page's body that offers board
 * files only. The chosen file goes to `onFile`; the input is then cleared so that choosing the
 * same file again is a new choice.
 */
export function attachBoardFileChooser(onFile: (file: File) => void): BoardFileChooser {
  const input = document.createElement('input');
  input.type = 'file';
  input.className = 'sr-only';
  input.accept = `${BOARD_FILE_EXTENSION},${BOARD_FILE_MEDIA_TYPE}`;
  input.tabIndex = -1;
  input.setAttribute('aria-label', 'Choose a board file to open');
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
