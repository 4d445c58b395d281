import { describe, expect, it } from 'vitest';
import { TONES, type Marker } from '../model/types';
import { cue } from '../testing/fixtures';
import { buildAudacityLabels } from './audacityLabels';
import { buildExportFile } from './exportFile';
import { buildChapters } from './ffmetadataChapters';
import { buildKdenliveGuides } from './kdenliveGuides';
import { buildLrc, lrcTimestamp } from './lrc';
import { buildResolveEdl, RESOLVE_COLOR_OF_TONE, resolveMarkerName } from './resolveEdl';
import { selectConfirmedNotes } from './selection';
import { buildWebVtt } from './webVtt';

const DURATION = 65.5;

/** Tab and "|" in a note, a CR LF, two notes at one time, an empty note at the end, a draft. */
const NOTES: Marker[] = selectConfirmedNotes([
  cue('a', 0, { note: 'Intro | wide\tshot', tone: 'sky' }),
  cue('b', 2, { note: 'a = b; #c \\ d\r\nline two 🎬' }),
  cue('c', 2, { note: 'same time', tone: 'rose' }),
  cue('d', DURATION, { note: '' }),
  cue('e', 3, { note: 'draft', isDraft: true }),
]);

describe('marker files', () => {
  it('Resolve EDL: one-frame events from 01:00:00:00, colour and the whole note on one line', () => {
    expect(buildResolveEdl('Night Drive', NOTES, { rate: '24', start: '01:00:00:00' })).toBe(
      'TITLE: Night Drive\nFCM: NON-DROP FRAME\n\n' +
        '001  001      V     C        01:00:00:00 01:00:00:01 01:00:00:00 01:00:00:01\n' +
        ' |C:ResolveColorCyan |M:Intro   wide shot |D:1\n\n' +
        '002  001      V     C        01:00:02:00 01:00:02:01 01:00:02:00 01:00:02:01\n' +
        ' |C:ResolveColorBlue |M:a = b; #c \\ d · line two 🎬 / same time |D:1\n\n' +
        '003  001      V     C        01:01:05:12 01:01:05:13 01:01:05:12 01:01:05:13\n' +
        ' |C:ResolveColorBlue |M: |D:1\n\n',
    );
  });

  it('Resolve EDL at 29.97 drop-frame from zero says DROP FRAME and writes ";"', () => {
    const edl = buildResolveEdl('t\u0007\nx', NOTES, { rate: '29.97-df', start: '00:00:00:00' });
    expect(edl.split('\n').slice(0, 2)).toEqual(['TITLE: t  x', 'FCM: DROP FRAME']);
    // 65.5 s is frame 1963 at 29.97 fps, labelled 00:01:05;15 once two labels were dropped.
    expect(edl).toContain('00:01:05;15 00:01:05;16 00:01:05;15 00:01:05;16\n');
  });

  it('Audacity labels: point labels in seconds with six decimals', () => {
    expect(buildAudacityLabels(NOTES)).toBe(
      '0.000000\t0.000000\tIntro | wide shot\n' +
        '2.000000\t2.000000\ta = b; #c \\ d line two 🎬\n' +
        '2.000000\t2.000000\tsame time\n' +
        '65.500000\t65.500000\t\n',
    );
  });

  it('WebVTT: the SRT times with a point, the SRT text with &, < and > escaped', () => {
    expect(buildWebVtt(DURATION, NOTES)).toBe(
      'WEBVTT\n\n' +
        '00:00:00.000 --> 00:00:01.950\nIntro | wide\tshot\n\n' +
        '00:00:02.000 --> 00:00:02.600\na = b; #c \\ d\nline two 🎬\n\n' +
        '00:00:02.000 --> 00:01:05.450\nsame time\n\n' +
        '00:01:05.500 --> 00:01:06.100\nScene cue 4\n',
    );
    expect(buildWebVtt(9, [cue('x', 1, { note: 'a --> b <i> & c' })])).toContain(
      'a --&gt; b &lt;i&gt; &amp; c\n',
    );
  });

  it('chapters: milliseconds, SRT ends, escaped titles, one chapter per start', () => {
    expect(buildChapters(DURATION, NOTES)).toBe(
      ';FFMETADATA1\n' +
        '[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1950\ntitle=Intro | wide\tshot\n' +
        '[CHAPTER]\nTIMEBASE=1/1000\nSTART=2000\nEND=65450\n' +
        'title=a \\= b\\; \\#c \\\\ d\\\r\\\nline two 🎬 / same time\n' +
        '[CHAPTER]\nTIMEBASE=1/1000\nSTART=65500\nEND=66100\ntitle=\n',
    );
  });

  it('Kdenlive guides: frames at the chosen rate, category of the nearest colour, one guide per frame', () => {
    expect(JSON.parse(buildKdenliveGuides(NOTES, { rate: '25' }))).toEqual([
      { comment: 'Intro | wide\tshot', pos: 0, type: 1 },
      { comment: 'a = b; #c \\ d · line two 🎬 / same time', pos: 50, type: 0 },
      { comment: '', pos: 1638, type: 0 },
    ]);
  });

  it('LRC: the title, then the first line of each note at its time to the hundredth', () => {
    expect(
      buildLrc('Night ]Drive\n', [...NOTES, cue('f', 70, { note: '[00:01.00] not a tag' })]),
    ).toBe(
      '[ti:Night  Drive ]\n' +
        '[00:00.00]Intro | wide\tshot\n' +
        '[00:02.00]a = b; #c \\ d\n' +
        '[00:02.00]same time\n' +
        '[01:05.50]\n' +
        '[01:10.00] [00:01.00] not a tag\n',
    );
    expect([4.35, 143.2, 59.999, 3600].map(lrcTimestamp)).toEqual([
      '00:04.35',
      '02:23.20',
      '00:59.99',
      '60:00.00',
    ]);
  });

  it('writes each empty form', () => {
    const settings = { rate: '24', start: '01:00:00:00' } as const;
    expect(buildResolveEdl('song', [], settings)).toBe('TITLE: song\nFCM: NON-DROP FRAME\n\n');
    expect(buildAudacityLabels([])).toBe('');
    expect(buildWebVtt(DURATION, [])).toBe('WEBVTT\n');
    expect(buildChapters(DURATION, [])).toBe(';FFMETADATA1\n');
    expect(buildKdenliveGuides([], settings)).toBe('[]\n');
    expect(buildLrc('song', [])).toBe('[ti:song]\n');
  });

  it('maps every tone to its own Resolve colour and to the Kdenlive category nearest its colour', () => {
    expect(RESOLVE_COLOR_OF_TONE).toEqual({
      neutral: 'Blue',
      sky: 'Cyan',
      mint: 'Mint',
      sun: 'Yellow',
      rose: 'Rose',
      violet: 'Purple',
      coral: 'Red',
      lime: 'Green',
      ocean: 'Sky',
    });
    const guides = JSON.parse(
      buildKdenliveGuides(
        TONES.map((tone, i) => cue(tone, i, { tone })),
        { rate: '24' },
      ),
    ) as { type: number }[];
    // neutral, sky, mint, sun, rose, violet, coral, lime, ocean
    expect(guides.map((g) => g.type)).toEqual([0, 1, 3, 5, 8, 0, 7, 4, 1]);
  });

  it.each([
    ['  first line \n second', 'first line · second'],
    ['a|b|c', 'a b c'],
    ['lone\rCR', 'lone · CR'],
    ['\u2028\u2029 para\u2029graph', 'para · graph'],
    ['   ', ''],
  ])('Resolve marker name of %j is %j', (note, name) => {
    expect(resolveMarkerName(note)).toBe(name);
  });

  it.each([
    ['resolve', 'Night Drive.final-shotmark-resolve.edl', 'text/plain'],
    ['labels', 'Night Drive.final-shotmark-labels.txt', 'text/plain'],
    ['vtt', 'Night Drive.final-shotmark.vtt', 'text/vtt'],
    ['chapters', 'Night Drive.final-shotmark-chapters.txt', 'text/plain'],
    ['kdenlive', 'Night Drive.final-shotmark-guides.json', 'application/json'],
    ['lrc', 'Night Drive.final-shotmark.lrc', 'text/plain'],
  ] as const)('%s is named %s and typed %s', async (format, filename, type) => {
    const file = await buildExportFile({
      audioDuration: DURATION,
      audioFileName: 'Night Drive.final.wav',
      format,
      markers: NOTES,
    });
    expect(file.filename).toBe(filename);
    expect(file.bridgeMimeType).toBe(type);
    expect(file.data.type).toBe(`${type};charset=utf-8`);
  });
});
