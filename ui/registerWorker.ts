/**
 * Registers the offline worker once the page has loaded. Failures are ignored: the page works
 * the same without it (the desktop host's custom scheme refuses workers, for one).
 */
export function registerOfflineWorker(): void {
  if (!('serviceWorker' in navigator)) return;
  const register = () => {
    navigator.serviceWorker
      .register(new URL('./sw.js', window.location.href))
      .catch(() => undefined);
  };
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, { once: true });
}
