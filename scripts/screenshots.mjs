#!/usr/bin/env node
/* global localStorage, document -- used only in functions evaluated inside the page */
/**
 * Screenshots of the page in every theme at the window size of the desktop app (1600 × 960),
 * taken with Debian's Chromium:
 *
 *   start-{theme}.png          the start panel
 *   start-install-{theme}.png  the start panel with the install hint (?install=ios)
 *   storyboard-{theme}.png     a restored song with twelve cards, one selected with its tone
 *                              picker open, collapsed, moved, resized and draft cards
 *   confirm-{theme}.png        the same storyboard behind the nuke confirmation
 *   error-{theme}.png          the start panel with the error banner (an unreadable file)
 *
 * Usage: node scripts/screenshots.mjs [--url URL] [--out DIR] [--themes contrast,future,dark]
 * (DIR defaults to test-output/screenshots, which git ignores).
 * Without --url the built page in dist/ is served on 127.0.0.1 (run `npx vite build` first).
 * The scene itself is scripts/storyboard-scene.mjs, so other engines can rebuild it.
 */
import { createServer } from 'node:http';
import { existsSync, mkdirSync } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';
import { SCENE_FILE_NAME, SELECTED_NOTE_ID, seedStoryboardDraft } from './storyboard-scene.mjs';

const VIEWPORT = { width: 1600, height: 960 };
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

/** A minimal static server for dist/, on a free port. */
async function serveDist(root) {
  const server = createServer((req, res) => {
    const path = new URL(req.url ?? '/', 'http://localhost').pathname;
    const file = join(root, path.endsWith('/') ? `${path}index.html` : path);
    void (async () => {
      try {
        if (!file.startsWith(root) || !(await stat(file)).isFile()) throw new Error('missing');
        res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
        res.end(await readFile(file));
      } catch {
        res.writeHead(404);
        res.end();
      }
    })();
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/index.html`, close: () => server.close() };
}

function withQuery(url, query) {
  const next = new URL(url);
  for (const [key, value] of Object.entries(query)) next.searchParams.set(key, value);
  return next.toString();
}

async function shoot(page, outDir, name) {
  await page.mouse.move(VIEWPORT.width - 2, VIEWPORT.height - 2);
  // Let the 0.16 s button transitions settle; infinite glow drifts are shown at rest.
  await page.waitForTimeout(300);
  const path = join(outDir, `${name}.png`);
  await page.screenshot({ path, animations: 'disabled' });
  console.log(path);
}

async function startPanel(context, url, theme, outDir) {
  const page = await context.newPage();
  await page.goto(url);
  await page.evaluate((value) => localStorage.setItem('shotmark-theme', value), theme);
  await page.reload();
  await page.waitForSelector('.empty-state__panel');
  await shoot(page, outDir, `start-${theme}`);

  await page.goto(withQuery(url, { install: 'ios' }));
  await page.waitForSelector('.install-guide');
  await shoot(page, outDir, `start-install-${theme}`);

  await page.goto(url);
  await page.waitForSelector('.empty-state__panel');
  await page.setInputFiles('.app-shell input[type=file]', {
    name: 'not-really-audio.mp3',
    mimeType: 'audio/mpeg',
    buffer: Buffer.from('this is not an audio file'),
  });
  await page.waitForSelector('.error-banner', { timeout: 15000 });
  await shoot(page, outDir, `error-${theme}`);
  await page.close();
}

async function storyboard(context, url, theme, outDir) {
  const page = await context.newPage();
  await page.goto(url);
  await page.evaluate(seedStoryboardDraft, {
    theme,
    fileName: SCENE_FILE_NAME,
    selectedId: SELECTED_NOTE_ID,
  });
  await page.reload();
  await page.waitForFunction(
    () => document.querySelector('.workspace__connectors')?.getAttribute('data-cues') === '12',
    null,
    {
      timeout: 15000,
    },
  );
  await page.click('.marker-callout.is-selected .marker-callout__tone-button');
  await page.waitForSelector('.marker-callout__tone-popover');
  await shoot(page, outDir, `storyboard-${theme}`);

  await page.click('.top-bar .danger-button');
  await page.waitForSelector('.confirm-modal__dialog');
  await shoot(page, outDir, `confirm-${theme}`);
  await page.close();
}

async function main() {
  const { values } = parseArgs({
    options: {
      url: { type: 'string' },
      out: { type: 'string', default: 'test-output/screenshots' },
      themes: { type: 'string', default: 'contrast,future,dark' },
    },
  });
  const executablePath = ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) =>
    existsSync(p),
  );
  if (!executablePath) throw new Error('Chromium is not installed (apt-get install chromium)');

  const outDir = resolve(values.out);
  mkdirSync(outDir, { recursive: true });
  const served = values.url ? null : await serveDist(resolve('dist'));
  const url = values.url ?? served.url;
  const browser = await chromium.launch({
    executablePath,
    headless: true,
    args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--hide-scrollbars'],
  });
  try {
    for (const theme of values.themes.split(',')) {
      // A fresh profile per theme: its own preferences and stored draft.
      const context = await browser.newContext({ viewport: VIEWPORT });
      await startPanel(context, url, theme, outDir);
      await storyboard(context, url, theme, outDir);
      await context.close();
    }
  } finally {
    await browser.close();
    served?.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
