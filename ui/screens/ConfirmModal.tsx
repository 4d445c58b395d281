import { useEffect, useRef } from 'preact/hooks';
import { useEscapeKey } from './useEscapeKey';
import type { ConfirmModalProps } from './viewProps';

/**
 * A confirmation before work is cleared (the nuke, deleting a board) or replaced. It exists only while open, so its Escape listener lives exactly as long
 * as the dialog. Focus moves to Cancel on open and returns to where it was on close.
 */
export function ConfirmModal(props: ConfirmModalProps) {
  useEscapeKey(props.onEscape);
  const cancelRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    const previous = document.activeElement;
    cancelRef.current?.focus();
    return () => {
      if (previous instanceof HTMLElement && previous.isConnected) previous.focus();
    };
  }, []);

  const { texts } = props;
  return (
    <div class="confirm-modal" role="presentation">
      <button
        type="button"
        class="confirm-modal__backdrop"
        aria-label={texts.backdropLabel}
        onClick={props.onDismiss ?? props.onCancel}
      />
      <div
        class="confirm-modal__dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby={texts.titleId}
      >
        <p class="eyebrow">Shotmark</p>
        <h2 id={texts.titleId}>{texts.title}</h2>
        <p class="confirm-modal__copy">{texts.body}</p>
        <div class="confirm-modal__actions">
          <button ref={cancelRef} type="button" class="secondary-button" onClick={props.onCancel}>
            {texts.cancelLabel}
          </button>
          <button type="button" class="danger-button" onClick={props.onConfirm}>
            {texts.confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
