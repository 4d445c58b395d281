import { afterAll, beforeAll, beforeEach, afterEach, expect, test } from 'vitest';
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { useServedPage } from '../support/pageFixture';
import { startStaticServer, type StaticServer } from '../support/server';

const CORE_ASSETS = [
  '/',
  '/index.html',
  '/manifest.webmanifest',
  '/favicon.svg',
  '/icons.svg',
  '/apple-touch-icon.png',
  '/app-icon-192.png',
  '/app-icon-512.png',
];

const app = useServedPage();
/** A second origin, for requests the worker must leave alone. */
let other: StaticServer;
let page: Page;

beforeAll(async () => {
  other = await startStaticServer();
});

afterAll(async () => {
  await other?.close();
});

beforeEach(async () => {
  page = await app.newPage();
});

afterEach(async () => {
  app.server.setOffline(false);
  app.server.override('/sw.js', null);
  await page.close();
});

/** Opens the page and waits until the offline worker controls it. */
async function openControlledPage(): Promise<void> {
  await page.goto(app.url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
    timeout: 20_000,
  });
}

async function cachedPaths(cacheName: string): Promise<string[]> {
  return page.evaluate(async (name) => {
    const cache = await caches.open(name);
    const keys = await cache.keys();
    return keys.map((request) => new URL(request.url).pathname).sort();
  }, cacheName);
}

test('installing the worker stores the offline set in its cache', async () => {
  await openControlledPage();
  const names = await page.evaluate(() => caches.keys());
  expect(names).toEqual(['shotmark-shell-v1']);
  const paths = await cachedPaths('shotmark-shell-v1');
  for (const asset of CORE_ASSETS) expect(paths).toContain(asset);
});

test('offline, a navigation is answered with the stored page and the app still starts', async () => {
  await openControlledPage();
  // A load under the worker's control puts the hashed script and style sheet into the cache.
  await page.reload();
  await page.waitForSelector('.app-shell');
  app.server.setOffline(true);
  await page.goto(`${app.server.origin}/?install=desktop`);
  await expect(page.title()).resolves.toBe('Shotmark');
  await page.waitForSelector('.app-shell .empty-state');
});

test('a navigation that reaches the network refreshes the stored page, even an error answer', async () => {
  await openControlledPage();
  await page.goto(`${app.server.origin}/no-such-page`);
  const stored = await page.evaluate(async () => {
    const response = await caches.match('./index.html');
    return response ? { status: response.status, body: await response.text() } : null;
  });
  expect(stored).toEqual({ status: 404, body: 'not found' });
});

test('POST requests and requests to another origin pass the worker untouched', async () => {
  await openControlledPage();
  const before = app.server.requests.length;
  const postStatus = await page.evaluate(async () => {
    const response = await fetch('./manifest.webmanifest', { method: 'POST', body: 'x' });
    return response.status;
  });
  expect(postStatus).toBe(200);
  expect(app.server.requests.slice(before)).toContainEqual({
    method: 'POST',
    path: '/manifest.webmanifest',
  });

  const crossOrigin = `${other.origin}/favicon.svg`;
  const body = await page.evaluate(async (url) => (await fetch(url)).text(), crossOrigin);
  expect(body).toContain('<svg');
  const cachedCross = await page.evaluate(
    async (url) => (await caches.match(url)) !== undefined,
    crossOrigin,
  );
  expect(cachedCross).toBe(false);
  expect(other.requests.map((r) => r.path)).toContain('/favicon.svg');
});

test('a worker with a new cache name deletes every other cache when it activates', async () => {
  await openControlledPage();
  await page.evaluate(() => caches.open('leftover-cache'));
  const source = readFileSync('dist/sw.js', 'utf8');
  expect(source).toContain("'shotmark-shell-v1'");
  app.server.override('/sw.js', source.replace("'shotmark-shell-v1'", "'shotmark-shell-v2'"));
  await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration?.update();
  });
  await page.waitForFunction(
    async () => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === 'shotmark-shell-v2';
    },
    null,
    { timeout: 20_000, polling: 200 },
  );
});
