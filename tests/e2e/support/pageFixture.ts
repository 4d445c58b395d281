import { afterAll, beforeAll } from 'vitest';
import type { Browser, BrowserContextOptions, Page } from 'playwright-core';
import { launchBrowser } from './browser';
import { startStaticServer, type StaticServer } from './server';
import { GRID_HIDDEN_BY_DEFAULT } from './gridPreference';

export interface PageFixture {
  /** The server of the built page (dist/). */
  readonly server: StaticServer;
  readonly browser: Browser;
  /** Address of the page's index.html on the server. */
  readonly url: string;
  /**
   * A page in a fresh context of its own, so no storage is shared with other pages; closing the
   * page closes its context. The viewport is 1600 × 960 unless the options give another.
   */
  newPage(options?: BrowserContextOptions): Promise<Page>;
  /** newPage, then navigates it to the page's index.html. */
  openPage(options?: BrowserContextOptions): Promise<Page>;
}

const VIEWPORT = { width: 1600, height: 960 };

/**
 * Serves the built page and launches Chromium before the calling file's tests, and closes both
 * after them. Call it at the top level of a test file; the fixture's members are ready inside
 * tests and hooks registered after this call.
 */
export function useServedPage(): PageFixture {
  let server: StaticServer | undefined;
  let browser: Browser | undefined;

  beforeAll(async () => {
    server = await startStaticServer();
    browser = await launchBrowser();
  });

  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });

  const ready = <T>(value: T | undefined, name: string): T => {
    if (value === undefined)
      throw new Error(`the ${name} is used before the fixture's beforeAll ran`);
    return value;
  };

  const fixture: PageFixture = {
    get server() {
      return ready(server, 'page server');
    },
    get browser() {
      return ready(browser, 'browser');
    },
    get url() {
      return `${fixture.server.origin}/index.html`;
    },
    newPage: async (options = {}) => {
      const page = await fixture.browser.newPage({ viewport: VIEWPORT, ...options });
      await page.addInitScript(GRID_HIDDEN_BY_DEFAULT);
      return page;
    },
    async openPage(options) {
      const page = await fixture.newPage(options);
      await page.goto(fixture.url);
      return page;
    },
  };
  return fixture;
}
