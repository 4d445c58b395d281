import type { ConfirmModalProps } from './viewProps';

// Plain dialog; the full confirmation dialog replaces it.
export function ConfirmModal(props: ConfirmModalProps) {
  return (
    <div class="confirm-modal" role="presentation">
      <div
        class="confirm-modal__dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="nuke-confirm-title"
      >
        <h2 id="nuke-confirm-title">Nuke notes</h2>
        <button type="button" class="secondary-button" onClick={props.onCancel}>
          Cancel
        </button>
        <button type="button" class="danger-button" onClick={props.onConfirm}>
          Detonate
        </button>
      </div>
    </div>
  );
}
