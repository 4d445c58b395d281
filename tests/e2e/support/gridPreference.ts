/**
 * The page's beat grid starts hidden in the end-to-end tests unless a test shows it: the test
 * songs swell once a second, a steady beat the page finds and snaps clicks, M and drags to,
 * while most tests place cues at exact times. The tests of the grid show it themselves.
 */
export const GRID_HIDDEN_BY_DEFAULT = `
  try {
    if (localStorage.getItem('shotmark-grid') === null) localStorage.setItem('shotmark-grid', 'hidden');
  } catch {
    // A page without storage shows the grid; no test there depends on it.
  }`;
