import { useLayoutEffect, useState, type MutableRef } from 'preact/hooks';

export interface AreaSize {
  width: number;
  height: number;
}

const UNMEASURED: AreaSize = { width: 0, height: 0 };

/**
 * The element's inner box (content box; the work area has a border and no padding), 0 × 0 until
 * the first report of the size observer, then every reported size. Observation stops on unmount.
 */
export function useAreaSize(ref: MutableRef<HTMLElement | null>): AreaSize {
  const [size, setSize] = useState<AreaSize>(UNMEASURED);
  useLayoutEffect(() => {
    const element = ref.current;
    if (element === null || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver((entries) => {
      const entry = entries[entries.length - 1];
      if (entry === undefined) return;
      const { width, height } = entry.contentRect;
      setSize((old) => (old.width === width && old.height === height ? old : { width, height }));
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return size;
}
