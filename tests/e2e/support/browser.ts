import { chromium, type Browser, type BrowserContext, type LaunchOptions } from 'playwright-core';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { GRID_HIDDEN_BY_DEFAULT } from './gridPreference';

/** Debian's Chromium; never a downloaded browser. */
export const CHROMIUM_PATH = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) =>
  existsSync(p),
);

const CHROMIUM_ARGS = [
  '--headless=new',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--autoplay-policy=no-user-gesture-required',
  '--use-fake-ui-for-media-stream',
];

function launchOptions(extra: LaunchOptions = {}): LaunchOptions {
  if (!CHROMIUM_PATH) throw new Error('Chromium is not installed (apt-get install chromium)');
  return { executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS, headless: true, ...extra };
}

export function launchBrowser(extra: LaunchOptions = {}): Promise<Browser> {
  return chromium.launch(launchOptions(extra));
}

/**
 * A browser with a profile folder of its own that survives closing the context, so a test can
 * reopen the same profile (IndexedDB, localStorage, offline worker caches) as a restart would.
 */
export function launchPersistent(
  userDataDir = mkdtempSync(join(tmpdir(), 'shotmark-profile-')),
  viewport = { width: 1600, height: 960 },
): Promise<{ context: BrowserContext; userDataDir: string }> {
  return chromium
    .launchPersistentContext(userDataDir, {
      ...launchOptions(),
      viewport,
      acceptDownloads: true,
    })
    .then(async (context) => {
      await context.addInitScript(GRID_HIDDEN_BY_DEFAULT);
      return { context, userDataDir };
    });
}
