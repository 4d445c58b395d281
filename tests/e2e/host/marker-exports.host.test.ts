import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { stopAll } from './support/app-process';
import { makeWav } from '../support/audio';
import {
  clickElement,
  quitApp,
  startApp,
  waitForPage,
  type RunningApp,
} from './support/launch';
import { downloadedNames, makeProfile } from './support/profile';
import { pressKeys, sleep } from './support/x11';

/**
 * Page script: hands `text` to a file input as the chosen file `name`, as a chooser would. The
 * input may come a moment after the view that shows it (the notes chooser is attached by an
 * effect once the top bar is drawn), so the script waits for it.
 */
const CHOOSE = (selector: string, name: string, base64: string, type: string): string => `
  const bytes = Uint8Array.from(atob(${JSON.stringify(base64)}), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], ${JSON.stringify(name)}, { type: ${JSON.stringify(type)} }));
  let input = document.querySelector(${JSON.stringify(selector)});
  for (let tries = 0; input === null && tries < 100; tries += 1) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    input = document.querySelector(${JSON.stringify(selector)});
  }
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  return true;`;

describe('marker exports and import in the desktop app (test build without WebDriver)', () => {
  const profile = makeProfile('marker-exports');
  let running: RunningApp;

  /** Waits until `name` is in the download folder with a settled size, and gives its text. */
  async function downloaded(name: string): Promise<string> {
    const deadline = Date.now() + 20_000;
    let size = -1;
    for (;;) {
      if (downloadedNames(profile).includes(name)) {
        const now = statSync(join(profile.downloadDir, name)).size;
        if (now === size && now > 0) return readFileSync(join(profile.downloadDir, name), 'utf8');
        size = now;
      }
      if (Date.now() > deadline) {
        throw new Error(`${name} did not land; the folder holds ${downloadedNames(profile).join(', ')}`);
      }
      await sleep(300);
    }
  }

  beforeAll(async () => {
    running = await startApp(profile);
    const wav = makeWav({ seconds: 8 });
    await running.channel.run(
      CHOOSE('.app-shell input[type=file]', 'Take 2.wav', wav.toString('base64'), 'audio/wav'),
    );
    await waitForPage(running, `return !!document.querySelector('.export-menu-button');`, 20_000);
  });

  afterAll(async () => {
    if (running?.app.isRunning) expect(await quitApp(running)).toBe(0);
    await stopAll();
  });

  it('imports Audacity labels into the board', async () => {
    const labels = Buffer.from('1.5\t1.5\tWide — 雨 🎬\n4.25\t6\tclose | up\n9\t9\tpast the end\n');
    await running.channel.run(
      CHOOSE('#import-notes-file', 'labels.txt', labels.toString('base64'), 'text/plain'),
    );
    const status = await waitForPage<string>(
      running,
      `const text = document.querySelector('.status-rail__text')?.textContent ?? '';
       return text.startsWith('Imported') && text;`,
    );
    // WebKit decodes the 8 s song a few samples short, as 0:07.99 on the clock.
    expect(status).toMatch(
      /^Imported 2 notes from labels\.txt\. 1 was outside the song \(0:00\.00 to 0:0(?:7\.99|8\.00)\) and left out\. Auto-save is now armed\.$/,
    );
    expect(
      await running.channel.run<string>(
        `return document.querySelector('.status-chip-inline').textContent;`,
      ),
    ).toBe('2 cues');
  });

  it('a real click on More, then on Resolve markers, saves the EDL in the Downloads folder', async () => {
    await clickElement(running, '.export-menu-button');
    await waitForPage(running, `return !!document.querySelector('#export-more-menu');`);
    // The third item, after the two board items.
    await clickElement(running, '#export-more-menu > button:nth-of-type(3)');
    expect(await downloaded('Take 2-shotmark-resolve.edl')).toBe(
      'TITLE: Take 2\nFCM: NON-DROP FRAME\n\n' +
        '001  001      V     C        01:00:01:12 01:00:01:13 01:00:01:12 01:00:01:13\n' +
        ' |C:ResolveColorBlue |M:Wide — 雨 🎬 |D:1\n\n' +
        '002  001      V     C        01:00:04:06 01:00:04:07 01:00:04:06 01:00:04:07\n' +
        ' |C:ResolveColorBlue |M:close   up |D:1\n\n',
    );
    await waitForPage(
      running,
      `return document.querySelector('.status-rail__text')?.textContent === 'Resolve markers export is ready at 24 fps from 01:00:00:00.';`,
    );
  });

  it('the keyboard opens the menu and picks Kdenlive guides', async () => {
    await clickElement(running, '.export-menu-button');
    await waitForPage(running, `return !!document.querySelector('#export-more-menu');`);
    await pressKeys(running.windowId, 'Escape');
    await waitForPage(running, `return !document.querySelector('#export-more-menu');`);
    // The focus is back on More: Down opens the menu on its first item (Save board as…), and
    // Kdenlive guides is the seventh.
    await pressKeys(running.windowId, ...Array<string>(7).fill('Down'), 'Return');
    const guides = JSON.parse(await downloaded('Take 2-shotmark-guides.json')) as unknown;
    expect(guides).toEqual([
      { comment: 'Wide — 雨 🎬', pos: 36, type: 0 },
      { comment: 'close | up', pos: 102, type: 0 },
    ]);
  });
});
