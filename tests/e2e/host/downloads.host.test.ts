import { readFileSync, statSync } from 'node:fs';
import { basename, join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { stopAll } from './support/app-process';
import { makeWav } from '../support/audio';
import { quitApp, startApp, waitForPage, type RunningApp } from './support/launch';
import { downloadedNames, makeProfile, type Profile } from './support/profile';
import { sleep } from './support/x11';

/** Page script: downloads `bytes` through a Blob link whose download attribute is `name`. */
const DOWNLOAD = (name: string, bytes: number[]): string => `
  const blob = new Blob([new Uint8Array(${JSON.stringify(bytes)})], { type: 'text/plain' });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = ${JSON.stringify(name)};
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  return true;`;

/**
 * Waits until the folder holds `count` finished files whose sizes have settled. A timeout names
 * the files present and what the test build reported of each download.
 */
async function waitForDownloads(
  profile: Profile,
  count: number,
  running?: RunningApp,
  timeoutMs = 20_000,
) {
  const deadline = Date.now() + timeoutMs;
  let last = '';
  for (;;) {
    const names = downloadedNames(profile);
    const sizes = names.map((n) => `${n}:${statSync(join(profile.downloadDir, n)).size}`).join();
    if (names.length >= count && sizes === last) return names;
    if (Date.now() > deadline) {
      const reports = (running?.app.stdout ?? []).filter((line) => line.includes('Download'));
      throw new Error(
        `expected ${count} downloads, the folder holds: ${names.join(', ')}\n${reports.join('\n')}`,
      );
    }
    last = sizes;
    await sleep(300);
  }
}

const bytesOf = (profile: Profile, name: string): number[] => [
  ...readFileSync(join(profile.downloadDir, name)),
];

describe('downloads started by the page (test build without WebDriver)', () => {
  const profile = makeProfile('downloads');
  let running: RunningApp;
  const binary = Array.from({ length: 256 }, (_, i) => i);

  beforeAll(async () => {
    running = await startApp(profile);
  });
  afterAll(async () => {
    if (running?.app.isRunning) expect(await quitApp(running)).toBe(0);
    await stopAll();
  });

  let firstName = '';

  it('saves a hostile suggested name as one plain file in the download folder, bytes intact', async () => {
    await running.channel.run(DOWNLOAD('../../evil\u0007name.txt', binary));
    const names = await waitForDownloads(profile, 1, running);
    expect(names).toHaveLength(1);
    firstName = names[0]!;
    expect(basename(firstName)).toBe(firstName);
    expect([...firstName].filter((c) => c < ' ' || c === '\u007f' || c === '/' || c === '\\')).toEqual([]);
    expect(firstName.startsWith('.')).toBe(false);
    expect(firstName).toMatch(/name\.txt$/);
    expect(bytesOf(profile, firstName)).toEqual(binary);
  });

  it('saves the same name again as " (1)" before the extension and leaves the first file alone', async () => {
    const other = [...binary].reverse();
    await running.channel.run(DOWNLOAD('../../evil\u0007name.txt', other));
    const names = await waitForDownloads(profile, 2, running);
    const second = firstName.replace(/\.txt$/, ' (1).txt');
    expect(names).toEqual([firstName, second].sort());
    expect(bytesOf(profile, firstName)).toEqual(binary);
    expect(bytesOf(profile, second)).toEqual(other);
  });

  it('keeps an export name with non-ASCII letters exactly', async () => {
    const name = 'Ünïcode — song-shotmark-notes.txt';
    const text = [...Buffer.from('1. 0:01.50 Wide shot — 雨\n', 'utf8')];
    await running.channel.run(DOWNLOAD(name, text));
    const names = await waitForDownloads(profile, 3, running);
    expect(names).toContain(name);
    expect(bytesOf(profile, name)).toEqual(text);
  });

  // WebKit drops a download name holding CR or LF before the host is asked where to save (the
  // host is handed "" and would save "download"), so the page replaces control characters itself.
  it("the page's export of a song whose name holds a line break lands with '_' and its extension", async () => {
    const wav = makeWav({ seconds: 1 });
    await running.channel.run(`
      const bytes = Uint8Array.from(atob(${JSON.stringify(wav.toString('base64'))}), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], 'Take\\n2.wav', { type: 'audio/wav' }));
      const input = document.querySelector('.app-shell input[type=file]');
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
      return true;`);
    await waitForPage(running, `return !!document.querySelector('.export-cluster');`, 20_000);
    await running.channel.run(`
      [...document.querySelectorAll('.export-cluster button')].find((b) => b.textContent === 'Text').click();
      return true;`);
    const names = await waitForDownloads(profile, 4, running);
    expect(names).toContain('Take_2-shotmark-notes.txt');
  });
});
