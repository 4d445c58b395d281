import { isTextEntryTarget } from './spaceKey';

type KeyFacts = Pick<KeyboardEvent, 'key' | 'code' | 'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey'>;

/**
 * Ctrl+A, or Cmd+A on a Mac keyboard: the key that types "a", or, on a layout whose letters are
 * not Latin, the physical A key (a Latin layout that puts another letter there keeps it).
 */
export function isSelectAllKey(event: KeyFacts): boolean {
  if (!(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey) return false;
  const key = event.key.toLowerCase();
  return key === 'a' || (event.code === 'KeyA' && !/^[a-z]$/.test(key));
}

/** The element an event is about: text nodes stand for their parent element. */
function elementOf(target: EventTarget | null): EventTarget | null {
  if (typeof Node !== 'undefined' && target instanceof Node && !(target instanceof Element)) {
    return target.parentElement;
  }
  return target;
}

/**
 * The window's keydown: Ctrl+A outside a text field would select the whole page as text, so
 * its default is suppressed there; inside a text field it selects the field's text as usual.
 */
export const keepSelectAllInTextFields = (event: KeyboardEvent): void => {
  if (isSelectAllKey(event) && !isTextEntryTarget(elementOf(event.target))) event.preventDefault();
};

/**
 * The window's selectstart: a selection may begin only inside a text field. This also covers
 * selecting all by a command that never passes through the page's keys (the desktop app's Edit
 * menu, whose Ctrl+A accelerator runs the web engine's own select-all).
 */
export const keepSelectionInTextFields = (event: Event): void => {
  if (!isTextEntryTarget(elementOf(event.target))) event.preventDefault();
};
