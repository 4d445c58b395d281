import { readFileSync } from 'node:fs';
import { descendants, processName } from '../../tests/e2e/host/support/processes';
import { processRole } from '../support/process-cpu';

/**
 * The resident memory of a desktop app and of the processes it started (WebKit's web and
 * network processes), read from /proc. Figures are in MiB.
 */

/** One process's resident set: all of it and its parts as the kernel counts them. */
export interface Resident {
  rss: number;
  /** Private and shared anonymous memory (malloc, JavaScript's heap, llvmpipe's buffers). */
  anon: number;
  /** Pages of mapped files (libraries, the icon and font caches). */
  file: number;
  /** Shared memory (memfd and shm segments: pictures handed to the host, media buffers). */
  shmem: number;
}

const NONE: Resident = { rss: 0, anon: 0, file: 0, shmem: 0 };

function kib(status: string, field: string): number {
  const match = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(status);
  return match ? Number(match[1]) : 0;
}

/** The resident set of `pid` in MiB, or null once it is gone. */
export function residentOf(pid: number): Resident | null {
  let status: string;
  try {
    status = readFileSync(`/proc/${pid}/status`, 'utf8');
  } catch {
    return null;
  }
  return {
    rss: kib(status, 'VmRSS') / 1024,
    anon: kib(status, 'RssAnon') / 1024,
    file: kib(status, 'RssFile') / 1024,
    shmem: kib(status, 'RssShmem') / 1024,
  };
}

const add = (a: Resident, b: Resident): Resident => ({
  rss: a.rss + b.rss,
  anon: a.anon + b.anon,
  file: a.file + b.file,
  shmem: a.shmem + b.shmem,
});

export interface AppMemory {
  /** The web processes together (one, unless WebKit started another). */
  web: Resident;
  webPids: number[];
  host: Resident;
  network: Resident;
}

/** The app's memory now: the host (`appPid`) and WebKit's processes it started. */
export function appMemory(appPid: number): AppMemory {
  const memory: AppMemory = { web: NONE, webPids: [], host: NONE, network: NONE };
  memory.host = residentOf(appPid) ?? NONE;
  for (const pid of descendants(appPid)) {
    const name = processName(pid);
    const resident = name === null ? null : residentOf(pid);
    if (name === null || resident === null) continue;
    const role = processRole(name);
    if (role === 'web') {
      memory.web = add(memory.web, resident);
      memory.webPids.push(pid);
    } else if (role === 'network') memory.network = add(memory.network, resident);
  }
  return memory;
}

/**
 * What a mapping of /proc/PID/smaps is, to group the growth of a process by: its file's name
 * (a library, a cache), a kernel-named area ([heap], [stack]), a memfd or shared segment by its
 * name, and anonymous mappings by their size, so that malloc's arenas (64 MiB reservations), the
 * JavaScript engine's regions and smaller blocks fall apart.
 */
function mappingKind(name: string, sizeKib: number): string {
  if (name === '') {
    if (sizeKib === 65536 || sizeKib === 131072) return 'anon: malloc arena (64 MiB)';
    if (sizeKib >= 65536) return 'anon: >= 64 MiB';
    if (sizeKib >= 4096) return 'anon: 4-64 MiB';
    return 'anon: < 4 MiB';
  }
  if (name.startsWith('/memfd:')) return `memfd: ${name.slice(7).replace(/ \(deleted\)$/, '')}`;
  if (name.startsWith('/dev/')) return name.replace(/\d+$/, 'N');
  if (name.startsWith('[')) return name;
  return `file: ${name.replace(/ \(deleted\)$/, '')}`;
}

/** The resident MiB of `pid` by kind of mapping (see mappingKind), or an empty map once gone. */
export function residentByMapping(pid: number): Map<string, number> {
  const byKind = new Map<string, number>();
  let smaps: string;
  try {
    smaps = readFileSync(`/proc/${pid}/smaps`, 'utf8');
  } catch {
    return byKind;
  }
  let kind = '';
  for (const line of smaps.split('\n')) {
    const header = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (header) {
      kind = header[1]!;
      continue;
    }
    if (line.startsWith('Size:')) {
      kind = mappingKind(kind, Number(/(\d+)/.exec(line)![1]));
    } else if (line.startsWith('Rss:')) {
      byKind.set(kind, (byKind.get(kind) ?? 0) + Number(/(\d+)/.exec(line)![1]) / 1024);
    }
  }
  return byKind;
}

/** The kinds of mapping whose resident size changed most from `from` to `to`, largest first. */
export function mappingChanges(
  from: Map<string, number>,
  to: Map<string, number>,
  count = 6,
): { kind: string; from: number; to: number }[] {
  const kinds = new Set([...from.keys(), ...to.keys()]);
  return [...kinds]
    .map((kind) => ({ kind, from: from.get(kind) ?? 0, to: to.get(kind) ?? 0 }))
    .sort((a, b) => Math.abs(b.to - b.from) - Math.abs(a.to - a.from))
    .slice(0, count);
}
