import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';

/**
 * Lets a test run scripts in a page of the host without WebDriver (which would force ephemeral
 * website data). The injected bootstrap long-polls this loopback server for scripts, runs each
 * as an async function body and posts the outcome back.
 */
export interface PageChannel {
  /**
   * JavaScript to inject (at the document's end): serves scripts from then on (so a page whose
   * load event never comes can still be inspected) and posts "loaded" with the page's facts at
   * its load event.
   */
  bootstrap: string;
  /** Runs an async function body in the page and resolves with its JSON result. */
  run<T>(body: string, timeoutMs?: number): Promise<T>;
  close(): Promise<void>;
}

interface Pending {
  resolve: (value: unknown) => void;
  reject: (error: Error) => void;
}

interface Outcome {
  id: number;
  ok: boolean;
  value?: unknown;
  error?: string;
}

const LONG_POLL_MS = 20_000;

export async function openPageChannel(): Promise<PageChannel> {
  let nextId = 1;
  const queue: { id: number; body: string }[] = [];
  const waiting: ServerResponse[] = [];
  const pending = new Map<number, Pending>();

  const reply = (res: ServerResponse, status: number, body = ''): void => {
    res.writeHead(status, {
      'access-control-allow-origin': '*',
      'cache-control': 'no-store',
      'content-type': 'application/json',
    });
    res.end(body);
  };
  const hand = (): void => {
    while (queue.length > 0 && waiting.length > 0) {
      reply(waiting.shift()!, 200, JSON.stringify(queue.shift()));
    }
  };
  const readBody = (req: IncomingMessage): Promise<string> =>
    new Promise((resolve) => {
      let text = '';
      req.setEncoding('utf8');
      req.on('data', (chunk: string) => (text += chunk));
      req.on('end', () => resolve(text));
    });

  const server = createServer((req, res) => {
    if (req.url === '/next' && req.method === 'GET') {
      waiting.push(res);
      const timer = setTimeout(() => {
        const at = waiting.indexOf(res);
        if (at >= 0) {
          waiting.splice(at, 1);
          reply(res, 204);
        }
      }, LONG_POLL_MS);
      res.once('close', () => {
        clearTimeout(timer);
        // A page that went away (reload, navigation) no longer waits for scripts.
        const at = waiting.indexOf(res);
        if (at >= 0) waiting.splice(at, 1);
      });
      hand();
      return;
    }
    if (req.url === '/done' && req.method === 'POST') {
      void readBody(req).then((text) => {
        const outcome = JSON.parse(text) as Outcome;
        const entry = pending.get(outcome.id);
        pending.delete(outcome.id);
        if (entry && outcome.ok) entry.resolve(outcome.value);
        else if (entry) entry.reject(new Error(`page script failed: ${outcome.error}`));
        reply(res, 204);
      });
      return;
    }
    reply(res, 404);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;

  const bootstrap = `(() => {
  const base = 'http://127.0.0.1:${port}';
  const post = (message) => window.webkit.messageHandlers.shotmarkTest.postMessage(String(message));
  const serve = async () => {
    for (;;) {
      let command = null;
      try {
        const response = await fetch(base + '/next', { cache: 'no-store' });
        if (response.status === 200) command = await response.json();
      } catch (error) {
        post('channel error ' + String(error));
        await new Promise((r) => setTimeout(r, 500));
        continue;
      }
      if (!command) continue;
      let outcome;
      try {
        const run = new Function('return (async () => {' + command.body + '\\n})();');
        outcome = { id: command.id, ok: true, value: await run() };
      } catch (error) {
        // WebKit's stack holds the frames only, not the message: both are sent.
        const stack = (error && error.stack) || '';
        outcome = { id: command.id, ok: false, error: String(error) + (stack ? '\\n' + stack : '') };
      }
      try {
        await fetch(base + '/done', { method: 'POST', body: JSON.stringify(outcome) });
      } catch (error) {
        post('channel error ' + String(error));
      }
    }
  };
  const start = () => {
    post('loaded ' + JSON.stringify({
      href: location.href,
      innerWidth: innerWidth,
      innerHeight: innerHeight,
      devicePixelRatio: devicePixelRatio,
    }));
  };
  void serve();
  if (document.readyState === 'complete') start();
  else addEventListener('load', start, { once: true });
})();
`;

  return {
    bootstrap,
    run<T>(body: string, timeoutMs = 30_000): Promise<T> {
      const id = nextId++;
      return new Promise<T>((resolve, reject) => {
        const timer = setTimeout(() => {
          pending.delete(id);
          reject(new Error(`page script ${id} gave no answer within ${timeoutMs} ms`));
        }, timeoutMs);
        pending.set(id, {
          resolve: (value) => {
            clearTimeout(timer);
            resolve(value as T);
          },
          reject: (error) => {
            clearTimeout(timer);
            reject(error);
          },
        });
        queue.push({ id, body });
        hand();
      });
    },
    async close() {
      for (const res of waiting.splice(0)) reply(res, 204);
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
    },
  };
}

/** The facts the bootstrap posts at the page's load event. */
export interface LoadedFacts {
  href: string;
  innerWidth: number;
  innerHeight: number;
  devicePixelRatio: number;
}

export function parseLoaded(message: string): LoadedFacts {
  return JSON.parse(message.slice('loaded '.length)) as LoadedFacts;
}
