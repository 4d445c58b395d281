import { createHash } from 'node:crypto';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { readFileSync, readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makeProfile } from './support/profile';
import { APP_ORIGIN, DIST_DIR, START_PANEL_TEXT, TEST_BINARY, requireFile } from './support/paths';
import { WebDriverSession } from './support/webdriver';
import {
  minimumSize,
  screenSize,
  waitForShotmarkWindow,
  windowGeometry,
  windowPid,
  windowTitles,
} from './support/x11';

const EXPECTED_TYPES: Record<string, string> = {
  html: 'text/html',
  js: 'text/javascript',
  css: 'text/css',
  svg: 'image/svg+xml',
  png: 'image/png',
  webmanifest: 'application/manifest+json',
};

interface Served {
  status: number;
  type: string | null;
  allowOrigin: string | null;
  sha256: string;
}

/** Fetches a path from the page and reports what came back (body as a SHA-256). */
const FETCH_SCRIPT = `
  const response = await fetch(arguments[0], { cache: 'no-store' });
  const bytes = await response.arrayBuffer();
  const digest = await crypto.subtle.digest('SHA-256', bytes);
  return {
    status: response.status,
    type: response.headers.get('content-type'),
    allowOrigin: response.headers.get('access-control-allow-origin'),
    sha256: [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join(''),
  };`;

function builtFiles(dir = DIST_DIR): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? builtFiles(join(dir, entry.name)) : [join(dir, entry.name)],
  );
}

const sha256 = (bytes: Buffer): string => createHash('sha256').update(bytes).digest('hex');

/** The embedded table is made from dist/ at build time; a later page build makes them differ. */
const STALE_HINT = 'if dist/ was rebuilt after the host, run "make build" again';
const mediaType = (type: string | null): string | undefined => type?.split(';')[0]?.trim();

describe('the main window and its page (test build under WebDriver)', () => {
  let session: WebDriverSession;
  let windowId: string;

  beforeAll(async () => {
    session = await WebDriverSession.start(requireFile(TEST_BINARY), makeProfile('window'));
    await session.waitFor(`return document.readyState === 'complete'`);
    windowId = await waitForShotmarkWindow();
  });

  afterAll(async () => {
    const pid = windowId ? await windowPid(windowId).catch(() => 0) : 0;
    await session?.close();
    if (pid > 0) {
      try {
        process.kill(pid, 'SIGKILL'); // the driver normally closes the app itself
      } catch {
        // already gone
      }
    }
  });

  it('is one window titled "Shotmark" with a 1600×960 inside and a 1180×720 minimum', async () => {
    expect(await windowTitles(windowId)).toMatchObject({ netWmName: 'Shotmark' });
    const window = await windowGeometry(windowId);
    expect({ width: window.width, height: window.height }).toEqual({ width: 1600, height: 960 });
    expect(await minimumSize(windowId)).toEqual({ width: 1180, height: 720 });

    // The web view fills the window below the menu bar.
    const viewport = await session.execute<{ width: number; height: number }>(
      'return { width: innerWidth, height: innerHeight };',
    );
    expect(viewport.width).toBe(1600);
    expect(viewport.height).toBeLessThan(960);
    expect(viewport.height).toBeGreaterThan(960 - 80);
  });

  it('opens centred on the screen', async () => {
    const screen = await screenSize();
    const window = await windowGeometry(windowId);
    const expected = {
      x: Math.trunc((screen.width - window.width) / 2),
      y: Math.trunc((screen.height - window.height) / 2),
    };
    expect(Math.abs(window.x - expected.x)).toBeLessThanOrEqual(4);
    expect(Math.abs(window.y - expected.y)).toBeLessThanOrEqual(4);
  });

  it('loads index.html from the app origin to its load event and shows the start panel', async () => {
    expect(await session.url()).toBe(`${APP_ORIGIN}/index.html`);
    const page = await session.waitFor<{ state: string; hasStartPanel: boolean }>(
      `const hasStartPanel = document.body.innerText.includes(arguments[0]);
       return hasStartPanel && { state: document.readyState, hasStartPanel };`,
      30_000,
      [START_PANEL_TEXT],
    );
    expect(page).toEqual({ state: 'complete', hasStartPanel: true });
  });

  it('serves every built file byte for byte, with its content type and the origin header', async () => {
    const files = builtFiles();
    expect(files.length).toBeGreaterThanOrEqual(10);
    for (const file of files) {
      const path = '/' + relative(DIST_DIR, file).split('\\').join('/');
      const served = await session.executeAsync<Served>(FETCH_SCRIPT, [path]);
      const extension = path.slice(path.lastIndexOf('.') + 1);
      expect({ path, ...served, type: mediaType(served.type) }, STALE_HINT).toEqual({
        path,
        status: 200,
        type: EXPECTED_TYPES[extension],
        allowOrigin: APP_ORIGIN,
        sha256: sha256(readFileSync(file)),
      });
    }
  });

  it.each([
    ['/', '/index.html', 'text/html'],
    ['/index.html/', '/index.html', 'text/html'],
    ['/index.html?install=1#top', '/index.html', 'text/html'],
    ['/deep/link', '/index.html', 'text/html'],
    ['/missing.png', '/index.html', 'text/html'],
    ['/assets/', '/index.html', 'text/html'],
    ['/sw%2Ejs', '/sw.js', 'text/javascript'],
    ['/manifest.webmanifest', '/manifest.webmanifest', 'application/manifest+json'],
    ['/%2e%2e%2f%2e%2e%2fetc%2fpasswd', '/index.html', 'text/html'],
  ])('answers %s with %s as %s', async (request, file, type) => {
    const served = await session.executeAsync<Served>(FETCH_SCRIPT, [request]);
    expect({ ...served, type: mediaType(served.type) }, STALE_HINT).toEqual({
      status: 200,
      type,
      allowOrigin: APP_ORIGIN,
      sha256: sha256(readFileSync(join(DIST_DIR, file))),
    });
  });

  it('offers the page no exportBridge channel', async () => {
    const bridge = await session.execute<string>(
      `const handlers = window.webkit && window.webkit.messageHandlers;
       return typeof (handlers && handlers.exportBridge);`,
    );
    expect(bridge).toBe('undefined');
  });

  it('does not load another origin in the window', async () => {
    const requests: string[] = [];
    const server: Server = createServer((req, res) => {
      requests.push(req.url ?? '');
      res.writeHead(200, { 'content-type': 'text/html' });
      res.end('<title>elsewhere</title><p>elsewhere</p>');
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    const { port } = server.address() as AddressInfo;
    try {
      await session.execute('location.href = arguments[0]; return null;', [
        `http://127.0.0.1:${port}/elsewhere`,
      ]);
      await new Promise((r) => setTimeout(r, 2000));
      const now = await session.waitFor<{ href: string; text: string }>(
        `return document.readyState === 'complete' &&
           { href: location.href, text: document.body.innerText };`,
      );
      expect(requests).toEqual([]);
      expect(now.href).toBe(`${APP_ORIGIN}/index.html`);
      expect(now.text).toContain(START_PANEL_TEXT);
    } finally {
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
    }
  });
});
