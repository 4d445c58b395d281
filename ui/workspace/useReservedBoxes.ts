import { useLayoutEffect, useState, type MutableRef } from 'preact/hooks';
import type { Box } from './boxField';

const NONE: readonly Box[] = [];

function sameBoxes(a: readonly Box[], b: readonly Box[]): boolean {
  return (
    a.length === b.length &&
    a.every(
      (box, i) =>
        box.left === b[i]!.left &&
        box.top === b[i]!.top &&
        box.width === b[i]!.width &&
        box.height === b[i]!.height,
    )
  );
}

/**
 * The boxes of the hint texts and the footer's texts in the work area's inner box, measured
 * after each change of the area's size or of the hint: the layout keeps automatically placed
 * cards clear of them, so no card hides a hint or the Keys button. Null until they have been
 * measured for this size and hint: the board is laid out once they are known, not before and
 * again after (the measure comes before the first picture either way).
 */
export function useReservedBoxes(
  areaRef: MutableRef<HTMLElement | null>,
  width: number,
  height: number,
  hint: string,
): readonly Box[] | null {
  const key = `${width} ${height} ${hint}`;
  const [measure, setMeasure] = useState<{ key: string; boxes: readonly Box[] }>({
    key: '',
    boxes: NONE,
  });
  useLayoutEffect(() => {
    const area = areaRef.current;
    if (area === null) return;
    if (width <= 0 || height <= 0) {
      setMeasure((old) => (old.key === key ? old : { key, boxes: NONE }));
      return;
    }
    const outer = area.getBoundingClientRect();
    const left = outer.left + area.clientLeft;
    const top = outer.top + area.clientTop;
    const measured: Box[] = [];
    for (const element of area.querySelectorAll(
      ':scope > .workspace__hint > *, :scope > .workspace__footer > *',
    )) {
      const box = element.getBoundingClientRect();
      if (box.width <= 0 || box.height <= 0) continue;
      measured.push({
        left: box.left - left,
        top: box.top - top,
        width: box.width,
        height: box.height,
      });
    }
    setMeasure((old) =>
      old.key === key && sameBoxes(old.boxes, measured)
        ? old
        : { key, boxes: sameBoxes(old.boxes, measured) ? old.boxes : measured },
    );
  }, [areaRef, width, height, hint, key]);
  return measure.key === key ? measure.boxes : null;
}
