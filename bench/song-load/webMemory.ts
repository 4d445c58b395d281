// The resident memory of a desktop app's WebKit web processes, read from /proc/PID/status while
// a song loads: the sum of their VmRSS every 100 ms, the largest sum seen, and each process's own
// high-water mark (VmHWM), which the kernel keeps between samples. Where the kernel lets us,
// the marks are reset when the watch starts (writing 5 to /proc/PID/clear_refs), so that they
// hold the peak of this load alone rather than of the process's whole life.
import { readFileSync, writeFileSync } from 'node:fs';
import { webProcesses } from '../../tests/e2e/host/support/processes';

const SAMPLE_MS = 100;
/** The list of web processes is read again this often (a web process may end and come back). */
const LIST_MS = 1000;
const KIB_PER_MIB = 1024;

/** A status field in MiB, or null when the process is gone. */
function statusMiB(pid: number, field: 'VmRSS' | 'VmHWM'): number | null {
  try {
    const status = readFileSync(`/proc/${pid}/status`, 'utf8');
    const match = new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(status);
    return match ? Number(match[1]) / KIB_PER_MIB : null;
  } catch {
    return null;
  }
}

function resetPeak(pid: number): boolean {
  try {
    writeFileSync(`/proc/${pid}/clear_refs`, '5');
    return true;
  } catch {
    return false;
  }
}

export interface MemoryWatch {
  /** The web processes' RSS now, summed, in MiB. */
  now(): number;
  /** The figures so far; the watch goes on. */
  figures(): MemoryFigures;
  /** Ends the watch and gives its figures. */
  stop(): MemoryFigures;
  /** Web processes seen at the start that have ended since. */
  ended(): number[];
}

export interface MemoryFigures {
  /** Summed RSS at the start of the watch, in MiB. */
  startMiB: number;
  /** The largest summed RSS sampled. */
  peakMiB: number;
  /** The largest VmHWM of any web process at the end (of those still running). */
  hwmMiB: number;
  /** Whether every high-water mark was reset at the start (else it is a lifetime peak). */
  hwmReset: boolean;
  samples: number;
}

/** Starts sampling the web processes of the app `appPid`. */
export function watchWebMemory(appPid: number): MemoryWatch {
  let pids = webProcesses(appPid);
  const first = [...pids];
  const hwmReset = pids.length > 0 && pids.map(resetPeak).every(Boolean);
  const sum = (): number => pids.reduce((total, pid) => total + (statusMiB(pid, 'VmRSS') ?? 0), 0);
  const startMiB = sum();
  let peakMiB = startMiB;
  let samples = 1;
  let listedAt = Date.now();
  const sample = (): void => {
    if (Date.now() - listedAt >= LIST_MS) {
      pids = webProcesses(appPid);
      listedAt = Date.now();
    }
    peakMiB = Math.max(peakMiB, sum());
    samples += 1;
  };
  const figures = (): MemoryFigures => {
    sample();
    const marks = webProcesses(appPid).map((pid) => statusMiB(pid, 'VmHWM') ?? 0);
    return { startMiB, peakMiB, hwmMiB: Math.max(0, ...marks), hwmReset, samples };
  };
  const timer = setInterval(sample, SAMPLE_MS);
  return {
    now: sum,
    ended: () => first.filter((pid) => statusMiB(pid, 'VmRSS') === null),
    figures,
    stop: () => {
      clearInterval(timer);
      return figures();
    },
  };
}
