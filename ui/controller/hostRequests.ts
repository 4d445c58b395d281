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
 * - 'showBoards' (Ctrl+O): saves the open board and shows the board list; answers 'done'.
 * - 'saveBoard' (Ctrl+S, File ▸ Save Board As…): starts the download of the open board's file;
 *   answers 'done', or 'idle' when no board is open.
 *
 * Messages are objects naming their kind in `request`:
 * - { request: 'openFile', url, name }: a file the desktop handed over (command line, a second
 *   launch), served by the host at `url` under the app's own address; the page fetches it and
 *   opens it as a song or a board file. Answers 'opening'. The page never reads a path.
 * - { request: 'notice', text }: a sentence for the error banner. Answers 'shown'.
 * - { request: 'storageUnavailable', text }: why nothing can be saved here; shown now and in
 *   place of every later save failure. Answers 'shown'.
 *
 * Any other request is answered 'unknown'; a message without its fields 'refused'.
 */
export type HostRequest = 'flushDraft' | 'undo' | 'redo' | 'showBoards' | 'saveBoard';
export type HostMessageKind = 'openFile' | 'notice' | 'storageUnavailable';

type Handler = () => Promise<string> | string;
type MessageHandler = (message: Record<string, unknown>) => Promise<string> | string;
type HostEntry = (request: unknown) => Promise<string>;

declare global {
  interface Window {
    shotmarkHost?: HostEntry;
  }
}

const handlers = new Map<string, Handler>();
const messageHandlers = new Map<string, MessageHandler>();

function isMessage(value: unknown): value is Record<string, unknown> & { request: string } {
  return (
    typeof value === 'object' &&
    value !== null &&
    typeof (value as { request?: unknown }).request === 'string'
  );
}

const entry: HostEntry = async (request) => {
  if (isMessage(request)) {
    const handler = messageHandlers.get(request.request);
    return handler === undefined ? 'unknown' : handler(request);
  }
  const handler = typeof request === 'string' ? handlers.get(request) : undefined;
  return handler === undefined ? 'unknown' : handler();
};

function withdrawEntryWhenUnused(): void {
  const unused = handlers.size === 0 && messageHandlers.size === 0;
  if (unused && window.shotmarkHost === entry) delete window.shotmarkHost;
}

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
    withdrawEntryWhenUnused();
  };
}

/** Answers one kind of message from the host; the returned function withdraws the answer. */
export function answerHostMessage(kind: HostMessageKind, handler: MessageHandler): () => void {
  if (typeof window === 'undefined') return () => undefined;
  messageHandlers.set(kind, handler);
  window.shotmarkHost = entry;
  return () => {
    if (messageHandlers.get(kind) === handler) messageHandlers.delete(kind);
    withdrawEntryWhenUnused();
  };
}
