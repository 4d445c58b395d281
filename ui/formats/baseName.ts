/**
 * The audio file name without its last extension (a final "." and the characters after it, none
 * of which is a "."), or "shotmark" when nothing is left. Nothing else is changed.
 */
export function exportBaseName(audioFileName: string): string {
  const base = audioFileName.replace(/\.[^.]+$/, '');
  return base === '' ? 'shotmark' : base;
}
