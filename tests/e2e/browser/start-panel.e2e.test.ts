import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchBrowser } from '../support/browser';
import { startStaticServer, type StaticServer } from '../support/server';

let server: StaticServer;
let browser: Browser;

beforeAll(async () => {
  server = await startStaticServer();
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

test('the built page mounts the start panel into #root', async () => {
  const page = await browser.newPage({ viewport: { width: 1600, height: 960 } });
  await page.goto(`${server.origin}/index.html`);
  await expect(page.locator('#root .app-shell .empty-state h1').textContent()).resolves.toBe(
    'Storyboard a music video straight on the waveform.',
  );
  await expect(page.title()).resolves.toBe('Shotmark');
  await page.close();
});
