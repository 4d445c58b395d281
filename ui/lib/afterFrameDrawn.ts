/**
 * Runs `callback` in a task of its own once a frame has been drawn from now: at the next
 * animation frame a zero-delay timer is set, and a timer set in an animation frame fires after
 * that frame's rendering. Work done there (a large render, say) cannot slip into the frame the
 * page is about to draw, as work done in the animation frame itself would. Returns a function
 * that cancels whichever of the two is still waiting.
 */
export function afterFrameDrawn(callback: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(callback, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    if (timer !== null) clearTimeout(timer);
  };
}
