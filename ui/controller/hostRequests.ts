/**
 * The page's one entry point for the desktop host. The host evaluates
 * `window.shotmarkHost(request)` and awaits the answer; nothing else passes between them.
 *
 * - 'flushDraft': write the pending draft change now (asked before the window closes or the app
 *   quits). Answers 'saved', 'idle' (nothing pending, or auto-save not armed) or 'failed'.
 * - 'undo' / 'redo' (the Edit menu): answers 'text' when a text field has focus, so the host
 *   edits the text instead; otherwise undoes or redoes a board step and answers 'done', or
 *   'idle' when there was nothing to do.
 *
 * Any other request is answered 'unknown'.
 */
export type HostRequest = 'flushDraft' | 'undo' | 'redo';

type Handler = () => Promise<string> | string;
type HostEntry = (request: unknown) => Promise<string>;

declare global {
  interface Window {
    shotmarkHost?: HostEntry;
  }
}

const handlers = new Map<string, Handler>();

const entry: HostEntry = async (request) => {
  const handler = typeof request === 'string' ? handlers.get(request) : undefined;
  return handler === undefined ? 'unknown' : handler();
};

/**
 * Answers one request from the host; the returned function withdraws the answer again. The
 * entry point exists while at least one request is answered.
 */
export function answerHostRequest(request: HostRequest, handler: Handler): () => void {
  if (typeof window === 'undefined') return () => undefined;
  handlers.set(request, handler);
  window.shotmarkHost = entry;
  return () => {
    if (handlers.get(request) === handler) handlers.delete(request);
    if (handlers.size === 0 && window.shotmarkHost === entry) delete window.shotmarkHost;
  };
}
