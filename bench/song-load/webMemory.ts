// The resident memory of a desktop app's WebKit web processes, read from /proc/PID/status while
// a song loads: the sum of their VmRSS every 100 ms, each sample kept with its wall-clock time
// (so that the peak up to a moment the page reports can be found afterwards), and at the end
// each process's high-water mark (VmHWM), which the kernel keeps between samples. Where the
// kernel lets us, the marks are reset when the watch starts (writing 5 to /proc/PID/clear_refs),
// so that they hold the peak of this load alone rather than of the process's whole life.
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

export interface MemoryFigures {
  /** Summed RSS at the start of the watch, in MiB. */
  startMiB: number;
  /** The largest summed RSS sampled up to the moment asked for. */
  peakMiB: number;
  /** The largest VmHWM of any web process still running at the end; null before the end. */
  hwmMiB: number | null;
  /** Whether every high-water mark was reset at the start (else it is a lifetime peak). */
  hwmReset: boolean;
}

export interface MemoryWatch {
  /** The figures of the samples taken up to `at` (Date.now() time); the watch goes on. */
  until(at: number): MemoryFigures;
  /** Ends the watch and gives the figures of all of it, VmHWM included. */
  stop(): MemoryFigures;
  /** Whether a web process seen at the start has ended since. */
  anyEnded(): boolean;
}

/** Starts sampling the web processes of the app `appPid`. */
export function watchWebMemory(appPid: number): MemoryWatch {
  let pids = webProcesses(appPid);
  const first = [...pids];
  const hwmReset = pids.length > 0 && pids.map(resetPeak).every(Boolean);
  const sum = (): number => pids.reduce((total, pid) => total + (statusMiB(pid, 'VmRSS') ?? 0), 0);
  const samples: { at: number; mib: number }[] = [{ at: Date.now(), mib: sum() }];
  const startMiB = samples[0]!.mib;
  let listedAt = Date.now();
  const sample = (): void => {
    if (Date.now() - listedAt >= LIST_MS) {
      pids = webProcesses(appPid);
      listedAt = Date.now();
    }
    samples.push({ at: Date.now(), mib: sum() });
  };
  const peakUntil = (at: number): number =>
    samples.reduce((peak, s) => (s.at <= at && s.mib > peak ? s.mib : peak), startMiB);
  const timer = setInterval(sample, SAMPLE_MS);
  return {
    until: (at) => ({ startMiB, peakMiB: peakUntil(at), hwmMiB: null, hwmReset }),
    stop: () => {
      clearInterval(timer);
      sample();
      const marks = webProcesses(appPid).map((pid) => statusMiB(pid, 'VmHWM') ?? 0);
      return { startMiB, peakMiB: peakUntil(Infinity), hwmMiB: Math.max(0, ...marks), hwmReset };
    },
    anyEnded: () => first.some((pid) => statusMiB(pid, 'VmRSS') === null),
  };
}
