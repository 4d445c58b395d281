import type { EmptyStateProps } from './viewProps';

// Plain start panel; the full start screen replaces it.
export function EmptyState(props: EmptyStateProps) {
  return (
    <section class="empty-state">
      <div class="empty-state__panel">
        <p class="eyebrow">Shotmark</p>
        <h1>Storyboard a music video straight on the waveform.</h1>
        <button
          type="button"
          class="primary-button primary-button--hero"
          onClick={props.openFileChooser}
        >
          {props.isLoadingAudio ? 'Reading audio...' : 'Upload audio'}
        </button>
      </div>
    </section>
  );
}
