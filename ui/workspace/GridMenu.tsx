import { useEffect, useRef } from 'preact/hooks';
import { formatClock } from '../lib/clock';
import { useEscapeKey } from '../screens/useEscapeKey';

export interface GridMenuAt {
  /** Where the menu opens, in the work area's box. */
  left: number;
  top: number;
  /** The song time pressed. */
  time: number;
}

/**
 * The beat grid's context menu, opened by a right-click on the band: "Bar 1 starts here" at the
 * beat nearest the press. Escape, a press elsewhere or a choice closes it.
 */
export function GridMenu(props: {
  at: GridMenuAt;
  onBarOne: (time: number) => void;
  onClose: () => void;
}) {
  const menu = useRef<HTMLDivElement>(null);
  const { onClose } = props;
  useEscapeKey(onClose, true);
  useEffect(() => {
    menu.current?.querySelector('button')?.focus();
    const onPress = (event: PointerEvent) => {
      if (!(event.target instanceof Node) || !menu.current?.contains(event.target)) onClose();
    };
    document.addEventListener('pointerdown', onPress, true);
    return () => document.removeEventListener('pointerdown', onPress, true);
  }, [onClose]);
  return (
    <div
      ref={menu}
      class="export-menu workspace__grid-menu"
      role="menu"
      aria-label="Beat grid"
      style={{ left: `${props.at.left}px`, top: `${props.at.top}px` }}
      onPointerDown={(event) => event.stopPropagation()}
    >
      <button
        type="button"
        role="menuitem"
        class="export-menu__item"
        onClick={() => {
          onClose();
          props.onBarOne(props.at.time);
        }}
      >
        <span>Bar 1 starts here</span>
        <span class="export-menu__hint">{formatClock(props.at.time)}</span>
      </button>
    </div>
  );
}
