// Close time of the desktop app (run through bench/host-close.sh on a virtual display): from the
// close request to the end of the process, for each build named in SHOTMARK_CLOSE_BINARIES.
// Prints figures only; asserts nothing.
import { afterAll, it } from 'vitest';
import { launchApp, stopAll, type AppProcess } from '../tests/e2e/host/support/app-process';
import { makeProfile } from '../tests/e2e/host/support/profile';
import { focusWindow, sleep, waitForShotmarkWindow, x11Tool } from '../tests/e2e/host/support/x11';
import { processTree } from './loss-window/process-tree';

const RUNS = Math.max(1, Number(process.env.SHOTMARK_CLOSE_RUNS) || 7);
const BINARIES = (process.env.SHOTMARK_CLOSE_BINARIES ?? '').split('\n').filter(Boolean);
/** Time for the page's first effects (its host entry among them) after the load event. */
const SETTLE_MS = 1500;

const LOADED_PROBE = `(() => {
  const post = () => window.webkit.messageHandlers.shotmarkTest.postMessage('loaded');
  if (document.readyState === 'complete') post();
  else addEventListener('load', post, { once: true });
})();`;

/** Hides the page's host entry: the host finds no function to call. */
const NO_ENTRY = `Object.defineProperty(window, 'shotmarkHost', {
  configurable: true,
  get: () => undefined,
  set: () => {},
});`;

interface Case {
  name: string;
  script: string;
  /** Run after the settle time, before the close request. */
  prepare?: (app: AppProcess) => Promise<void>;
  close: 'ctrl+q' | 'SIGTERM';
}

const killWebProcess = async (app: AppProcess): Promise<void> => {
  for (const entry of processTree(app.pid)) {
    if (entry.name.startsWith('WebKitWebProces')) process.kill(entry.pid, 'SIGKILL');
  }
  await sleep(500);
};

const CASES: Case[] = [
  { name: 'Ctrl+Q, nothing pending', script: LOADED_PROBE, close: 'ctrl+q' },
  { name: 'Ctrl+Q, page has no host entry', script: LOADED_PROBE + NO_ENTRY, close: 'ctrl+q' },
  {
    name: 'Ctrl+Q, web process killed',
    script: LOADED_PROBE,
    prepare: killWebProcess,
    close: 'ctrl+q',
  },
  { name: 'SIGTERM, nothing pending', script: LOADED_PROBE, close: 'SIGTERM' },
];

const median = (values: number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
};

/** One start and close; the milliseconds from the request to the exit, and how it ended. */
async function closeOnce(binary: string, c: Case): Promise<{ ms: number; ended: string }> {
  const app = launchApp(binary, { profile: makeProfile('close-bench'), script: c.script });
  await app.waitForMessage((m) => m === 'loaded', { timeoutMs: 60_000 });
  const windowId = await waitForShotmarkWindow(app.pid);
  await sleep(SETTLE_MS);
  await c.prepare?.(app);
  await focusWindow(windowId);
  const began = performance.now();
  if (c.close === 'SIGTERM') process.kill(app.pid, 'SIGTERM');
  else await x11Tool('xdotool', ['key', c.close]);
  const exit = await app.waitForExit(30_000);
  const ms = performance.now() - began;
  return { ms, ended: exit.signal ?? `status ${exit.code}` };
}

afterAll(stopAll);

it('close time figures', async () => {
  // Builds take turns run by run, so a change in the machine's load falls on all of them alike.
  const times = new Map<string, number[]>();
  const endings = new Map<string, Set<string>>();
  const key = (binary: string, c: Case): string => `${binary}\n${c.name}`;
  for (const c of CASES) {
    for (let run = 0; run < RUNS; run += 1) {
      for (const binary of BINARIES) {
        const { ms, ended } = await closeOnce(binary, c);
        times.set(key(binary, c), [...(times.get(key(binary, c)) ?? []), ms]);
        endings.set(key(binary, c), (endings.get(key(binary, c)) ?? new Set()).add(ended));
      }
    }
  }
  const lines = [
    `close time: request to process exit, median of ${RUNS} runs (fresh XDG folders, page loaded ` +
      `and settled ${SETTLE_MS} ms; Ctrl+Q timed from the xdotool call):`,
  ];
  for (const binary of BINARIES) {
    lines.push(`  ${binary}`);
    for (const c of CASES) {
      const runs = times.get(key(binary, c)) ?? [];
      lines.push(
        `    ${c.name.padEnd(32)} median ${median(runs).toFixed(0).padStart(4)} ms ` +
          `(${[...(endings.get(key(binary, c)) ?? [])].join(', ')}); ` +
          `runs ${runs.map((ms) => ms.toFixed(0)).join(' ')}`,
      );
    }
  }
  console.log(lines.join('\n'));
});
