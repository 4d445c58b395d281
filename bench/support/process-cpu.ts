import { readFileSync } from 'node:fs';
import { descendants, processName } from '../../tests/e2e/host/support/processes';

/**
 * The processor time of a desktop app and every process it started (its web engine's web and
 * network processes, the sandbox's helpers), read from /proc. Figures are in cores: processor
 * seconds per second of wall time, 1 being one core kept busy.
 */

/** The kernel's clock ticks per second for utime and stime (getconf CLK_TCK). */
const TICKS_PER_SECOND = 100;

export interface CpuSample {
  at: number;
  /** Per process: its name and its user + system time so far, in ticks. */
  processes: Map<number, { name: string; ticks: number }>;
}

function processTicks(pid: number): number | null {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    // Fields after the command name: state is the first, utime the 12th and stime the 13th.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(fields[11]) + Number(fields[12]);
  } catch {
    return null; // gone meanwhile
  }
}

export function sampleCpu(rootPid: number): CpuSample {
  const processes = new Map<number, { name: string; ticks: number }>();
  for (const pid of [rootPid, ...descendants(rootPid)]) {
    const name = processName(pid);
    const ticks = processTicks(pid);
    if (name !== null && ticks !== null) processes.set(pid, { name, ticks });
  }
  return { at: performance.now(), processes };
}

/** What a process's name says it is. */
export function processRole(name: string): 'web' | 'network' | 'host' | 'other' {
  if (name.startsWith('WebKitWebProces')) return 'web';
  if (name.startsWith('WebKitNetworkPr')) return 'network';
  if (name.startsWith('shotmark') || name === 'bare-window') return 'host';
  return 'other';
}

export interface CpuUse {
  /** All the processes together, in cores. */
  total: number;
  byRole: Record<'web' | 'network' | 'host' | 'other', number>;
}

/** The cores used between two samples (a process started meanwhile counts from its start). */
export function cpuBetween(from: CpuSample, to: CpuSample): CpuUse {
  const seconds = (to.at - from.at) / 1000;
  const byRole = { web: 0, network: 0, host: 0, other: 0 };
  for (const [pid, now] of to.processes) {
    const before = from.processes.get(pid)?.ticks ?? 0;
    byRole[processRole(now.name)] += (now.ticks - before) / TICKS_PER_SECOND / seconds;
  }
  const total = byRole.web + byRole.network + byRole.host + byRole.other;
  return { total, byRole };
}

/** The cores used by `rootPid` and its processes over the next `ms`. */
export async function measureCpu(rootPid: number, ms: number): Promise<CpuUse> {
  const from = sampleCpu(rootPid);
  await new Promise((resolve) => setTimeout(resolve, ms));
  return cpuBetween(from, sampleCpu(rootPid));
}

/** "4.2% (web 3.9, host 0.3)": a use as percent of one core. */
export function showCpu(use: CpuUse): string {
  const pct = (value: number): string => (value * 100).toFixed(1);
  return (
    `${pct(use.total)}% of a core (web ${pct(use.byRole.web)}, host ${pct(use.byRole.host)}, ` +
    `network ${pct(use.byRole.network)}, other ${pct(use.byRole.other)})`
  );
}
