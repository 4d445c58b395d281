import { useState } from 'preact/hooks';
import { EmptyState } from './EmptyState';
import { initialState } from './state';

// Minimal shell: the start panel only. The storyboard controller replaces this.
export function AppShell() {
  const [state] = useState(() => initialState('contrast', 'quick', false));
  return (
    <div class={`app-shell theme--${state.theme}`}>
      <div class="app-ambient" aria-hidden="true" />
      <EmptyState
        clickMode={state.clickMode}
        theme={state.theme}
        isLoadingAudio={state.isLoadingAudio}
        installHint={null}
        canPromptInstall={false}
        openFileChooser={() => undefined}
        onThemeChange={() => undefined}
        onClickModeChange={() => undefined}
        promptInstall={() => undefined}
      />
    </div>
  );
}
