// @vitest-environment node
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { Tone } from '../model/types';
import { readNotesFile } from './readNotesFile';
import type { TimecodeSettings } from './timecode';

// Files other tools wrote (corpora/README.md), each read as the import reads a chosen file.

const CORPORA = join(import.meta.dirname, 'corpora');
const AT_24: TimecodeSettings = { rate: '24', start: '01:00:00:00' };

const bytesOf = (folder: string, name: string) =>
  new Uint8Array(readFileSync(join(CORPORA, folder, name)));
const filesOf = (folder: string, ending: string) =>
  readdirSync(join(CORPORA, folder))
    .filter((name) => name.endsWith(ending))
    .sort();
const rounded = (seconds: number) => Number(seconds.toFixed(4));

describe('the web-platform-tests WebVTT parsing suite', () => {
  const cases = filesOf('webvtt-wpt/files', '.vtt').map((file) => {
    const name = file.replace(/\.vtt$/, '');
    const expected = JSON.parse(
      readFileSync(join(CORPORA, 'webvtt-wpt/expected', `${name}.json`), 'utf8'),
    ) as { valid: boolean; cues: { start: number; text: string }[] };
    return { file, expected };
  });

  it('holds the 24 files the README describes', () => {
    expect(cases).toHaveLength(24);
  });

  it.each(cases)('$file gives the cues the suite expects', ({ file, expected }) => {
    const read = () => readNotesFile(file, bytesOf('webvtt-wpt/files', file), AT_24);
    if (!expected.valid) {
      expect(read).toThrow(/^Line 1 of /);
      return;
    }
    const cues = read();
    expect(cues.notes.map((n) => [rounded(n.time), n.note])).toEqual(
      expected.cues.map((c) => [rounded(c.start), c.text]),
    );
  });

  it('counts the cues the format drops, as the status says them', () => {
    const leftOut = (file: string) =>
      readNotesFile(file, bytesOf('webvtt-wpt/files', file), AT_24).leftOut ?? 0;
    // Bad timestamps (three too long, two too short, a negative one) are dropped cues.
    expect(leftOut('timings-too-long.vtt')).toBeGreaterThan(0);
    expect(leftOut('timings-too-short.vtt')).toBeGreaterThan(0);
    expect(leftOut('ids.vtt')).toBe(0);
  });
});

describe('the OpenTimelineIO CMX 3600 sample EDLs', () => {
  const markers: Record<string, [number, string, Tone][]> = {
    // Avid locators at their record time, at 24 fps from 01:00:00:00.
    'screening_example.edl': [
      [rounded(1 + 14 / 24), 'ANIM FIX NEEDED', 'coral'],
      [rounded(2 + 14 / 24), 'ANIM FIX NEEDED', 'rose'],
      [rounded(15 + 13 / 24), '', 'lime'],
    ],
    'no_spaces_test.edl': [
      [rounded(1 + 14 / 24), 'ANIM FIX NEEDED', 'coral'],
      [rounded(2 + 14 / 24), 'ANIM FIX NEEDED', 'rose'],
      [rounded(15 + 13 / 24), '', 'lime'],
    ],
  };
  const files = filesOf('edl-otio', '.edl');

  it('holds the 19 sample EDLs', () => expect(files).toHaveLength(19));

  it.each(files)('%s', (file) => {
    const read = () => readNotesFile(file, bytesOf('edl-otio', file), AT_24);
    const expected = markers[file];
    if (expected) {
      expect(read().notes.map((n) => [rounded(n.time), n.note, n.tone])).toEqual(expected);
    } else {
      expect(read).toThrow(`${file} holds edits but no markers; Shotmark imports markers.`);
    }
  });
});

describe('SubRip as people write it (srt-parser-2 and cdown/srt test files)', () => {
  const first = (text: string) => text.split('\n')[0];
  it.each([
    [
      'srt-parser-2',
      '1.normal.srt',
      3,
      [3.12, 'Hi, I’m Carrie Anne, and welcome to Crash Course Computer Science!'],
    ],
    ['srt-parser-2', '2.dot.srt', 3, [0, '- Hi, my name is Verena Tatiana.']],
    [
      'srt-parser-2',
      '3.dot and millisecond two digit.srt',
      3,
      [0.05, '- [Adam] Hello, my name is Adam Wilbert,'],
    ],
    ['srt-parser-2', 'correct.srt', 2, [2, 'Subtitle 1.1']],
    ['srt-parser-2', 'dot-as-separator.srt', 2, [2, 'Subtitle 1.1']],
    [
      'srt-parser-2',
      'single-digit-hour.srt',
      3,
      [3.12, 'Hi, I’m Carrie Anne, and welcome to Crash Course Computer Science!'],
    ],
    [
      'srt-parser-2',
      'single-digit-timecodes.srt',
      10,
      [7.56, '- [Adam] Hello, my name is Adam Wilbert,'],
    ],
    ['srt-cdown', 'ascii.srt', 3, [27, 'ascii']],
  ] as const)('%s/%s: %i cues, the first %j', (folder, file, count, [time, text]) => {
    const cues = readNotesFile(file, bytesOf(folder, file), AT_24);
    expect(cues.notes).toHaveLength(count);
    expect([rounded(cues.notes[0]!.time), first(cues.notes[0]!.note)]).toEqual([time, text]);
    expect(cues.notices).toEqual([]);
  });

  it('reads the two-digit milliseconds of srt-parser-2 as hundredths', () => {
    const cues = readNotesFile(
      'x.srt',
      bytesOf('srt-parser-2', '3.dot and millisecond two digit.srt'),
      AT_24,
    );
    expect(cues.notes.map((n) => rounded(n.time))).toEqual([0.05, 2, 3.01]);
  });

  it('reads the GB 2312 file, which is not UTF-8, as Windows-1252 and says so', () => {
    const cues = readNotesFile('gb2312.srt', bytesOf('srt-cdown', 'gb2312.srt'), AT_24);
    expect(cues.notes.map((n) => rounded(n.time))).toEqual([27, 31.5, 34.1]);
    expect(cues.notes[0]!.note).toBe('ÓîÖæÊØ»¤Éñ  ±£»¤ÎÒÃÇÔ¶ÀëÐ°¶ñ');
    expect(cues.notices).toEqual(['gb2312.srt was not UTF-8; it was read as Windows-1252.']);
  });
});

describe("the Audacity manual's label examples", () => {
  it.each([
    [
      'manual-standard.txt',
      [
        [2.15, 'point label at 2.15 seconds'],
        [3.4, 'region label from 3.4 to 6.1 seconds'],
      ],
    ],
    [
      'manual-extended.txt',
      [
        [1, 'This point was clicked at 6928.456055 Hz'],
        [2, 'Low frequency undefined, High frequency 6334.588867 Hz'],
        [3, 'Low frequency 8908.015625, High frequency undefined'],
        [4, 'Low frequency 1484.669312 Hz, High frequency 2969.338523 Hz'],
      ],
    ],
  ])('%s', (file, expected) => {
    const cues = readNotesFile(file, bytesOf('audacity-labels', file), AT_24);
    expect(cues.notes.map((n) => [rounded(n.time), n.note])).toEqual(expected);
  });
});
