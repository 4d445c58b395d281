import { mkdirSync, readFileSync, truncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makeWav } from '../support/audio';
import { launchApp, stopAll } from './support/app-process';
import { quitApp, startApp, waitForPage, type RunningApp } from './support/launch';
import { TEST_BINARY } from './support/paths';
import { makeProfile, type Profile } from './support/profile';
import { singleInstance } from './support/single-instance';
import { x11Tool } from './support/x11';

/**
 * A second launch hands its files to the running instance and ends; the running window opens
 * them and comes to the front. The test build runs as one instance under an application id and
 * a session bus of the test's own (support/single-instance.ts).
 */

/** Page script: the page's host entry replaced by one that records what the host sends. */
const RECORD_REQUESTS = `
  window.hostE2eRequests = [];
  const recorder = async (request) => {
    window.hostE2eRequests.push(request);
    const kind = typeof request === 'object' && request !== null ? request.request : request;
    return kind === 'openFile' ? 'opening' : kind === 'notice' ? 'shown' : 'done';
  };
  // The page installs its own entry as it starts; the recorder stays.
  Object.defineProperty(window, 'shotmarkHost', { configurable: true, get: () => recorder, set: () => {} });
  return true;`;

/** Page script: fetches `url` and counts its bytes as they stream in, keeping none. */
const COUNT_BYTES = (url: string): string => `
  const response = await fetch(${JSON.stringify(url)});
  if (!response.ok) return { status: response.status, bytes: 0 };
  const reader = response.body.getReader();
  let bytes = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    bytes += value.byteLength;
  }
  return { status: response.status, bytes, type: response.headers.get('content-type') };`;

const STATUS_OF = (url: string): string => `return (await fetch(${JSON.stringify(url)})).status;`;

/** The host's lines for the requests the page took, from `from` on. */
const hostLines = (running: RunningApp, from: number): string[] =>
  running.app.stdout.slice(from).filter((line) => line.startsWith('shotmarkHost: '));

/** A host line "shotmarkHost: <request as JSON> -> <answer>", read back. */
function parseHostLine(line: string): { request: unknown; answer: string } {
  const match = /^shotmarkHost: (.*) -> (.*)$/.exec(line)!;
  return { request: JSON.parse(match[1]!), answer: match[2]! };
}

/** Peak resident memory of a process, from the kernel (VmHWM, in bytes). */
function peakMemory(pid: number): number {
  const match = /^VmHWM:\s+(\d+) kB$/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return Number(match![1]) * 1024;
}

async function secondLaunch(profile: Profile, id: string, files: string[]): Promise<void> {
  const second = launchApp(TEST_BINARY, { profile, args: [id, ...files] });
  expect(await second.waitForExit()).toEqual({ code: 0, signal: null });
  expect(second.stderr.filter((line) => line.trim() !== '')).toEqual([]);
}

/** The handed-over file: big enough that holding it whole would show in the host's memory. */
const SIZE = 512 * 1024 * 1024;

describe('a second launch, the host side (the page replaced by a recorder)', () => {
  const profile = makeProfile('second-host');
  let id = '';
  let running: RunningApp;

  beforeAll(async () => {
    id = await singleInstance(profile);
    running = await startApp(profile, TEST_BINARY, '', [id]);
    await running.channel.run(RECORD_REQUESTS);
  });
  afterAll(async () => {
    if (running?.app.isRunning) expect(await quitApp(running)).toBe(0);
    await stopAll();
  });

  it('hands each file over by address and a sentence for each it cannot open; the exit status is 0', async () => {
    const big = join(profile.home, 'long take.wav');
    writeFileSync(big, '');
    truncateSync(big, SIZE); // sparse
    mkdirSync(join(profile.home, 'Music'));
    const from = running.app.stdout.length;
    // Relative names are resolved against the second launch's folder, the profile's home.
    await secondLaunch(profile, id, ['long take.wav', 'missing.wav', 'Music']);
    await expect.poll(() => hostLines(running, from).length, { timeout: 15_000 }).toBe(3);

    const requests = await running.channel.run<Record<string, string>[]>('return window.hostE2eRequests;');
    expect(requests).toEqual([
      { request: 'openFile', url: expect.stringMatching(/^shotmark:\/\/localhost\/opened\/[0-9a-f]{32}$/), name: 'long take.wav' },
      { request: 'notice', text: `Shotmark could not open ${join(profile.home, 'missing.wav')}: no such file.` },
      { request: 'notice', text: `Shotmark could not open ${join(profile.home, 'Music')}: it is a folder.` },
    ]);
    expect(hostLines(running, from).map(parseHostLine)).toEqual([
      { request: requests[0], answer: 'opening' },
      { request: requests[1], answer: 'shown' },
      { request: requests[2], answer: 'shown' },
    ]);

    // The address serves the file's bytes once, streamed from the disk: the host never holds
    // them all.
    const url = requests[0]!.url!;
    const peakBefore = peakMemory(running.app.pid);
    const served = await running.channel.run<{ status: number; bytes: number; type: string }>(
      COUNT_BYTES(url),
      120_000,
    );
    expect(served).toEqual({ status: 200, bytes: SIZE, type: 'audio/x-wav' });
    expect(peakMemory(running.app.pid) - peakBefore).toBeLessThan(SIZE / 4);
    expect(await running.channel.run(STATUS_OF(url))).toBe(404);
    expect(await running.channel.run(STATUS_OF('shotmark://localhost/opened/0123456789abcdef0123456789abcdef'))).toBe(404);
    expect(await running.channel.run(STATUS_OF('shotmark://localhost/opened/'))).toBe(404);
  });

  it('without files it brings the running window to the front', async () => {
    const root = /Window id: (0x[0-9a-f]+)/.exec(await x11Tool('xwininfo', ['-root']))![1]!;
    await x11Tool('xdotool', ['windowfocus', root]);
    expect((await x11Tool('xdotool', ['getwindowfocus'])).trim()).not.toBe(running.windowId);
    const from = running.app.stdout.length;
    await secondLaunch(profile, id, []);
    await expect
      .poll(async () => (await x11Tool('xdotool', ['getwindowfocus'])).trim(), { timeout: 10_000 })
      .toBe(running.windowId);
    expect(hostLines(running, from)).toEqual([]);
    expect(await running.channel.run('return window.hostE2eRequests.length;')).toBe(3);
  });
});

describe('a second launch, with the page', () => {
  it('the first window opens the song handed to the second launch', async () => {
    const profile = makeProfile('second-page');
    writeFileSync(join(profile.home, 'handed.wav'), makeWav({ seconds: 3 }));
    const id = await singleInstance(profile);
    const running = await startApp(profile, TEST_BINARY, '', [id]);
    await secondLaunch(profile, id, ['handed.wav']);
    await waitForPage(
      running,
      `return document.querySelector('.transport__meta strong')?.textContent === 'handed.wav';`,
      20_000,
    );
    expect(await quitApp(running)).toBe(0);
    await stopAll();
  });
});
