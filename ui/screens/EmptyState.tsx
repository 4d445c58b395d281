import { ClickModeSwitcher, ThemeSwitcher } from './Switchers';
import type { EmptyStateProps, InstallHint } from './viewProps';

const FEATURE_CHIPS = [
  'Landscape-first iPhone layout',
  'QuickNote or Play mode note capture',
  'Drag confirmed notes anywhere around the waveform',
  'Tiny color borders keep scene ideas grouped',
  'Export as text, Excel, or CapCut-ready subtitles',
] as const;

interface InstallGuideProps {
  hint: InstallHint;
  canPromptInstall: boolean;
  promptInstall: () => void;
}

/** How to install the app here; offers the engine's install prompt when one is held. */
export function InstallGuide(props: InstallGuideProps) {
  return (
    <div class="install-guide" role="note">
      <div class="install-guide__copy">
        <strong>{props.hint.title}</strong>
        <span>{props.hint.detail}</span>
      </div>
      {props.canPromptInstall && (
        <button type="button" class="secondary-button" onClick={props.promptInstall}>
          Install app
        </button>
      )}
    </div>
  );
}

/** The start panel, shown until a song is loaded. */
export function EmptyState(props: EmptyStateProps) {
  return (
    <section class="empty-state">
      <div class="empty-state__panel">
        <p class="eyebrow">Shotmark</p>
        <h1>Storyboard a music video straight on the waveform.</h1>
        <p class="empty-state__copy">
          Drop in a track, tap where a visual idea hits, and keep fast storyboard notes glued to
          exact timestamps.
        </p>
        <button
          type="button"
          class="primary-button primary-button--hero"
          onClick={props.openFileChooser}
        >
          {props.isLoadingAudio ? 'Reading audio...' : 'Upload audio'}
        </button>
        {props.installHint && (
          <InstallGuide
            hint={props.installHint}
            canPromptInstall={props.canPromptInstall}
            promptInstall={props.promptInstall}
          />
        )}
        <ClickModeSwitcher
          hero
          clickMode={props.clickMode}
          onClickModeChange={props.onClickModeChange}
        />
        <ThemeSwitcher hero theme={props.theme} onThemeChange={props.onThemeChange} />
        <ul class="empty-state__specs" role="list">
          {FEATURE_CHIPS.map((chip) => (
            <li key={chip}>{chip}</li>
          ))}
        </ul>
      </div>
    </section>
  );
}
