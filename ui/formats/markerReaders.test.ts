// @vitest-environment node
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { TONES, type Marker } from '../model/types';
import { cue } from '../testing/fixtures';
import { requireTool } from '../testing/tools';
import { buildAudacityLabels } from './audacityLabels';
import { buildChapters } from './ffmetadataChapters';
import { buildKdenliveGuides } from './kdenliveGuides';
import { buildResolveEdl } from './resolveEdl';
import { selectConfirmedNotes } from './selection';
import type { FrameRateId, StartTimecode } from './timecode';
import { buildWebVtt } from './webVtt';

// The files are read here by the tools that users feed them to (ffmpeg and ffprobe), or, where
// no such tool runs on this machine, by small readers written from each format's published
// rules, sharing no code with the writers.

const dir = mkdtempSync(join(tmpdir(), 'shotmark-markers-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

const DURATION = 12;
let songPath = '';

beforeAll(() => {
  songPath = join(dir, 'song.wav');
  execFileSync(requireTool(['ffmpeg'], 'ffmpeg'), [
    '-v',
    'error',
    '-f',
    'lavfi',
    '-i',
    `sine=frequency=440:duration=${DURATION}`,
    songPath,
  ]);
});

let seq = 0;
const at = (time: number, note: string, tone: Marker['tone'] = 'neutral') =>
  cue(`m${++seq}`, time, { note, tone, createdAt: seq });

/** Notes with every character the formats treat specially, at 0, at the song's end and twice at one time. */
const HOSTILE: Marker[] = [
  at(0, 'opening\tshot | pipe = equals; semi # hash \\ backslash 🎬', 'sky'),
  at(1.5, 'line one\r\nline two\rafter CR\nthird 🌈', 'violet'),
  at(1.5, 'same time', 'lime'),
  at(4.25, '   '),
  at(6, 'a --> b <i>not a tag</i> & amp', 'ocean'),
  at(DURATION, 'at the very end', 'coral'),
  cue('draft', 3, { note: 'draft', isDraft: true }),
];

/** 5000 notes spread over the song, cycling through the tones. */
const MANY: Marker[] = Array.from({ length: 5000 }, (_, i) =>
  at((i * DURATION) / 5000, `note ${i + 1}`, TONES[i % TONES.length]),
);

function write(name: string, content: string): string {
  const path = join(dir, name);
  writeFileSync(path, content, 'utf8');
  return path;
}

describe('WebVTT read by ffmpeg', () => {
  const ffprobe = () => requireTool(['ffprobe'], 'ffmpeg');

  function packets(path: string): { start: number; end: number }[] {
    const json = execFileSync(
      ffprobe(),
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
      { encoding: 'utf8', maxBuffer: 64 << 20 },
    );
    return (
      JSON.parse(json) as { packets: { pts_time: string; duration_time: string }[] }
    ).packets.map((p) => ({
      start: Number(p.pts_time),
      end: Number(p.pts_time) + Number(p.duration_time),
    }));
  }

  /** The cue texts as ffmpeg decodes them, through its SubRip writer. */
  function texts(path: string): string[] {
    const srt = execFileSync(
      requireTool(['ffmpeg'], 'ffmpeg'),
      ['-v', 'error', '-i', path, '-f', 'srt', '-'],
      { encoding: 'utf8', maxBuffer: 64 << 20 },
    ).replace(/\r\n/g, '\n');
    return srt
      .split(/\n\n(?=\d+\n)/)
      .map((block) => block.split('\n').slice(2).join('\n').replace(/\n+$/, ''));
  }

  it('finds every cue at its time with its text, references decoded', () => {
    const path = write('hostile.vtt', buildWebVtt(DURATION, selectConfirmedNotes(HOSTILE)));
    const found = packets(path);
    expect(found.map((p) => p.start)).toEqual([0, 1.5, 1.5, 4.25, 6, 12]);
    // Ends follow the SRT rule: 0.05 s before the next cue, at least 0.6 s, the last past the end.
    [1.45, 2.1, 4.2, 5.95, 11.95, 12.6].forEach((end, i) =>
      expect(found[i]!.end).toBeCloseTo(end, 2),
    );
    expect(texts(path)).toEqual([
      'opening\tshot | pipe = equals; semi # hash \\ backslash 🎬',
      // The SRT export's cue text: CR, CR LF and LF all line ends, lines trimmed, blank ones dropped.
      'line one\nline two\nafter CR\nthird 🌈',
      'same time',
      'Scene cue 4',
      'a --> b <i>not a tag</i> & amp',
      'at the very end',
    ]);
  });

  // ffmpeg reading 5000 cues takes seconds on a loaded machine, so this test has its own limit.
  it('reads 5000 cues and the empty form, which has none', { timeout: 60_000 }, () => {
    const many = packets(write('many.vtt', buildWebVtt(DURATION, selectConfirmedNotes(MANY))));
    expect(many).toHaveLength(5000);
    expect(many[4999]!.start).toBeCloseTo((4999 * DURATION) / 5000, 2);
    expect(packets(write('empty.vtt', buildWebVtt(DURATION, [])))).toEqual([]);
  });
});

describe('chapters read by ffmpeg', () => {
  interface ProbedChapter {
    start_time: string;
    end_time: string;
    tags?: { title?: string };
  }

  /** Muxes the song with the chapters file as ffmpeg's manual shows, then lists the chapters. */
  function chaptersOf(name: string, content: string) {
    const metadata = write(name, content);
    const out = join(dir, `${name}.mka`);
    execFileSync(requireTool(['ffmpeg'], 'ffmpeg'), [
      '-v',
      'error',
      '-y',
      '-i',
      songPath,
      '-i',
      metadata,
      '-map_metadata',
      '1',
      '-c',
      'copy',
      out,
    ]);
    const json = execFileSync(
      requireTool(['ffprobe'], 'ffmpeg'),
      ['-v', 'error', '-show_chapters', '-of', 'json', out],
      { encoding: 'utf8', maxBuffer: 64 << 20 },
    );
    return (JSON.parse(json) as { chapters: ProbedChapter[] }).chapters.map((c) => ({
      start: Number(c.start_time),
      end: Number(c.end_time),
      title: c.tags?.title ?? '',
    }));
  }

  it('lists each chapter with its times and its title, escapes undone', () => {
    expect(
      chaptersOf('hostile.txt', buildChapters(DURATION, selectConfirmedNotes(HOSTILE))),
    ).toEqual([
      { start: 0, end: 1.45, title: 'opening\tshot | pipe = equals; semi # hash \\ backslash 🎬' },
      // Two notes at one time share a chapter: Matroska keeps one chapter per start.
      { start: 1.5, end: 4.2, title: 'line one\r\nline two\rafter CR\nthird 🌈 / same time' },
      { start: 4.25, end: 5.95, title: '' },
      { start: 6, end: 11.95, title: 'a --> b <i>not a tag</i> & amp' },
      { start: 12, end: 12.6, title: 'at the very end' },
    ]);
  });

  // Muxing 5000 chapters takes seconds on a loaded machine, so this test has its own limit.
  it('lists 5000 chapters, and none for the empty form', { timeout: 60_000 }, () => {
    const many = chaptersOf('many.txt', buildChapters(DURATION, selectConfirmedNotes(MANY)));
    expect(many).toHaveLength(5000);
    // Note 1235 is at 2.9616 s: its chapter starts and ends on whole milliseconds.
    expect(many[1234]).toEqual({ start: 2.962, end: 3.562, title: 'note 1235' });
    expect(chaptersOf('empty.txt', buildChapters(DURATION, []))).toEqual([]);
  });
});

// ---- Resolve EDL, from CMX 3600 and Resolve's marker comment -------------------------------

const RESOLVE_COLOURS = [
  'Blue',
  'Cyan',
  'Green',
  'Yellow',
  'Red',
  'Pink',
  'Purple',
  'Fuchsia',
  'Rose',
  'Lavender',
  'Sky',
  'Mint',
  'Lemon',
  'Sand',
  'Cocoa',
  'Cream',
];

interface EdlMarker {
  event: string;
  recordIn: string;
  frames: number;
  length: number;
  colour: string;
  name: string;
  duration: number;
}

/** Frames of "hh:mm:ss:ff" at a timecode base; drop-frame skips 2 (4) labels a minute but every tenth. */
function timecodeFrames(tc: string, base: number, dropFrame: boolean): number {
  const [h, m, s, f] = tc.split(/[:;]/).map(Number) as [number, number, number, number];
  const minutes = h * 60 + m;
  const dropped = dropFrame ? (base / 15) * (minutes - Math.floor(minutes / 10)) : 0;
  return (minutes * 60 + s) * base + f - dropped;
}

function readEdl(text: string, base: number) {
  expect(text).not.toContain('\r');
  const lines = text.split('\n');
  const title = /^TITLE: (.*)$/.exec(lines[0]!)?.[1];
  const fcm = /^FCM: (DROP FRAME|NON-DROP FRAME)$/.exec(lines[1]!)?.[1];
  expect(title).toBeDefined();
  expect(fcm).toBeDefined();
  const dropFrame = fcm === 'DROP FRAME';
  const markers: EdlMarker[] = [];
  for (let i = 2; i < lines.length; i += 1) {
    if (lines[i] === '') continue;
    const fields = lines[i]!.trim().split(/\s+/);
    expect(fields, `line ${i + 1}`).toHaveLength(8);
    const [event, reel, track, transition, srcIn, srcOut, recIn, recOut] = fields as string[];
    expect([reel, track, transition]).toEqual(['001', 'V', 'C']);
    const tc = dropFrame ? /^\d\d:\d\d:\d\d;\d\d$/ : /^\d\d:\d\d:\d\d:\d\d$/;
    for (const t of [srcIn, srcOut, recIn, recOut]) {
      expect(t).toMatch(tc);
      const [, mm, ss, ff] = t!.split(/[:;]/).map(Number);
      expect(ff).toBeLessThan(base);
      // Drop-frame timecode never shows the skipped labels.
      if (dropFrame && ss === 0 && mm! % 10 !== 0) expect(ff).toBeGreaterThanOrEqual(base / 15);
    }
    expect(srcIn).toBe(recIn);
    expect(srcOut).toBe(recOut);
    const comment = / \|C:ResolveColor(\w+) \|M:(.*) \|D:(\d+)$/.exec(lines[i + 1] ?? '');
    expect(comment, `line ${i + 2}`).not.toBeNull();
    const frames = timecodeFrames(recIn!, base, dropFrame);
    markers.push({
      event: event!,
      recordIn: recIn!,
      frames,
      length: timecodeFrames(recOut!, base, dropFrame) - frames,
      colour: comment![1]!,
      name: comment![2]!,
      duration: Number(comment![3]),
    });
    i += 1;
  }
  return { title, fcm, markers };
}

describe('Resolve EDL, read by the format rules', () => {
  const cases: [FrameRateId, number, number, StartTimecode][] = [
    ['24', 24, 24, '01:00:00:00'],
    ['23.976', 24000 / 1001, 24, '01:00:00:00'],
    ['25', 25, 25, '00:00:00:00'],
    ['29.97-df', 30000 / 1001, 30, '01:00:00:00'],
    ['59.94-df', 60000 / 1001, 60, '00:00:00:00'],
    ['60', 60, 60, '01:00:00:00'],
  ];

  it.each(cases)(
    '%s fps from %s: one-frame events at the notes, names and colours',
    (rate, fps, base, start) => {
      const text = buildResolveEdl('Night Drive', selectConfirmedNotes(HOSTILE), { rate, start });
      const edl = readEdl(text, base);
      expect(edl.title).toBe('Night Drive');
      expect(edl.fcm).toBe(rate.endsWith('-df') ? 'DROP FRAME' : 'NON-DROP FRAME');
      const origin =
        start === '01:00:00:00'
          ? timecodeFrames(
              `01:00:00${rate.endsWith('-df') ? ';' : ':'}00`,
              base,
              rate.endsWith('-df'),
            )
          : 0;
      expect(edl.markers.map((m) => m.frames - origin)).toEqual(
        [0, 1.5, 4.25, 6, DURATION].map((t) => Math.round(t * fps)),
      );
      expect(edl.markers.map((m) => [m.event, m.length, m.duration])).toEqual(
        ['001', '002', '003', '004', '005'].map((n) => [n, 1, 1]),
      );
      expect(edl.markers.map((m) => m.name)).toEqual([
        'opening shot   pipe = equals; semi # hash \\ backslash 🎬',
        'line one · line two · after CR · third 🌈 / same time',
        '',
        'a --> b <i>not a tag</i> & amp',
        'at the very end',
      ]);
      expect(edl.markers.map((m) => m.colour)).toEqual(['Cyan', 'Purple', 'Blue', 'Sky', 'Red']);
    },
  );

  it('numbers 5000 events on, past 999, and writes only headers for no notes', () => {
    const edl = readEdl(
      buildResolveEdl('x', selectConfirmedNotes(MANY), { rate: '24', start: '01:00:00:00' }),
      24,
    );
    // 5000 notes 2.4 ms apart cover every frame from 0 to 288 at 24 fps, one marker each.
    expect(edl.markers).toHaveLength(289);
    expect(edl.markers.map((m) => m.frames - 86400)).toEqual(
      Array.from({ length: 289 }, (_, i) => i),
    );
    for (const m of edl.markers) expect(RESOLVE_COLOURS).toContain(m.colour);
    const big = readEdl(
      buildResolveEdl(
        'x',
        selectConfirmedNotes(Array.from({ length: 1200 }, (_, i) => at(i, `n${i}`))),
        {
          rate: '24',
          start: '00:00:00:00',
        },
      ),
      24,
    );
    expect(big.markers.map((m) => m.event).slice(998, 1001)).toEqual(['999', '1000', '1001']);
    expect(
      readEdl(buildResolveEdl('x', [], { rate: '24', start: '01:00:00:00' }), 24).markers,
    ).toEqual([]);
  });
});

// ---- Audacity labels, from Audacity's label file format --------------------------------------

function readLabels(text: string) {
  if (text === '') return [];
  expect(text.endsWith('\n')).toBe(true);
  return text
    .slice(0, -1)
    .split('\n')
    .map((line) => {
      const fields = line.split('\t');
      expect(fields).toHaveLength(3);
      expect(fields[0]).toMatch(/^\d+\.\d{6}$/);
      expect(fields[1]).toMatch(/^\d+\.\d{6}$/);
      return { start: Number(fields[0]), end: Number(fields[1]), label: fields[2]! };
    });
}

describe('Audacity labels, read by the format rules', () => {
  it('gives one point label per note, line breaks and tabs as spaces', () => {
    expect(readLabels(buildAudacityLabels(selectConfirmedNotes(HOSTILE)))).toEqual([
      { start: 0, end: 0, label: 'opening shot | pipe = equals; semi # hash \\ backslash 🎬' },
      { start: 1.5, end: 1.5, label: 'line one line two after CR third 🌈' },
      { start: 1.5, end: 1.5, label: 'same time' },
      { start: 4.25, end: 4.25, label: '' },
      { start: 6, end: 6, label: 'a --> b <i>not a tag</i> & amp' },
      { start: 12, end: 12, label: 'at the very end' },
    ]);
  });

  it('keeps 5000 labels to the microsecond, and is empty for no notes', () => {
    const labels = readLabels(buildAudacityLabels(selectConfirmedNotes(MANY)));
    expect(labels).toHaveLength(5000);
    labels.forEach((l, i) => expect(Math.abs(l.start - (i * DURATION) / 5000)).toBeLessThan(5e-7));
    expect(readLabels(buildAudacityLabels([]))).toEqual([]);
  });
});

// ---- Kdenlive guides, from Kdenlive's guide list ---------------------------------------------

function readGuides(text: string) {
  const list: unknown = JSON.parse(text);
  expect(Array.isArray(list)).toBe(true);
  return (list as unknown[]).map((entry) => {
    expect(Object.keys(entry as object).sort()).toEqual(['comment', 'pos', 'type']);
    const { comment, pos, type } = entry as { comment: unknown; pos: unknown; type: unknown };
    expect(typeof comment).toBe('string');
    expect(Number.isInteger(pos) && (pos as number) >= 0).toBe(true);
    expect(Number.isInteger(type) && (type as number) >= 0 && (type as number) <= 8).toBe(true);
    return { comment, pos, type };
  });
}

describe('Kdenlive guides, read by the format rules', () => {
  it.each([
    ['25', 25],
    ['29.97', 30000 / 1001],
    ['59.94-df', 60000 / 1001],
  ] as const)('%s fps: each note at its frame with its category', (rate, fps) => {
    const guides = readGuides(buildKdenliveGuides(selectConfirmedNotes(HOSTILE), { rate }));
    expect(guides.map((g) => g.pos)).toEqual(
      [0, 1.5, 4.25, 6, DURATION].map((t) => Math.round(t * fps)),
    );
    // sky, violet, neutral, ocean and coral, by the category nearest each colour.
    expect(guides.map((g) => g.type)).toEqual([1, 0, 0, 1, 7]);
    expect(guides.map((g) => g.comment)).toEqual([
      'opening\tshot | pipe = equals; semi # hash \\ backslash 🎬',
      'line one · line two · after CR · third 🌈 / same time',
      '',
      'a --> b <i>not a tag</i> & amp',
      'at the very end',
    ]);
  });

  it('holds a guide per frame for 5000 notes, and an empty list for none', () => {
    const guides = readGuides(buildKdenliveGuides(selectConfirmedNotes(MANY), { rate: '60' }));
    // 5000 notes 2.4 ms apart cover every frame from 0 to 720 at 60 fps, one guide each.
    expect(guides.map((g) => g.pos)).toEqual(Array.from({ length: 721 }, (_, i) => i));
    expect(readGuides(buildKdenliveGuides([], { rate: '24' }))).toEqual([]);
  });
});
