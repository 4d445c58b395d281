import { isTextEntryTarget } from './spaceKey';

/** What a key on the board asks for. */
export type BoardCommand =
  | 'dropCue'
  | 'previousCue'
  | 'nextCue'
  | 'editCue'
  | 'deleteCue'
  | 'escape'
  | 'undo'
  | 'redo'
  | 'zoomIn'
  | 'zoomOut'
  | 'wholeSong'
  | 'toggleList'
  | 'toggleGrid'
  /** T on the beat while playing: four taps or more set the grid's tempo and phase. */
  | 'tapTempo'
  /** Alt+M: a cue at the playhead, placed freely, not on the beat grid. */
  | 'dropCueFree'
  /** Alt+← / Alt+→: the selected cue one grid step earlier or later. */
  | 'cueStepBack'
  | 'cueStepOn'
  /** Alt+, / Alt+.: the whole grid 10 ms earlier or later. */
  | 'gridEarlier'
  | 'gridLater';

type KeyFacts = Pick<
  KeyboardEvent,
  'key' | 'code' | 'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey' | 'repeat' | 'target'
>;

/** Elements whose own Enter activates them. */
function activatesOnEnter(target: EventTarget | null): boolean {
  return (
    typeof Element !== 'undefined' &&
    target instanceof Element &&
    target.closest('button, a[href], select, summary, [role="button"], [role="menuitem"]') !== null
  );
}

/**
 * The board command of a key press, or null when the key is not the board's: keys typed into a
 * text field stay there, held keys repeat nothing, and Enter on a button is the button's.
 * Whether a song is loaded and no dialog is open is the caller's to check.
 */
export function boardCommand(event: KeyFacts): BoardCommand | null {
  if (event.repeat || isTextEntryTarget(event.target)) return null;
  const command = event.ctrlKey || event.metaKey;
  if (command && !event.altKey) {
    const key = event.key.toLowerCase();
    if (key === 'z') return event.shiftKey ? 'redo' : 'undo';
    if (key === 'y' && !event.shiftKey) return 'redo';
    // Ctrl+= (or Ctrl++ with Shift, and the keypad's plus) zooms in, Ctrl+− out, Ctrl+0 shows
    // the whole song, as in editors' timelines.
    if (key === '=' || key === '+' || event.code === 'NumpadAdd') return 'zoomIn';
    if (key === '-' || key === '_' || event.code === 'NumpadSubtract') return 'zoomOut';
    if (key === '0' || event.code === 'Numpad0') return 'wholeSong';
    return null;
  }
  if (command) return null;
  if (event.altKey) {
    if (!event.shiftKey && event.key === 'ArrowLeft') return 'cueStepBack';
    if (!event.shiftKey && event.key === 'ArrowRight') return 'cueStepOn';
    if (!event.shiftKey && (event.key === ',' || event.code === 'Comma')) return 'gridEarlier';
    if (!event.shiftKey && (event.key === '.' || event.code === 'Period')) return 'gridLater';
    const free =
      (event.key === 'm' || event.key === 'M' || event.code === 'KeyM') && !event.shiftKey;
    return free ? 'dropCueFree' : null;
  }
  switch (event.key) {
    case 'm':
    case 'M':
      return event.shiftKey ? null : 'dropCue';
    case 'ArrowLeft':
      return event.shiftKey ? null : 'previousCue';
    case 'ArrowRight':
      return event.shiftKey ? null : 'nextCue';
    case 'Enter':
      return event.shiftKey || activatesOnEnter(event.target) ? null : 'editCue';
    case 'Delete':
    case 'Backspace':
      return 'deleteCue';
    case 'Escape':
      return 'escape';
    case 'l':
    case 'L':
      return event.shiftKey ? null : 'toggleList';
    case 'g':
    case 'G':
      return event.shiftKey ? null : 'toggleGrid';
    case 't':
    case 'T':
      return event.shiftKey ? null : 'tapTempo';
    default:
      return null;
  }
}
