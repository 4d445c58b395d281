import { readFileSync, statSync } from 'node:fs';
import { basename, join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { stopAll } from './support/app-process';
import { quitApp, startApp, type RunningApp } from './support/launch';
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

/** Waits until the folder holds `count` finished files whose sizes have settled. */
async function waitForDownloads(profile: Profile, count: number, timeoutMs = 20_000) {
  const deadline = Date.now() + timeoutMs;
  let last = '';
  for (;;) {
    const names = downloadedNames(profile);
    const sizes = names.map((n) => `${n}:${statSync(join(profile.downloadDir, n)).size}`).join();
    if (names.length >= count && sizes === last) return names;
    if (Date.now() > deadline) {
      throw new Error(`expected ${count} downloads, the folder holds: ${names.join(', ')}`);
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
    const names = await waitForDownloads(profile, 1);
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
    const names = await waitForDownloads(profile, 2);
    const second = firstName.replace(/\.txt$/, ' (1).txt');
    expect(names).toEqual([firstName, second].sort());
    expect(bytesOf(profile, firstName)).toEqual(binary);
    expect(bytesOf(profile, second)).toEqual(other);
  });

  it('gives two downloads of one name started together two files', async () => {
    const first = [1, 2, 3];
    const second = [4, 5, 6, 7];
    // The second starts a moment later, in its own task, as a second press of an export would.
    await running.channel.run(
      `{ ${DOWNLOAD('twice.txt', first).replace('return true;', '')} }` +
        `setTimeout(() => { ${DOWNLOAD('twice.txt', second).replace('return true;', '')} }, 1);` +
        'return true;',
    );
    const names = (await waitForDownloads(profile, 4)).filter((n) => n.startsWith('twice'));
    expect(names).toEqual(['twice (1).txt', 'twice.txt']);
    // Which of the two claims the plain name first is up to the engine.
    expect([bytesOf(profile, 'twice.txt'), bytesOf(profile, 'twice (1).txt')]).toEqual(
      expect.arrayContaining([first, second]),
    );
  });

  it('keeps an export name with non-ASCII letters exactly', async () => {
    const name = 'Ünïcode — song-shotmark-notes.txt';
    const text = [...Buffer.from('1. 0:01.50 Wide shot — 雨\n', 'utf8')];
    await running.channel.run(DOWNLOAD(name, text));
    const names = await waitForDownloads(profile, 5);
    expect(names).toContain(name);
    expect(bytesOf(profile, name)).toEqual(text);
  });
});
