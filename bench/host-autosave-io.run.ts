// What auto-save costs in the desktop app (run through bench/host-autosave-io.sh on a virtual
// display). A 40-note board is stored with a 5 MB and with a 50 MB song; after its restore, 20
// saves are made one after another (each a switch of the click mode, which every draft holds).
// For each build in SHOTMARK_IO_BINARIES it prints, per song size:
//   bytes written   /proc/PID/io write_bytes (bytes sent to the disk) and wchar (bytes handed
//                   to write calls) of WebKit's process that holds IndexedDB, over the 20 saves
//   save time       "Auto-saving..." to "Auto-saved" on the auto-save line, median of the 20
// and the ratio of the median save times of the two sizes. Prints figures only; asserts nothing.
import { readFileSync } from 'node:fs';
import { afterAll, it } from 'vitest';
import { stopAll } from '../tests/e2e/host/support/app-process';
import { quitApp, startApp } from '../tests/e2e/host/support/launch';
import { makeProfile } from '../tests/e2e/host/support/profile';
import { sleep } from '../tests/e2e/host/support/x11';
import { processTree } from './loss-window/process-tree';
import {
  SEED_NOTE_COUNT,
  seedBoardScript,
  timedSaveScript,
  waitForSettledSaveScript,
} from './autosave-io/seed';

const SAVES = Math.max(1, Number(process.env.SHOTMARK_IO_SAVES) || 20);
const BINARIES = (process.env.SHOTMARK_IO_BINARIES ?? '').split('\n').filter(Boolean);
const SIZES_MB = [5, 50];
const MB = 1024 * 1024;

const median = (values: number[]): number => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
};

interface Io {
  writeBytes: number;
  wchar: number;
}

/** Write counters of one process; zeros when it is gone. */
function readIo(pid: number): Io {
  try {
    const text = readFileSync(`/proc/${pid}/io`, 'utf8');
    const field = (name: string) =>
      Number(new RegExp(`^${name}: (\\d+)`, 'm').exec(text)?.[1] ?? 0);
    return { writeBytes: field('write_bytes'), wchar: field('wchar') };
  } catch {
    return { writeBytes: 0, wchar: 0 };
  }
}

/** Every process of the app's tree with its write counters, by pid. */
function treeIo(root: number): Map<number, { name: string } & Io> {
  return new Map(processTree(root).map((p) => [p.pid, { name: p.name, ...readIo(p.pid) }]));
}

interface SizeFigures {
  songBytes: number;
  saveMs: number[];
  /** The process that wrote most over the saves (WebKit's network process holds IndexedDB). */
  writer: string;
  writeBytes: number;
  wchar: number;
  /** All processes of the tree, for the record. */
  others: string;
}

async function measure(binary: string, songMb: number): Promise<SizeFigures> {
  const profile = makeProfile('autosave-io');
  const seeding = await startApp(profile, binary);
  let songBytes: number;
  try {
    songBytes = await seeding.channel.run<number>(seedBoardScript(songMb * MB), 120_000);
  } finally {
    await quitApp(seeding).catch(() => seeding.app.stop());
  }
  // A fresh start restores the stored board, as it would for the user.
  const running = await startApp(profile, binary);
  try {
    await running.channel.run(waitForSettledSaveScript(3000, 120_000), 150_000);
    // Let the database's own flushing of the restore's writes pass before counting.
    await sleep(2000);
    const before = treeIo(running.app.pid);
    const saveMs: number[] = [];
    for (let i = 0; i < SAVES; i += 1) {
      saveMs.push(
        await running.channel.run<number>(
          timedSaveScript(i % 2 === 0 ? 'Play mode' : 'QuickNote'),
          90_000,
        ),
      );
    }
    await sleep(2000);
    const after = treeIo(running.app.pid);
    const deltas = [...after].map(([pid, a]) => {
      const b = before.get(pid) ?? { writeBytes: 0, wchar: 0 };
      return {
        pid,
        name: a.name,
        writeBytes: a.writeBytes - b.writeBytes,
        wchar: a.wchar - b.wchar,
      };
    });
    deltas.sort((x, y) => y.writeBytes + y.wchar - (x.writeBytes + x.wchar));
    const top = deltas[0]!;
    return {
      songBytes,
      saveMs,
      writer: `${top.name} (pid ${top.pid})`,
      writeBytes: top.writeBytes,
      wchar: top.wchar,
      others: deltas
        .slice(1)
        .filter((d) => d.writeBytes + d.wchar > 0)
        .map((d) => `${d.name} ${mib(d.writeBytes)}/${mib(d.wchar)}`)
        .join(', '),
    };
  } finally {
    await quitApp(running).catch(() => running.app.stop());
  }
}

const mib = (bytes: number): string => `${(bytes / MB).toFixed(2)} MiB`;

afterAll(stopAll);

it('auto-save writes in the desktop app', async () => {
  const results = new Map<string, Map<number, SizeFigures>>(BINARIES.map((b) => [b, new Map()]));
  // Builds take turns, so a change in the machine's load falls on all alike.
  for (const size of SIZES_MB) {
    for (const binary of BINARIES) results.get(binary)!.set(size, await measure(binary, size));
  }
  const lines = [
    `auto-save in the desktop app: ${SEED_NOTE_COUNT} notes, ${SAVES} saves after the restore (click-mode switches);` +
      ` bytes written by the process holding IndexedDB (write_bytes to disk / wchar to write calls)`,
  ];
  for (const binary of BINARIES) {
    lines.push(binary);
    const bySize = results.get(binary)!;
    for (const size of SIZES_MB) {
      const f = bySize.get(size)!;
      lines.push(
        `  ${String(size).padStart(2)} MB song (${f.songBytes} bytes): ${f.writer}` +
          ` wrote ${mib(f.writeBytes)} to disk (${mib(f.writeBytes / SAVES)} per save),` +
          ` wchar ${mib(f.wchar)} (${mib(f.wchar / SAVES)} per save);` +
          ` save time median ${median(f.saveMs).toFixed(1)} ms` +
          ` (min ${Math.min(...f.saveMs).toFixed(1)}, max ${Math.max(...f.saveMs).toFixed(1)})`,
        `     others: ${f.others || '-'}`,
      );
    }
    const small = median(bySize.get(SIZES_MB[0]!)!.saveMs);
    const large = median(bySize.get(SIZES_MB[1]!)!.saveMs);
    lines.push(
      `  median save time ${SIZES_MB[1]} MB / ${SIZES_MB[0]} MB: ${(large / small).toFixed(2)}x (goal ≤ 1.5x);` +
        ` goal per save ≤ 1 MiB plus the notes`,
    );
  }
  console.log(lines.join('\n'));
});
