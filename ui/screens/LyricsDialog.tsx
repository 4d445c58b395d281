import { useEffect, useRef, useState } from 'preact/hooks';
import { useEscapeKey } from './useEscapeKey';
import { lyricLinesOf } from '../controller/operations/lyrics';

export interface LyricsDialogProps {
  /** "Add lines" (or Ctrl+Enter): the pasted text, one lyric line per line. */
  onAdd: (text: string) => void;
  /** "Cancel", the backdrop or Escape. */
  onCancel: () => void;
}

/**
 * "Paste lyrics…": a text field for the song's lyrics, one line per lyric line. The lines then
 * wait beside the Keys button, and M while the song plays places each at the playhead.
 */
export function LyricsDialog(props: LyricsDialogProps) {
  const [text, setText] = useState('');
  const field = useRef<HTMLTextAreaElement>(null);
  useEscapeKey(props.onCancel, true);

  useEffect(() => {
    const previous = document.activeElement;
    field.current?.focus();
    return () => {
      if (previous instanceof HTMLElement && previous.isConnected) previous.focus();
    };
  }, []);

  const count = lyricLinesOf(text).length;
  return (
    <div class="confirm-modal" role="presentation">
      <button
        type="button"
        class="confirm-modal__backdrop"
        aria-label="Close without adding lyrics"
        onClick={props.onCancel}
      />
      <div
        class="confirm-modal__dialog lyrics-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="lyrics-dialog-title"
      >
        <p class="eyebrow">Shotmark</p>
        <h2 id="lyrics-dialog-title">Paste lyrics</h2>
        <p class="confirm-modal__copy">
          One lyric line per line; blank lines are skipped. Then play the song and press M as each
          line is sung.
        </p>
        <textarea
          ref={field}
          class="lyrics-dialog__text"
          aria-label="Lyrics, one line per line"
          rows={10}
          value={text}
          onInput={(event) => setText((event.currentTarget as HTMLTextAreaElement).value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
              event.preventDefault();
              props.onAdd(text);
            }
          }}
        />
        <div class="confirm-modal__actions">
          <button type="button" class="secondary-button" onClick={props.onCancel}>
            Cancel
          </button>
          <button
            type="button"
            class="primary-button"
            disabled={count === 0}
            onClick={() => props.onAdd(text)}
          >
            {count === 1 ? 'Add 1 line' : `Add ${count} lines`}
          </button>
        </div>
      </div>
    </div>
  );
}
