import { describe, expect, it } from 'vitest';
import { notesFileKind, readNotesFile } from './readNotesFile';
import type { TimecodeSettings } from './timecode';

const AT_24: TimecodeSettings = { rate: '24', start: '01:00:00:00' };

const read = (name: string, text: string, timecode = AT_24) =>
  readNotesFile(name, text, timecode).notes.map((n) => [Number(n.time.toFixed(6)), n.note, n.tone]);

describe('reading notes files written by other tools', () => {
  it('SubRip with a byte-order mark, CR LF, extra blank lines and a point before milliseconds', () => {
    const srt =
      '\ufeff1\r\n00:00:01,500 --> 00:00:03,000\r\n<i>Wide</i>\r\nshot\r\n\r\n\r\n' +
      '2\r\n01:02:03.04 --> 01:02:04.000 X1:10\r\nScene cue 2\r\n';
    expect(read('a.srt', srt)).toEqual([
      [1.5, '<i>Wide</i>\nshot', 'neutral'],
      [3723.04, '', 'neutral'],
    ]);
  });

  it('WebVTT with header text, a NOTE, identifiers, short times, settings, tags and references', () => {
    const vtt =
      'WEBVTT - made elsewhere\nKind: captions\n\nNOTE a comment\nspanning lines\n\n' +
      'intro\n00:01.250 --> 00:02.000 align:start\n<v Ann>Hello</v> &amp; <b>bye</b> &#x1F3AC;&nbsp;&lt;3\n\n' +
      '01:00:00.000 --> 01:00:01.000\n--&gt; a &bogus; b\n';
    expect(read('a.vtt', vtt)).toEqual([
      [1.25, 'Hello & bye 🎬\u00a0<3', 'neutral'],
      [3600, '--> a &bogus; b', 'neutral'],
    ]);
  });

  it('Audacity labels: region and point labels, frequency lines, a decimal comma', () => {
    const labels = '1.5\t4.25\tverse\n\\\t100.0\t2000.0\n7,125\tpoint only\n\n9\t9\t\n';
    expect(read('l.txt', labels)).toEqual([
      [1.5, 'verse', 'neutral'],
      [7.125, 'point only', 'neutral'],
      [9, '', 'neutral'],
    ]);
  });

  it('the text list: continued lines, "[empty note]", a CR LF file and a file name with a break', () => {
    const text =
      'Shotmark Notes\r\nAudio File: Take\r\n2.wav\r\nDuration: 1:05.50\r\n\r\n' +
      '1. 0:01.25  wide\r\n\r\n  close\r\n2. 1:02.00  [empty note]\r\n' +
      '3. 0:09.00  third\r\n5. 0:10.00  not the next number\r\n';
    expect(read('n.txt', text)).toEqual([
      [1.25, 'wide\n\n  close', 'neutral'],
      [62, '', 'neutral'],
      [9, 'third\n5. 0:10.00  not the next number', 'neutral'],
    ]);
  });

  it('an EDL with clip comments, a dissolve, an unnamed event and other Resolve colours', () => {
    const edl =
      'TITLE: cut\nFCM: NON-DROP FRAME\n\n' +
      '001  AX       V     C        01:00:01:12 01:00:02:00 01:00:01:12 01:00:02:00\n' +
      '* FROM CLIP NAME: a.mov\n' +
      ' |C:ResolveColorFuchsia |M:Hook |D:12\n\n' +
      '002  AX       V     D    025 00:00:00:00 00:00:01:00 01:00:10:00 01:00:11:00\n\n' +
      '003  001      V     C        00:59:59:00 00:59:59:01 00:59:59:00 00:59:59:01\n' +
      'Resolve note |C:ResolveColorCream |M:Before the start |D:1\n';
    expect(read('m.edl', edl)).toEqual([
      [1.5, 'Hook', 'rose'],
      [10, '', 'neutral'],
      [-1, 'Before the start\nResolve note', 'neutral'],
    ]);
  });

  it('an EDL with ";" timecode reads as drop-frame at the chosen 29.97 fps', () => {
    const edl = '001  001      V     C        00:01:00;02 00:01:00;03 00:01:00;02 00:01:00;03\n';
    expect(read('df.edl', edl, { rate: '29.97', start: '00:00:00:00' })).toEqual([
      [Number(((1800 * 1001) / 30000).toFixed(6)), '', 'neutral'],
    ]);
  });

  it('ffmpeg chapters: global keys, comments, other sections, the default time base, escapes', () => {
    const chapters =
      ';FFMETADATA1\ntitle=Album\n# comment\n[STREAM]\ntitle=x\n' +
      '[CHAPTER]\nSTART=2500000000\nEND=3000000000\ntitle=two\\\nlines \\= \\; ok\n' +
      '[CHAPTER]\nTIMEBASE=1/25\nSTART=50\n';
    expect(read('c.txt', chapters)).toEqual([
      [2.5, 'two\nlines = ; ok', 'neutral'],
      [2, '', 'neutral'],
    ]);
  });

  it('Kdenlive guides at the chosen rate; a missing comment is empty, an unknown category neutral', () => {
    const guides = '[{"pos": 25, "comment": "a", "type": 3}, {"pos": 50, "type": 12}]';
    expect(read('g.json', guides, { rate: '25', start: '01:00:00:00' })).toEqual([
      [1, 'a', 'sun'],
      [2, '', 'neutral'],
    ]);
  });

  it.each([
    ['', 'empty'],
    [' \n\t\n', 'empty'],
    ['1\n00:00:01,000 --> 00:00:02,000\nx\n', 'srt'],
    ['WEBVTT\n', 'vtt'],
    ['0.5\t0.5\tx\n', 'labels'],
    ['Shotmark Notes\n', 'notes-text'],
    ['TITLE: x\n', 'resolve'],
    ['\n001  001 V C 01:00:00:00 01:00:00:01 01:00:00:00 01:00:00:01\n', 'resolve'],
    [';FFMETADATA1\n', 'chapters'],
    ['[]\n', 'kdenlive'],
    ['Hello there\n', null],
  ] as const)('%j is recognised as %s', (text, kind) => {
    expect(notesFileKind(text)).toBe(kind);
  });
});

describe('a malformed file says where it broke', () => {
  it.each([
    [
      'notes.srt',
      '1\n00:00:01,000 --> 00:00:02,000\nhi\n\n2\n00:00:03,000 -> 00:00:04,000\nx\n',
      'Line 6 of notes.srt is not a cue time line.',
    ],
    [
      'notes.srt',
      '1\n00:00:01,000 --> 00:00:02,000\nhi\n\nstray text\n',
      'Line 5 of notes.srt is not a cue number.',
    ],
    [
      'a.srt',
      '\n1\n',
      'Line 2 of a.srt is a cue number at the end of the file, with no cue time line.',
    ],
    ['a.vtt', 'WEBVTT\n\nid\n00:01.000 -> 00:02.000\n', 'Line 4 of a.vtt is not a cue time line.'],
    [
      'a.vtt',
      'WEBVTT\n\nonly an id\n',
      'Line 3 of a.vtt is a cue identifier with no cue time line.',
    ],
    [
      'l.txt',
      '1.0\t1.0\tok\nno tabs here\n',
      'Line 2 of l.txt is not a label line (start, tab, end, tab, label).',
    ],
    [
      'n.txt',
      'Shotmark Notes\nAudio File: a\nDuration: 0:01.00\n\nnot a note\n',
      'Line 5 of n.txt is not a numbered note line such as "1. 0:04.25  Wide shot".',
    ],
    ['n.txt', 'Shotmark Notes\nAudio: a\n', 'Line 2 of n.txt is not the "Audio File:" line.'],
    [
      'm.edl',
      'TITLE: x\nFCM: NON-DROP FRAME\n\n001  001 V C 01:00:00:00\n',
      'Line 4 of m.edl is not an EDL event line.',
    ],
    [
      'm.edl',
      'TITLE: x\n\n001  001 V C 01:00:00:24 01:00:01:00 01:00:00:24 01:00:01:00\n',
      'Line 3 of m.edl has frame 24, which 24 fps never counts.',
    ],
    [
      'm.edl',
      'TITLE: x\nFCM: DROP FRAME\n',
      'Line 2 of m.edl is drop-frame timecode, which needs 29.97 or 59.94 fps (24 fps is chosen).',
    ],
    [
      'm.edl',
      'TITLE: x\n |C:ResolveColorBlue |M:a |D:1\n',
      'Line 2 of m.edl is a marker comment before any event.',
    ],
    [
      'c.txt',
      ';FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=abc\n',
      'Line 4 of c.txt has a START that is not a whole number.',
    ],
    [
      'c.txt',
      ';FFMETADATA1\n[CHAPTER]\ntitle=a\\\nb\n[CHAPTER]\nEND=5\n',
      'Line 2 of c.txt starts a chapter without START.',
    ],
    [
      'c.txt',
      ';FFMETADATA1\n[CHAPTER]\ntitle=a\\\nb\nno equals sign\n',
      'Line 5 of c.txt is not a "key=value" line.',
    ],
    [
      'g.json',
      '[\n  {"pos": 1},\n  {"comment": "x"}\n]\n',
      'Line 3 of g.json starts a guide without a whole-number "pos".',
    ],
    ['g.json', '[\n  {"pos": 1,}\n]\n', 'Line 2 of g.json is not valid JSON.'],
    ['g.json', '{"pos": 1}', 'Line 1 of g.json does not start a list of guides ("[").'],
    [
      'x.txt',
      '\n\nHello there\n',
      'Line 3 of x.txt does not begin any file Shotmark imports (SRT, WebVTT, Audacity labels, a Shotmark text list, a Resolve EDL, ffmpeg chapters or Kdenlive guides).',
    ],
  ])('%s: %j', (name, text, message) => {
    expect(() => readNotesFile(name, text, AT_24)).toThrow(message);
  });
});
