import { useLayoutEffect, useRef } from 'preact/hooks';

/**
 * Escape anywhere in the window calls `onEscape` while the calling dialog is shown; listening
 * starts before the dialog is first painted, so an Escape pressed the moment it shows counts.
 * `capture`: heard before the board's own keys (which would clear the selection).
 */
export function useEscapeKey(onEscape: () => void, capture = false): void {
  const latest = useRef(onEscape);
  latest.current = onEscape;
  useLayoutEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      if (capture) event.preventDefault();
      latest.current();
    };
    window.addEventListener('keydown', onKeyDown, capture);
    return () => window.removeEventListener('keydown', onKeyDown, capture);
  }, [capture]);
}
