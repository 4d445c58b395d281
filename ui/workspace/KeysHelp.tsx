import { useEffect, useRef } from 'preact/hooks';

/** The board's keys, as the Keys panel lists them. They act when no text field has focus. */
export const BOARD_KEYS: readonly (readonly [string, string])[] = [
  ['M', 'Drop a cue at the playhead'],
  ['← →', 'Select the previous / next cue'],
  ['Enter', 'Edit the selected cue'],
  ['Delete', 'Delete the selected cue'],
  ['Esc', 'Close the editor, then clear the selection'],
  ['Ctrl+Z', 'Undo'],
  ['Shift+Ctrl+Z, Ctrl+Y', 'Redo'],
  ['Space', 'Play or pause'],
  ['Ctrl+wheel, Ctrl+= / Ctrl+−', 'Zoom in / out'],
  ['Shift+wheel', 'Scroll the song'],
  ['Ctrl+0', 'Show the whole song'],
  ['L', 'Show or hide the Notes list'],
];

/** Presses on the Keys button and panel are theirs, never a press on the waveform. */
const keepPress = (event: PointerEvent) => event.stopPropagation();

export function KeysButton(props: { open: boolean; onToggle: () => void }) {
  return (
    <button
      type="button"
      class="workspace__keys-button"
      aria-expanded={props.open ? 'true' : 'false'}
      aria-controls="workspace-keys"
      onPointerDown={keepPress}
      onClick={props.onToggle}
    >
      Keys
    </button>
  );
}

/** The list of keys, over the cards; Escape or a press elsewhere closes it. */
export function KeysPanel(props: { onClose: () => void }) {
  const panel = useRef<HTMLDivElement>(null);
  const { onClose } = props;
  useEffect(() => {
    // Capture phase: Escape closes the panel before the board would clear its selection.
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      onClose();
    };
    const onPress = (event: PointerEvent) => {
      const target = event.target;
      if (target instanceof Element && target.closest('.workspace__keys-button')) return;
      if (!(target instanceof Node) || !panel.current?.contains(target)) onClose();
    };
    window.addEventListener('keydown', onKey, true);
    document.addEventListener('pointerdown', onPress, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      document.removeEventListener('pointerdown', onPress, true);
    };
  }, [onClose]);
  return (
    <div
      ref={panel}
      id="workspace-keys"
      class="workspace__keys-panel"
      role="dialog"
      aria-label="Keys"
      onPointerDown={keepPress}
    >
      <dl>
        {BOARD_KEYS.map(([keys, what]) => (
          <div key={keys} class="workspace__keys-row">
            <dt>{keys}</dt>
            <dd>{what}</dd>
          </div>
        ))}
      </dl>
    </div>
  );
}
