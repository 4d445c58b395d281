import { useEffect, useRef } from 'preact/hooks';
import type { ConfirmModalProps } from './viewProps';

/**
 * The nuke confirmation. It exists only while open, so its Escape listener lives exactly as long
 * as the dialog. Focus moves to Cancel on open and returns to where it was on close.
 */
export function ConfirmModal(props: ConfirmModalProps) {
  const onEscapeRef = useRef(props.onEscape);
  onEscapeRef.current = props.onEscape;
  const cancelRef = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onEscapeRef.current();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);

  useEffect(() => {
    const previous = document.activeElement;
    cancelRef.current?.focus();
    return () => {
      if (previous instanceof HTMLElement && previous.isConnected) previous.focus();
    };
  }, []);

  return (
    <div class="confirm-modal" role="presentation">
      <button
        type="button"
        class="confirm-modal__backdrop"
        aria-label="Close note nuke confirmation"
        onClick={props.onCancel}
      />
      <div
        class="confirm-modal__dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="nuke-confirm-title"
      >
        <p class="eyebrow">Shotmark</p>
        <h2 id="nuke-confirm-title">Nuke notes</h2>
        <p class="confirm-modal__copy">are you sure you would like to detonate the nuke?</p>
        <div class="confirm-modal__actions">
          <button ref={cancelRef} type="button" class="secondary-button" onClick={props.onCancel}>
            Cancel
          </button>
          <button type="button" class="danger-button" onClick={props.onConfirm}>
            Detonate
          </button>
        </div>
      </div>
    </div>
  );
}
