/**
 * The two programs the desktop app's start-up is compared with, started fresh and timed from
 * exec to the page's load event: a bare WebKitGTK window (bench/start-up/bare-webkit.cpp, built by
 * bench/host-start.sh) loading a one-line page from a custom scheme, and Debian's Chromium in
 * --app mode loading the built page (dist/) from a local server. Each start gets fresh user
 * folders and is ended afterwards with its whole process group.
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import { track } from '../../tests/e2e/host/support/app-process';
import { REPO_ROOT } from '../../tests/e2e/host/support/paths';
import type { Profile } from '../../tests/e2e/host/support/profile';
import { CHROMIUM_PATH } from '../../tests/e2e/support/browser';
import { startStaticServer, type StaticServer } from '../../tests/e2e/support/server';

export const BARE_BINARY = join(REPO_ROOT, 'build/bench/bare-webkit');

/** Starts a program in a process group of its own, so the group can be ended as one. */
function startGroup(binary: string, args: string[], profile: Profile): ChildProcess {
  return track(
    spawn(binary, args, {
      cwd: profile.home,
      env: profile.env,
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: true,
    }),
  );
}

/** TERM to the group, a short grace, then KILL; resolves once the leader has exited. */
async function endGroup(child: ChildProcess): Promise<void> {
  if (child.pid === undefined || child.exitCode !== null || child.signalCode !== null) return;
  const gone = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  const signal = (name: NodeJS.Signals) => {
    try {
      process.kill(-child.pid!, name);
    } catch {
      // ended meanwhile
    }
  };
  signal('SIGTERM');
  const timer = setTimeout(() => signal('SIGKILL'), 3000);
  await gone;
  clearTimeout(timer);
  signal('SIGKILL'); // helpers left in the group
}

function timeout(ms: number, what: string): Promise<never> {
  return new Promise((_, reject) =>
    setTimeout(() => reject(new Error(`${what}: no load event within ${ms} ms`)), ms).unref(),
  );
}

/** ms from exec of the bare window to its page's load event. */
export async function startBareWindow(profile: Profile): Promise<number> {
  const began = performance.now();
  const child = startGroup(BARE_BINARY, [], profile);
  try {
    const loaded = new Promise<number>((resolve) => {
      let text = '';
      child.stdout!.setEncoding('utf8');
      child.stdout!.on('data', (chunk: string) => {
        text += chunk;
        if (text.includes('loaded\n')) resolve(performance.now() - began);
      });
    });
    return await Promise.race([loaded, timeout(60_000, 'bare window')]);
  } finally {
    await endGroup(child);
  }
}

/** The built page served with one probe line that reports its load event to a beacon server. */
export interface ChromiumTarget {
  url: string;
  /** ms from exec of Chromium in --app mode to the page's load event. */
  start(profile: Profile): Promise<number>;
  close(): Promise<void>;
}

export async function chromiumTarget(): Promise<ChromiumTarget> {
  const chromium = CHROMIUM_PATH;
  if (!chromium) throw new Error('Chromium is not installed (apt-get install chromium)');
  let arrived: ((at: number) => void) | null = null;
  const beacon = createServer((req, res) => {
    res.writeHead(204, { 'access-control-allow-origin': '*' });
    res.end();
    if (req.url === '/loaded') arrived?.(performance.now());
  });
  await new Promise<void>((resolve) => beacon.listen(0, '127.0.0.1', resolve));
  const beaconPort = (beacon.address() as AddressInfo).port;
  const server: StaticServer = await startStaticServer(join(REPO_ROOT, 'dist'));
  const html = readFileSync(join(REPO_ROOT, 'dist/index.html'), 'utf8');
  const probe =
    `<script>addEventListener('load',()=>fetch('http://127.0.0.1:${beaconPort}/loaded',` +
    `{mode:'no-cors'}))</script>`;
  server.override('/index.html', html.replace('</body>', `${probe}</body>`));
  const url = `${server.origin}/index.html`;
  return {
    url,
    async start(profile) {
      const userDataDir = mkdtempSync(join(profile.root, 'chromium-'));
      const loaded = new Promise<number>((resolve) => (arrived = resolve));
      const began = performance.now();
      const child = startGroup(
        chromium,
        [
          `--app=${url}`,
          `--user-data-dir=${userDataDir}`,
          '--no-sandbox',
          '--no-first-run',
          '--no-default-browser-check',
          '--disable-background-networking',
          '--disable-component-update',
          '--disable-sync',
          '--password-store=basic',
          '--window-size=1600,960',
        ],
        profile,
      );
      try {
        const at = await Promise.race([loaded, timeout(60_000, 'chromium --app')]);
        return at - began;
      } finally {
        arrived = null;
        await endGroup(child);
      }
    },
    async close() {
      await server.close();
      await new Promise<void>((resolve) => beacon.close(() => resolve()));
    },
  };
}
