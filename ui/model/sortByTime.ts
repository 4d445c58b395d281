/**
 * A new list ordered by time. Array#sort is stable, so items at the same time keep the order
 * they had in the given list (the cue list's rule, which the layout, the exports and the
 * restore rely on too).
 */
export function sortByTime<T extends { readonly time: number }>(items: readonly T[]): T[] {
  return [...items].sort((a, b) => a.time - b.time);
}
