// Prints the host's start-up figures (run through bench/host-start.sh on a virtual display),
// side by side with a bare WebKitGTK window and Debian's Chromium in --app mode: the three take
// turns start by start, so a change in the machine's load falls on all alike.
import { readFileSync, readdirSync, statSync, existsSync } from 'node:fs';
import { join, relative } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { afterAll, it } from 'vitest';
import { launchApp, stopAll, type AppProcess } from '../tests/e2e/host/support/app-process';
import { DIST_DIR, RELEASE_BINARY, REPO_ROOT, TEST_BINARY } from '../tests/e2e/host/support/paths';
import { makeProfile } from '../tests/e2e/host/support/profile';
import { pressKeys, sleep, waitForShotmarkWindow } from '../tests/e2e/host/support/x11';
import { chromiumTarget, startBareWindow } from './start-up/side-by-side';

const RUNS = Number(process.env.SHOTMARK_BENCH_RUNS ?? 10);
const SETTLE_MS = 3000;

const LOADED_PROBE = `(() => {
  const post = () => window.webkit.messageHandlers.shotmarkTest.postMessage('loaded');
  if (document.readyState === 'complete') post();
  else addEventListener('load', post, { once: true });
})();`;

const median = (values: number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
};

const fmtMs = (ms: number): string => `${ms.toFixed(0)} ms`;
const fmtKiB = (kib: number): string => `${(kib / 1024).toFixed(1)} MiB`;

/** Parent and name of every process, from /proc. */
function processTable(): Map<number, { ppid: number; name: string }> {
  const table = new Map<number, { ppid: number; name: string }>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      const name = stat.slice(stat.indexOf('(') + 1, close);
      const ppid = Number(stat.slice(close + 2).split(' ')[1]);
      table.set(Number(entry), { ppid, name });
    } catch {
      // gone meanwhile
    }
  }
  return table;
}

/** A memory figure of /proc/PID/status or smaps_rollup, in KiB (0 when the process is gone). */
function memoryKiB(pid: number, file: 'status' | 'smaps_rollup', field: string): number {
  try {
    const match = new RegExp(`${field}:\\s+(\\d+) kB`).exec(
      readFileSync(`/proc/${pid}/${file}`, 'utf8'),
    );
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

const rssKiB = (pid: number): number => memoryKiB(pid, 'status', 'VmRSS');
/** Proportional set size: shared pages split between the processes that map them. */
const pssKiB = (pid: number): number => memoryKiB(pid, 'smaps_rollup', 'Pss');

interface TreeMemory {
  hostRss: number;
  totalRss: number;
  totalPss: number;
  parts: string[];
}

/** Memory of a process and of all its descendants (WebKit's web and network processes). */
function treeMemory(root: number): TreeMemory {
  const table = processTable();
  const tree = [root];
  for (let i = 0; i < tree.length; i += 1) {
    for (const [pid, info] of table) if (info.ppid === tree[i]) tree.push(pid);
  }
  const sum = (read: (pid: number) => number): number =>
    tree.reduce((total, pid) => total + read(pid), 0);
  return {
    hostRss: rssKiB(root),
    totalRss: sum(rssKiB),
    totalPss: sum(pssKiB),
    parts: tree.map(
      (pid) => `${table.get(pid)?.name ?? pid} ${fmtKiB(rssKiB(pid))} (PSS ${fmtKiB(pssKiB(pid))})`,
    ),
  };
}

async function quit(app: AppProcess): Promise<void> {
  const windowId = await waitForShotmarkWindow(app.pid);
  await pressKeys(windowId, 'ctrl+q');
  await app.waitForExit().catch(() => app.stop());
}

afterAll(stopAll);

it('host start-up figures', async () => {
  const starts: number[] = [];
  const bare: number[] = [];
  const chromium: number[] = [];
  const browser = await chromiumTarget();
  const hostRss: number[] = [];
  const totalRss: number[] = [];
  const totalPss: number[] = [];
  let lastParts: string[] = [];
  for (let run = 0; run < RUNS; run += 1) {
    const profile = makeProfile('bench');
    const began = performance.now();
    const app = launchApp(TEST_BINARY, { profile, script: LOADED_PROBE });
    await app.waitForMessage((m) => m === 'loaded', { timeoutMs: 60_000 });
    starts.push(performance.now() - began);
    if (run < 3) {
      await sleep(SETTLE_MS);
      const memory = treeMemory(app.pid);
      hostRss.push(memory.hostRss);
      totalRss.push(memory.totalRss);
      totalPss.push(memory.totalPss);
      lastParts = memory.parts;
    }
    await quit(app);
    bare.push(await startBareWindow(makeProfile('bench-bare')));
    chromium.push(await browser.start(makeProfile('bench-chromium')));
  }
  await browser.close();
  const runsOf = (values: number[]) => values.map((v) => v.toFixed(0)).join(' ');
  const ratio = (a: number[], b: number[]) => (median(a) / median(b)).toFixed(2);

  const lines = [
    `cold start to the page's load event (build/shotmark-test, ${RUNS} runs, fresh XDG folders):`,
    `  median ${fmtMs(median(starts))}, min ${fmtMs(Math.min(...starts))}, max ${fmtMs(Math.max(...starts))}`,
    `  runs: ${runsOf(starts)} ms`,
    `side by side, exec -> page load event, median of ${RUNS} fresh starts each (taking turns):`,
    `  Shotmark host (build/shotmark-test)       ${fmtMs(median(starts)).padStart(8)}   runs ${runsOf(starts)}`,
    `  bare WebKitGTK window (one-line page)     ${fmtMs(median(bare)).padStart(8)}   runs ${runsOf(bare)}`,
    `  Chromium --app, dist/ from a local server ${fmtMs(median(chromium)).padStart(8)}   runs ${runsOf(chromium)}`,
    `  host / bare window ${ratio(starts, bare)}x (goal <= 1.2x); Chromium / bare window ${ratio(chromium, bare)}x;` +
      ` host / Chromium ${ratio(starts, chromium)}x`,
    `resident memory ${SETTLE_MS / 1000} s after the load event (median of ${hostRss.length}):`,
    `  host process RSS ${fmtKiB(median(hostRss))}; with its children RSS ${fmtKiB(median(totalRss))}, PSS ${fmtKiB(median(totalPss))}`,
    `  last run: ${lastParts.join(', ')}`,
    ...bundleSizeLines(),
    `binary sizes: build/shotmark ${statSync(RELEASE_BINARY).size} bytes, build/shotmark-test ${statSync(TEST_BINARY).size} bytes`,
  ];
  console.log(lines.join('\n'));
});

/**
 * Served and stored bytes of each embedded file: from the generated table's header when the
 * build left it, else the built page compressed here at Brotli quality 11.
 */
function bundleSizeLines(): string[] {
  const generated = join(REPO_ROOT, 'build/host/generated/app_bundle.cpp');
  let rows: { key: string; served: number; stored: number }[] = [];
  let source = 'generated table (build/host/generated/app_bundle.cpp)';
  if (existsSync(generated)) {
    const header = readFileSync(generated, 'utf8').split('\n#include')[0] ?? '';
    rows = [...header.matchAll(/^\/\/ {3}(\/\S*): (\d+) -> (\d+)$/gm)].map((m) => ({
      key: m[1]!,
      served: Number(m[2]),
      stored: Number(m[3]),
    }));
  }
  if (rows.length === 0) {
    source = 'dist/ compressed here (node zlib, Brotli quality 11)';
    const walk = (dir: string): string[] =>
      readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
        e.isDirectory() ? walk(join(dir, e.name)) : [join(dir, e.name)],
      );
    rows = walk(DIST_DIR)
      .map((file) => {
        const raw = readFileSync(file);
        const stored = brotliCompressSync(raw, {
          params: {
            [constants.BROTLI_PARAM_QUALITY]: 11,
            [constants.BROTLI_PARAM_SIZE_HINT]: raw.length,
          },
        }).length;
        return { key: '/' + relative(DIST_DIR, file), served: raw.length, stored };
      })
      .sort((a, b) => (a.key < b.key ? -1 : 1));
  }
  const width = Math.max(...rows.map((r) => r.key.length));
  const total = rows.reduce(
    (sum, r) => ({ served: sum.served + r.served, stored: sum.stored + r.stored }),
    {
      served: 0,
      stored: 0,
    },
  );
  return [
    `embedded files, served -> stored bytes, from the ${source}:`,
    ...rows.map(
      (r) =>
        `  ${r.key.padEnd(width)}  ${String(r.served).padStart(8)} -> ${String(r.stored).padStart(7)}`,
    ),
    `  ${'total'.padEnd(width)}  ${String(total.served).padStart(8)} -> ${String(total.stored).padStart(7)}`,
  ];
}
