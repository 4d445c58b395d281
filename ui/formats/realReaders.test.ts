// @vitest-environment node
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { selectConfirmedNotes } from './selection';
import { buildSrtText } from './srtText';
import { note } from '../testing/fixtures';
import { requireTool } from '../testing/tools';
import { buildWorkbook } from './workbook';

const dir = mkdtempSync(join(tmpdir(), 'shotmark-export-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

function writeSrt(name: string, markers: ReturnType<typeof note>[], duration: number): string {
  const path = join(dir, name);
  writeFileSync(path, buildSrtText(duration, selectConfirmedNotes(markers)), 'utf8');
  return path;
}

function probePackets(path: string): { start: number; duration: number }[] {
  const json = execFileSync(
    requireTool(['ffprobe'], 'ffmpeg'),
    [
      '-v',
      'error',
      '-show_packets',
      '-show_entries',
      'packet=pts_time,duration_time',
      '-of',
      'json',
      path,
    ],
    { encoding: 'utf8' },
  );
  const packets = (JSON.parse(json) as { packets: { pts_time: string; duration_time: string }[] })
    .packets;
  return packets.map((p) => ({ start: Number(p.pts_time), duration: Number(p.duration_time) }));
}

describe('SRT read by ffmpeg', () => {
  it('finds one subtitle event per confirmed note at its start time', () => {
    const markers = [
      note(40.125, 'last, near the end'),
      note(1, ''),
      note(2, 'draft', true),
      note(5, 'a --> b\r\n\r\n  12  \n🎬 astral'),
      note(5.25, 'overlaps the previous cue'),
      note(8.25, 'three seconds later'),
    ];
    const path = writeSrt('notes.srt', markers, 40.5);
    const packets = probePackets(path);
    expect(packets.map((p) => p.start)).toEqual([1, 5, 5.25, 8.25, 40.125]);
    // Ends: 0.05 s before the next cue, at least 0.6 s long, the last one past the song's end.
    const durations = [3.95, 0.6, 2.95, 31.825, 0.6];
    packets.forEach((p, i) => expect(p.duration).toBeCloseTo(durations[i]!, 2));

    // ffmpeg writes the inner line breaks of a cue as CR LF.
    const text = execFileSync(
      requireTool(['ffmpeg'], 'ffmpeg'),
      ['-v', 'error', '-i', path, '-f', 'srt', '-'],
      {
        encoding: 'utf8',
      },
    ).replace(/\r\n/g, '\n');
    expect(text).toContain('Scene cue 1');
    expect(text).toContain('a --> b\n12\n🎬 astral');
    expect(text).not.toContain('draft');
  });

  it('reads the placeholder cue when there are no confirmed notes', () => {
    const path = writeSrt('empty.srt', [note(1, 'draft', true)], 10);
    expect(probePackets(path)).toEqual([{ start: 0, duration: 2 }]);
  });
});

describe('workbook opened by LibreOffice', () => {
  // A cold LibreOffice start with a fresh profile takes several seconds, so this test has its own time limit.
  it('converts to CSV with the same cells, unusual characters included', async () => {
    const soffice = requireTool(['soffice', 'libreoffice'], 'libreoffice-calc-nogui');
    const blob = await buildWorkbook('song_x0041_.mp3', [
      note(1.5, 'hello'),
      note(3, ''),
      note(4.5, 'cut\rto_x0042_black\u0007'),
    ]);
    const path = join(dir, 'notes.xlsx');
    writeFileSync(path, new Uint8Array(await blob.arrayBuffer()));
    // A profile of its own keeps the run apart from any LibreOffice the user has open.
    const profile = `-env:UserInstallation=file://${join(dir, 'lo-profile')}`;
    // Its launcher's notes (no Java here) stay in the pipe; a failed conversion reports them.
    execFileSync(soffice, [profile, '--headless', '--convert-to', 'csv', '--outdir', dir, path], {
      timeout: 90_000,
      stdio: 'pipe',
    });
    const csv = readFileSync(join(dir, 'notes.csv'), 'utf8');
    expect(csv.trim().split('\n')).toEqual([
      'Index,Timestamp,Seconds,Note,Audio',
      '1,0:01.50,1.5,hello,song_x0041_.mp3',
      '2,0:03.00,3,,song_x0041_.mp3',
      // CR, a control character and escape-like text all come back as written.
      '3,0:04.50,4.5,"cut\rto_x0042_black\u0007",song_x0041_.mp3',
    ]);
  }, 120_000);
});
