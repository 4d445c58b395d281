import { createServer, type Server } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

export interface StaticServer {
  origin: string;
  /** Method and path of every request received, in order. */
  requests: { method: string; path: string }[];
  /** Serves this body for the path instead of the file (tests that change a file between loads). */
  override(path: string, body: string | null): void;
  /** While offline, every request is answered by dropping the connection. */
  setOffline(offline: boolean): void;
  close(): Promise<void>;
}

/** Serves the built page (dist/) on 127.0.0.1 at a free port. */
export async function startStaticServer(root = resolve('dist')): Promise<StaticServer> {
  let offline = false;
  const requests: { method: string; path: string }[] = [];
  const overrides = new Map<string, string>();
  const server: Server = createServer((req, res) => {
    if (offline) {
      req.socket.destroy();
      return;
    }
    void (async () => {
      const url = new URL(req.url ?? '/', 'http://localhost');
      requests.push({ method: req.method ?? 'GET', path: url.pathname });
      const replaced = overrides.get(url.pathname);
      if (replaced !== undefined) {
        res.writeHead(200, {
          'content-type': TYPES[extname(url.pathname)] ?? 'text/plain',
          'cache-control': 'no-store',
          'access-control-allow-origin': '*',
        });
        res.end(replaced);
        return;
      }
      let path = normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, '');
      if (path.endsWith('/')) path += 'index.html';
      const file = join(root, path);
      try {
        if (!file.startsWith(root) || !(await stat(file)).isFile()) throw new Error('missing');
        const body = await readFile(file);
        res.writeHead(200, {
          'content-type': TYPES[extname(file)] ?? 'application/octet-stream',
          'cache-control': 'no-store',
          'access-control-allow-origin': '*',
        });
        res.end(body);
      } catch {
        res.writeHead(404, { 'content-type': 'text/plain' });
        res.end('not found');
      }
    })();
  });
  await new Promise<void>((ok) => server.listen(0, '127.0.0.1', ok));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    origin: `http://127.0.0.1:${port}`,
    requests,
    override(path, body) {
      if (body === null) overrides.delete(path);
      else overrides.set(path, body);
    },
    setOffline(value) {
      offline = value;
    },
    close: () =>
      new Promise<void>((ok) => {
        server.closeAllConnections();
        server.close(() => ok());
      }),
  };
}
