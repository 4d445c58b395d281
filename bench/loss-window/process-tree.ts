import { readFileSync, readdirSync } from 'node:fs';

/** One process as /proc describes it; `started` (clock ticks after boot) tells a reused pid apart. */
export interface ProcessEntry {
  pid: number;
  ppid: number;
  name: string;
  state: string;
  started: number;
}

function readEntry(pid: number): ProcessEntry | null {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const close = stat.lastIndexOf(')');
    const name = stat.slice(stat.indexOf('(') + 1, close);
    // Fields after the name: state, ppid, ..., starttime is the 20th of them.
    const rest = stat.slice(close + 2).split(' ');
    return {
      pid,
      ppid: Number(rest[1]),
      name,
      state: rest[0] ?? '?',
      started: Number(rest[19]),
    };
  } catch {
    return null; // gone meanwhile
  }
}

function allProcesses(): ProcessEntry[] {
  const entries: ProcessEntry[] = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const entry = readEntry(Number(name));
    if (entry) entries.push(entry);
  }
  return entries;
}

/**
 * A process and all its descendants (for the app: bubblewrap, WebKitWebProcess,
 * WebKitNetworkProcess and their helpers), the root first, deepest last.
 */
export function processTree(root: number): ProcessEntry[] {
  const table = allProcesses();
  const top = table.find((entry) => entry.pid === root);
  if (!top) return [];
  const tree = [top];
  for (let i = 0; i < tree.length; i += 1) {
    for (const entry of table) if (entry.ppid === tree[i]!.pid) tree.push(entry);
  }
  return tree;
}

/** True while the very process of `entry` runs (a zombie or a reused pid counts as gone). */
export function isAlive(entry: ProcessEntry): boolean {
  const now = readEntry(entry.pid);
  return now !== null && now.started === entry.started && now.state !== 'Z';
}

/** SIGKILL to every process of the tree, deepest first, in one quick pass. */
export function killTree(tree: readonly ProcessEntry[]): void {
  for (const entry of [...tree].reverse()) {
    if (!isAlive(entry)) continue;
    try {
      process.kill(entry.pid, 'SIGKILL');
    } catch {
      // ended meanwhile
    }
  }
}

/**
 * Waits up to `timeoutMs` for every process of the tree to end, then kills what is left.
 * Returns the names of the processes that had to be killed.
 */
export async function reapTree(
  tree: readonly ProcessEntry[],
  timeoutMs: number,
): Promise<string[]> {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (!tree.some(isAlive)) return [];
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const left = tree.filter(isAlive);
  killTree(left);
  return left.map((entry) => entry.name);
}
