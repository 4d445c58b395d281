/** Device pixels per CSS px on the screen now; 1 where there is no window (server-side tests). */
export function screenPixelRatio(): number {
  return typeof window === 'undefined' ? 1 : window.devicePixelRatio;
}
