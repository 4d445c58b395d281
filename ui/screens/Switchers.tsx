import type { ClickMode, Theme } from '../model/types';

interface TabOption<T extends string> {
  value: T;
  label: string;
}

interface TabSwitcherProps<T extends string> {
  className: string;
  label: string;
  options: readonly TabOption<T>[];
  selected: T;
  onSelect: (value: T) => void;
}

/**
 * A row of tab buttons for one setting. The current value's tab is marked `is-selected` and
 * aria-selected; pressing any tab, the current one included, reports its value.
 */
function TabSwitcher<T extends string>(props: TabSwitcherProps<T>) {
  return (
    <div class={props.className} role="tablist" aria-label={props.label}>
      {props.options.map((option) => {
        const isSelected = option.value === props.selected;
        return (
          <button
            key={option.value}
            type="button"
            role="tab"
            aria-selected={isSelected}
            class={isSelected ? 'is-selected' : undefined}
            onClick={() => props.onSelect(option.value)}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}

const THEME_OPTIONS: readonly TabOption<Theme>[] = [
  { value: 'contrast', label: 'Contrast' },
  { value: 'future', label: 'Future' },
  { value: 'dark', label: 'Dark' },
];

const CLICK_MODE_OPTIONS: readonly TabOption<ClickMode>[] = [
  { value: 'quick', label: 'QuickNote' },
  { value: 'normal', label: 'Play mode' },
];

interface SwitcherProps {
  /** The start panel's larger form of the switcher. */
  hero?: boolean;
}

export function ThemeSwitcher(
  props: SwitcherProps & { theme: Theme; onThemeChange: (theme: Theme) => void },
) {
  return (
    <TabSwitcher
      className={props.hero ? 'theme-switcher theme-switcher--hero' : 'theme-switcher'}
      label="Theme"
      options={THEME_OPTIONS}
      selected={props.theme}
      onSelect={props.onThemeChange}
    />
  );
}

export function ClickModeSwitcher(
  props: SwitcherProps & { clickMode: ClickMode; onClickModeChange: (mode: ClickMode) => void },
) {
  return (
    <TabSwitcher
      className={props.hero ? 'mode-switcher theme-switcher--hero' : 'mode-switcher'}
      label="Click mode"
      options={CLICK_MODE_OPTIONS}
      selected={props.clickMode}
      onSelect={props.onClickModeChange}
    />
  );
}
