/**
 * Whether the engine hands an animated element's new transform straight to its compositor.
 * Blink does (for an element with a running or paused transform animation) and is the engine
 * that names itself in `navigator.userAgentData`. WebKit instead puts every card stacked above
 * such an element on a compositing layer of its own, hundreds of them, and a playing board
 * then stalls for seconds a frame; there the moving layers stay plain transforms.
 */
export function composesMovingLayers(nav: Navigator): boolean {
  return 'userAgentData' in nav;
}

/** Marks the page for moving-layers.css where the engine composes the moving layers. */
export function markMovingLayers(root: HTMLElement, nav: Navigator): void {
  if (composesMovingLayers(nav)) root.dataset.movingLayers = 'held';
}

/**
 * The inline style that puts a moving layer (moving-layers.css) at `transform`: where the page
 * is marked, the custom property its held animation reads; elsewhere the transform itself.
 * WebKit (2.50) keeps a few KB for every change of an inline custom property that a transform
 * reads and does not give them back, which a playhead moving on every frame of playback turns
 * into tens of MiB a minute; a changed transform keeps nothing.
 */
export function layerTransform(
  transform: string,
  root: HTMLElement | null = typeof document === 'undefined' ? null : document.documentElement,
): Record<string, string> {
  return root?.dataset.movingLayers === 'held' ? { '--layer-transform': transform } : { transform };
}
