import { BoardList } from './BoardList';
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

/** The start panel, shown while no board is open: the hero and, beside it, the stored boards. */
export function EmptyState(props: EmptyStateProps) {
  const hasBoards = (props.boards.cards?.length ?? 0) > 0;
  return (
    <section class={`empty-state${hasBoards ? ' empty-state--library' : ''}`}>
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
        <p class="empty-state__hint">Or open a board file (.shotmark) the same way.</p>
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
      {hasBoards && (
        <div class="empty-state__panel empty-state__panel--boards">
          <BoardList {...props.boards} />
        </div>
      )}
    </section>
  );
}
