import { describe, expect, it } from 'vitest';
import { notesFileKind, readNotesFile } from './readNotesFile';
import type { TimecodeSettings } from './timecode';

const AT_24: TimecodeSettings = { rate: '24', start: '01:00:00:00' };
const FROM_ZERO: TimecodeSettings = { rate: '24', start: '00:00:00:00' };

const read = (name: string, text: string | Uint8Array, timecode = AT_24) =>
  readNotesFile(name, text, timecode).notes.map((n) => [Number(n.time.toFixed(6)), n.note, n.tone]);

const bytes = (...parts: (string | number[])[]) =>
  Uint8Array.from(
    parts.flatMap((part) =>
      typeof part === 'string' ? [...new TextEncoder().encode(part)] : part,
    ),
  );

describe('SubRip as people write it', () => {
  it('reads cues without blank lines between them, one-digit fields, spaced arrows, no numbers', () => {
    const srt =
      '1\n0:0:7,560 --> 0:0:9,700\nfirst\n2\n00:00:10.5 - > 00:00:11,0\nsecond\n\n' +
      '00:00:12,250-->00:00:13,000 X1:40 X2:600 Y1:20 Y2:50\nno number\n\n' +
      '4\n00:00:14,000 -- > 00:00:15,000\n';
    expect(read('a.srt', srt)).toEqual([
      [7.56, 'first', 'neutral'],
      [10.5, 'second', 'neutral'],
      [12.25, 'no number', 'neutral'],
      [14, '', 'neutral'],
    ]);
  });

  it('keeps a blank line inside a text unless a cue starts after it, and drops tags', () => {
    const srt =
      '\ufeff1\r\n00:00:01,500 --> 00:00:03,000\r\n<i>Wide</i> <font color="#fff">shot</font>\r\n\r\n' +
      'x < y\r\n\r\n\r\n2\r\n01:02:03.04 --> 01:02:04.000\r\nScene cue 2\r\n\r\n' +
      '3\r\n01:02:05,000 --> 01:02:06,000\r\n<i></i>Scene cue 3\r\n';
    expect(read('a.srt', srt)).toEqual([
      [1.5, 'Wide shot\n\nx < y', 'neutral'],
      [3723.04, '', 'neutral'],
      [3725, 'Scene cue 3', 'neutral'],
    ]);
  });

  it('reads two millisecond digits as hundredths, as srt-parser-2 does', () => {
    expect(read('a.srt', '1\n00:00:00.05 --> 00:00:02.00\nx\n')).toEqual([[0.05, 'x', 'neutral']]);
  });
});

describe('WebVTT by its own parsing rules', () => {
  it('reads cues after header lines, indented timings, "-->" in identifiers, STYLE after a blank line', () => {
    const vtt =
      'WEBVTT - made elsewhere\nKind: captions\n00:00.500 --> 00:01.000\nright after the header\n\n' +
      'STYLE\n::cue { color: red }\n\nNOTE a comment\nspanning lines\n\n' +
      'id --> odd\n \t00:01.250 --> 00:02.000 align:start\n<v Ann>Hello</v> &amp; <b>bye</b> &#x1F3AC;&nbsp;&lt;3\n\n' +
      '01:00:00.000 --> 01:00:01.000\n--&gt; a &bogus; b\n';
    expect(read('a.vtt', vtt)).toEqual([
      [0.5, 'right after the header', 'neutral'],
      [1.25, 'Hello & bye 🎬\u00a0<3', 'neutral'],
      [3600, '--> a &bogus; b', 'neutral'],
    ]);
  });

  it('leaves out the cues the format drops, and counts them', () => {
    const vtt =
      'WEBVTT\n\n00:75.000 --> 00:76.000\nseconds past 59\n\n00:01.000 -> 00:02.000\nno arrow, so no cue\n\n' +
      '00:03.000 --> 00:04.000\nkept\n\n00:00:05.00 --> 00:00:06.000\ntwo fraction digits\n';
    const read1 = readNotesFile('x.vtt', vtt, AT_24);
    expect(read1.notes.map((n) => [n.time, n.note])).toEqual([[3, 'kept']]);
    expect(read1.notices).toEqual(['2 cues of x.vtt are not valid WebVTT and were left out.']);
    const one = readNotesFile('y.vtt', 'WEBVTT\n\n00:01.00 --> 00:02.000\nx\n', AT_24);
    expect(one.notices).toEqual(['1 cue of y.vtt is not valid WebVTT and was left out.']);
  });

  it.each(['WEBVTTX\n', 'WEBVT\n\n00:01.000 --> 00:02.000\nx\n'])(
    'refuses a file whose signature is wrong: %j',
    (text) => {
      expect(() => readNotesFile('a.vtt', text, AT_24)).toThrow(/^Line 1 of a.vtt (is not|does)/);
    },
  );

  it('reads 200 000 "<" without a ">" as an empty cue, at once', () => {
    const vtt = `WEBVTT\n\n00:01.000 --> 00:02.000\na${'<'.repeat(200_000)}\n`;
    expect(read('a.vtt', vtt)).toEqual([[1, 'a', 'neutral']]);
  });
});

describe('times are real times in every format', () => {
  it.each([
    [
      'a.srt',
      '1\n00:99:99,000 --> 00:99:99,500\nx\n',
      'Line 2 of a.srt has minutes or seconds past 59.',
    ],
    [
      'n.txt',
      'Shotmark Notes\nAudio File: a\nDuration: 0:01.00\n\n1. 0:75.00  x\n',
      'Line 5 of n.txt has seconds past 59.',
    ],
    ['l.txt', '-1.5\t-1.5\tx\n', 'Line 1 of l.txt has a time before 0.'],
    ['l.txt', `1e999\t1\tx\n`, 'Line 1 of l.txt has a time too large to read.'],
    ['c.txt', ';FFMETADATA1\n[CHAPTER]\nSTART=-5\n', 'Line 2 of c.txt has a time before 0.'],
    ['g.json', '[{"pos": -3}]', 'Line 1 of g.json starts a guide at a negative "pos".'],
    ['s.lrc', '[00:61.00]x\n', 'Line 1 of s.lrc has seconds past 59.'],
    [
      'm.edl',
      'TITLE: x\n001  001 V C 00:59:59:00 00:59:59:01 00:59:59:00 00:59:59:01\n |C:ResolveColorBlue |M:a |D:1\n',
      'Line 2 of m.edl has record time 00:59:59:00, which is before the timeline start 01:00:00:00; set the start to 00:00:00:00 in More ▸ Start timecode.',
    ],
    [
      'm.edl',
      'TITLE: x\n001  001 V C 01:00:00:00 01:00:00:01 01:00:00:00 01:00:00:01\n* LOC: 00:10:00:00 RED early\n',
      'Line 3 of m.edl has locator time 00:10:00:00, which is before the timeline start 01:00:00:00; set the start to 00:00:00:00 in More ▸ Start timecode.',
    ],
    [
      'm.edl',
      'TITLE: x\n001  001 V C 01:00:61:00 01:00:00:01 01:00:61:00 01:00:00:01\n |M:a\n',
      'Line 2 of m.edl has minutes or seconds past 59.',
    ],
  ])('%s: %j', (name, text, message) => {
    expect(() => readNotesFile(name, text, AT_24)).toThrow(message);
  });
});

describe('EDL markers', () => {
  it('reads Resolve marker comments, with the whole note on one line', () => {
    const edl =
      'TITLE: cut\nFCM: NON-DROP FRAME\n\n' +
      '001  AX       V     C        01:00:01:12 01:00:02:00 01:00:01:12 01:00:02:00\n' +
      '* FROM CLIP NAME: a.mov\n' +
      ' |C:ResolveColorFuchsia |M:Hook · close up |D:12\n\n' +
      '002  AX       V     D    025 00:00:00:00 00:00:01:00 01:00:10:00 01:00:11:00\n' +
      ' |C:ResolveColorBlue |M: |D:1\n' +
      '003  001      V     C        00:59:59:00 00:59:59:01 01:00:20:00 01:00:20:01\n' +
      'Resolve note |C:ResolveColorCream |M:Named |D:1\n' +
      'M2   AX       025.0                01:00:04:05\n';
    expect(read('m.edl', edl)).toEqual([
      [1.5, 'Hook\nclose up', 'rose'],
      [10, '', 'neutral'],
      [20, 'Named\nResolve note', 'neutral'],
    ]);
  });

  it('reads Avid locators at their record time, the colour as the nearest tone', () => {
    const edl =
      'TITLE:   Example_Screening.01 \nFCM: NON-DROP FRAME\n' +
      '004  ZZ100_50 V     C        01:00:10:01 01:00:14:20 00:59:58:00 01:00:02:19 \n' +
      '* FROM CLIP NAME:  ZZ100_504C (LAY1) \n' +
      '* LOC: 01:00:01:12 RED     ANIM FIX NEEDED\n' +
      '*LOC: 01:00:02:00 PINK     ANIM  FIX\n' +
      '* LOC: 01:00:15:00 GREEN\n' +
      '* LOC: 01:00:16:00 not a colour\n';
    expect(read('s.edl', edl)).toEqual([
      [1.5, 'ANIM FIX NEEDED', 'coral'],
      [2, 'ANIM  FIX', 'rose'],
      [15, '', 'lime'],
      [16, 'not a colour', 'neutral'],
    ]);
  });

  it('refuses a cut list, which holds edits but no markers', () => {
    const edl =
      'TITLE: cut\n001  AX V C 01:00:00:00 01:00:01:00 00:00:00:00 00:00:01:00\n* FROM CLIP NAME: a\n';
    expect(() => readNotesFile('cut.edl', edl, FROM_ZERO)).toThrow(
      'cut.edl holds edits but no markers; Shotmark imports markers.',
    );
  });

  it('reads ";" timecode as drop-frame at the chosen 29.97 fps', () => {
    const edl =
      '001  001      V     C        00:01:00;02 00:01:00;03 00:01:00;02 00:01:00;03\n |M:x\n';
    expect(read('df.edl', edl, { rate: '29.97', start: '00:00:00:00' })).toEqual([
      [Number(((1800 * 1001) / 30000).toFixed(6)), 'x', 'neutral'],
    ]);
  });

  it('names the rate and start it counted at', () => {
    const edl = '001  001 V C 01:00:01:00 01:00:01:01 01:00:01:00 01:00:01:01\n |M:x\n';
    expect(readNotesFile('m.edl', edl, { rate: '25', start: '01:00:00:00' }).framing).toBe(
      'at 25 fps from 01:00:00:00',
    );
    expect(readNotesFile('g.json', '[]', { rate: '25', start: '01:00:00:00' }).framing).toBe(
      'at 25 fps from 00:00:00:00',
    );
  });
});

describe('encodings', () => {
  const srt = '1\n00:00:01,000 --> 00:00:02,000\ncafé 🎬\n';
  const utf16 = (text: string, littleEndian: boolean) =>
    [...text].flatMap((char) => {
      const units =
        [...char].length === 1 && char.length === 2
          ? [char.charCodeAt(0), char.charCodeAt(1)]
          : [char.charCodeAt(0)];
      return units.flatMap((u) => (littleEndian ? [u & 0xff, u >> 8] : [u >> 8, u & 0xff]));
    });
  const utf32 = (text: string, littleEndian: boolean) =>
    [...text].flatMap((char) => {
      const c = char.codePointAt(0)!;
      const be = [(c >>> 24) & 0xff, (c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff];
      return littleEndian ? be.reverse() : be;
    });

  it.each([
    ['UTF-8', bytes(srt)],
    ['UTF-8 with a byte-order mark', bytes([0xef, 0xbb, 0xbf], srt)],
    ['UTF-16LE', bytes([0xff, 0xfe], utf16(srt, true))],
    ['UTF-16BE', bytes([0xfe, 0xff], utf16(srt, false))],
    ['UTF-32LE', bytes([0xff, 0xfe, 0, 0], utf32(srt, true))],
    ['UTF-32BE', bytes([0, 0, 0xfe, 0xff], utf32(srt, false))],
  ])('%s is read as it is, with nothing said', (_, data) => {
    const cues = readNotesFile('x.srt', data, AT_24);
    expect(cues.notes.map((n) => n.note)).toEqual(['café 🎬']);
    expect(cues.notices).toEqual([]);
  });

  it('reads anything else as Windows-1252 and says so', () => {
    const data = bytes('1\n00:00:01,000 --> 00:00:02,000\ncaf', [0xe9, 0x20, 0x80, 0x99], '\n');
    const cues = readNotesFile('x.srt', data, AT_24);
    expect(cues.notes.map((n) => n.note)).toEqual(['café €™']);
    expect(cues.notices).toEqual(['x.srt was not UTF-8; it was read as Windows-1252.']);
  });
});

describe('the same header rules for every reader', () => {
  it.each([
    ['a.srt', '1\n00:00:01,000 --> 00:00:02,000\nx\n'],
    ['a.vtt', 'WEBVTT\n\n00:01.000 --> 00:02.000\nx\n'],
    ['l.txt', '1\t1\tx\n'],
    ['n.txt', 'Shotmark Notes\nAudio File: a\nDuration: 0:05.00\n\n1. 0:01.00  x\n'],
    ['m.edl', 'TITLE: t\n001  001 V C 01:00:01:00 01:00:01:01 01:00:01:00 01:00:01:01\n |M:x\n'],
    ['c.txt', ';FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\ntitle=x\n'],
    ['g.json', '[{"pos": 24, "comment": "x"}]\n'],
    ['s.lrc', '[ti:x]\n[00:01.00]x\n'],
  ])('%s reads after leading blank lines and with CR-only line ends', (name, text) => {
    const expected = [[1, 'x', expect.any(String)]];
    expect(read(name, text)).toEqual(expected);
    expect(read(name, `\n \n\t\n${text}`)).toEqual(expected);
    expect(read(name, text.replace(/\n/g, '\r'))).toEqual(expected);
  });

  it('counts lines from the top of the file, leading blank lines included', () => {
    expect(() => readNotesFile('a.srt', '\n\n1\n00:00:01,000\n', AT_24)).toThrow(
      'Line 3 of a.srt is a cue number without a cue time line after it.',
    );
  });
});

describe('recognising a file', () => {
  it.each([
    ['', 'empty'],
    [' \n\t\n', 'empty'],
    ['1\n00:00:01,000 --> 00:00:02,000\nx\n', 'srt'],
    ['00:00:01,000 --> 00:00:02,000\nx\n', 'srt'],
    ['WEBVTT\n', 'vtt'],
    ['0.5\t0.5\tx\n', 'labels'],
    ['Shotmark Notes\n', 'notes-text'],
    ['TITLE: x\n', 'resolve'],
    ['\n001  001 V C 01:00:00:00 01:00:00:01 01:00:00:00 01:00:00:01\n', 'resolve'],
    [';FFMETADATA1\n', 'chapters'],
    ['[]\n', 'kdenlive'],
    ['[\n  {"pos": 1}\n]', 'kdenlive'],
    ['[ti:Song]\n', 'lrc'],
    ['[00:12.34]words\n', 'lrc'],
    ['Hello there\n', null],
  ] as const)('%j is recognised as %s', (text, kind) => {
    expect(notesFileKind(text)).toBe(kind);
  });
});

describe('a malformed file says where it broke', () => {
  it.each([
    [
      'notes.srt',
      '1\n00:00:01,000 --> 00:00:02,000\nhi\n\n2\n00:00:03,000 ->> 00:00:04,000\nx\n',
      // "2" has no time line after it, so it and what follows are the first cue's text.
      null,
    ],
    [
      'notes.srt',
      'stray text\n1\n00:00:01,000 --> 00:00:02,000\n',
      'Line 1 of notes.srt does not begin',
    ],
    ['a.srt', '\n1\n', 'Line 2 of a.srt is a cue number without a cue time line after it.'],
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
      'TITLE: x\n\n001  001 V C 01:00:00:24 01:00:01:00 01:00:00:24 01:00:01:00\n |M:x\n',
      'Line 3 of m.edl has frame 24, which 24 fps never counts.',
    ],
    [
      'm.edl',
      'TITLE: x\nFCM: DROP FRAME\n001  001 V C 01:00:00:00 01:00:00:01 01:00:00:00 01:00:00:01\n |M:a\n',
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
    ['g.json', '[\n  {"pos": 1},\n\n  {"pos": 2]\n', 'Line 4 of g.json is not valid JSON.'],
    ['g.json', '[\r\r{"pos": "x\ny"}]', 'Line 3 of g.json is not valid JSON.'],
    ['g.json', '{"pos": 1}', 'Line 1 of g.json does not start a list of guides ("[").'],
    ['s.lrc', '[ti:x]\nwords without a time\n', 'Line 2 of s.lrc is not a timed lyric line'],
    [
      'x.txt',
      '\n\nHello there\n',
      'Line 3 of x.txt does not begin any file Shotmark imports (SRT, WebVTT, Audacity labels, a Shotmark text list, an EDL, ffmpeg chapters, Kdenlive guides or LRC lyrics).',
    ],
  ])('%s: %j', (name, text, message) => {
    if (message === null) expect(() => readNotesFile(name, text, AT_24)).not.toThrow();
    else expect(() => readNotesFile(name, text, AT_24)).toThrow(message);
  });
});

describe('other formats', () => {
  it('Audacity labels: region and point labels, frequency lines, a decimal comma', () => {
    const labels = '1.5\t4.25\tverse\n\\\t100.0\t2000.0\n7,125\tpoint only\n\n9\t9\t\n';
    expect(read('l.txt', labels)).toEqual([
      [1.5, 'verse', 'neutral'],
      [7.125, 'point only', 'neutral'],
      [9, '', 'neutral'],
    ]);
  });

  it('the text list: continued lines, "[empty note]", escapes, and a file name with a break', () => {
    const text =
      'Shotmark Notes\r\nAudio File: Take\r\n2.wav\r\nDuration: 1:05.50\r\n\r\n' +
      '1. 0:01.25  wide\r\n\r\n  close\r\n  2. 0:01.00  written as text\r\n' +
      '5. 0:10.00  not the next number\r\n2. 1:02.00  [empty note]\r\n3. 0:09.00  \\[empty note]\r\n';
    expect(read('n.txt', text)).toEqual([
      [
        1.25,
        'wide\n\n  close\n 2. 0:01.00  written as text\n5. 0:10.00  not the next number',
        'neutral',
      ],
      [62, '', 'neutral'],
      [9, '[empty note]', 'neutral'],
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

  it('Kdenlive guides: categories as the tone of their colour, " · " as line breaks', () => {
    const guides =
      '[{"pos": 25, "comment": "a · b", "type": 3}, {"pos": 50, "type": 12}, {"pos": 75, "type": 8}]';
    expect(read('g.json', guides, { rate: '25', start: '01:00:00:00' })).toEqual([
      [1, 'a\nb', 'mint'],
      [2, '', 'neutral'],
      [3, '', 'rose'],
    ]);
  });

  it('LRC: several times on a line, the offset, header tags, word times', () => {
    const lrc =
      '[ti:Song]\n[ar:Someone]\n[length: 03:20]\n[offset:+500]\n\n' +
      '[00:12.50][01:02.50]Chorus line\n[00:20.00] <00:20.00>Word <00:20.50>by <00:21.00>word\n' +
      '[00:30]\n[00:40.123]three digits\n';
    expect(read('s.lrc', lrc)).toEqual([
      [12, 'Chorus line', 'neutral'],
      [62, 'Chorus line', 'neutral'],
      [19.5, 'Word by word', 'neutral'],
      [29.5, '', 'neutral'],
      [39.623, 'three digits', 'neutral'],
    ]);
  });
});
