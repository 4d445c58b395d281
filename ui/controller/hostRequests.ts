/**
 * The page's one entry point for the desktop host. The host evaluates
 * `window.shotmarkHost(request)` and awaits the answer; nothing else passes between them.
 *
 * - 'flushDraft': write the pending draft change now (asked before the window closes or the app
 *   quits). Answers 'saved', 'idle' (nothing pending, or auto-save not armed) or 'failed'.
 */
export interface HostRequestHandlers {
  flushDraft(): Promise<string>;
}

type HostEntry = (request: unknown) => Promise<string>;

declare global {
  interface Window {
    shotmarkHost?: HostEntry;
  }
}

/** Installs the entry point; the returned function removes it again. */
export function installHostRequests(handlers: HostRequestHandlers): () => void {
  if (typeof window === 'undefined') return () => undefined;
  const entry: HostEntry = async (request) => {
    if (request === 'flushDraft') return handlers.flushDraft();
    return 'unknown';
  };
  window.shotmarkHost = entry;
  return () => {
    if (window.shotmarkHost === entry) delete window.shotmarkHost;
  };
}
