import { describe, expect, it } from 'vitest';
import { exportBaseName } from './baseName';
import { buildNotesText } from './notesText';
import { selectConfirmedNotes } from './selection';
import { buildSrtText, srtCueText } from './srtText';
import { note } from '../testing/fixtures';

const note1 = (text: string) => note(1, text);

const HEADER = 'Shotmark Notes\nAudio File: song.mp3\nDuration: 1:05.50\n\n';
const PLACEHOLDER = '1\n00:00:00,000 --> 00:00:02,000\nAdd your first cue note in Shotmark.\n';

describe('selection', () => {
  it('keeps confirmed notes only, sorted by time, equal times in list order', () => {
    const a = note(5, 'a');
    const draft = note(1, 'draft', true);
    const b = note(2, 'b');
    const c = note(5, 'c');
    const d = note(0.5, 'd');
    const list = [a, draft, b, c, d];
    expect(selectConfirmedNotes(list).map((m) => m.note)).toEqual(['d', 'b', 'a', 'c']);
    expect(list.map((m) => m.note)).toEqual(['a', 'draft', 'b', 'c', 'd']);
  });
});

describe('text and SRT exports', () => {
  // Clock and SRT digits are truncated once the time is rounded to the microsecond, so an end
  // of 4 + 0.6 s prints as 00:00:04,600 and 65.2 s as 1:05.20.
  const duration = 65.5;
  const cases: {
    name: string;
    markers: ReturnType<typeof note>[];
    text: string;
    srt: string;
  }[] = [
    {
      name: 'only drafts',
      markers: [note(1, 'draft', true), note(2, '', true)],
      text: HEADER,
      srt: PLACEHOLDER,
    },
    {
      name: 'empty and blank confirmed notes',
      markers: [note(1, ''), note(3, ' \n\t\u00a0 ')],
      text: `${HEADER}1. 0:01.00  [empty note]\n2. 0:03.00  [empty note]\n`,
      srt:
        '1\n00:00:01,000 --> 00:00:02,950\nScene cue 1\n\n' +
        '2\n00:00:03,000 --> 00:01:05,500\nScene cue 2\n\n',
    },
    {
      name: 'equal times keep list order',
      markers: [note(4, 'first'), note(4, 'second')],
      text: `${HEADER}1. 0:04.00  first\n2. 0:04.00  second\n`,
      srt:
        '1\n00:00:04,000 --> 00:00:04,600\nfirst\n\n' +
        '2\n00:00:04,000 --> 00:01:05,500\nsecond\n\n',
    },
    {
      name: 'notes 0.3 s apart overlap; 3 s apart end 0.05 s early; last ends at the duration',
      markers: [note(10, 'a'), note(10.3, 'b'), note(13.3, 'c')],
      text: `${HEADER}1. 0:10.00  a\n2. 0:10.30  b\n3. 0:13.30  c\n`,
      srt:
        '1\n00:00:10,000 --> 00:00:10,600\na\n\n' +
        '2\n00:00:10,300 --> 00:00:13,250\nb\n\n' +
        '3\n00:00:13,300 --> 00:01:05,500\nc\n\n',
    },
    {
      name: 'a note near the end runs 0.6 s past it (milliseconds truncated)',
      markers: [note(65.2, 'outro')],
      text: `${HEADER}1. 1:05.20  outro\n`,
      srt: '1\n00:01:05,200 --> 00:01:05,800\noutro\n\n',
    },
    {
      name: 'multi-line note with CR, blank lines and padded lines',
      markers: [note(1, '  wide shot  \r\n\r\n   \n  close up \n')],
      // A CR or CR LF inside a note is a line end in the list too, written as LF.
      text: `${HEADER}1. 0:01.00  wide shot  \n\n   \n  close up\n`,
      srt: '1\n00:00:01,000 --> 00:01:05,500\nwide shot\nclose up\n\n',
    },
    {
      name: 'arrows, bare numbers and astral characters pass unchanged',
      markers: [note(2, '2'), note(7, 'a --> b 🎬 𝄞')],
      text: `${HEADER}1. 0:02.00  2\n2. 0:07.00  a --> b 🎬 𝄞\n`,
      srt:
        '1\n00:00:02,000 --> 00:00:06,950\n2\n\n' +
        '2\n00:00:07,000 --> 00:01:05,500\na --> b 🎬 𝄞\n\n',
    },
  ];

  it.each(cases)('$name', ({ markers, text, srt }) => {
    const selection = selectConfirmedNotes(markers);
    expect(buildNotesText(duration, 'song.mp3', selection)).toBe(text);
    expect(buildSrtText(duration, selection)).toBe(srt);
  });

  it('writes the audio file name unchanged into the text header', () => {
    expect(buildNotesText(9.7, ' My Song.final.WAV', [])).toBe(
      'Shotmark Notes\nAudio File:  My Song.final.WAV\nDuration: 0:09.70\n\n',
    );
  });

  it('cleans cue text line by line and numbers empty cues', () => {
    expect(srtCueText('\r\n  one \r\r\n\n two\t\n', 0)).toBe('one\ntwo');
    expect(srtCueText('lone\rCR', 0)).toBe('lone\nCR');
    expect(srtCueText('\u2028', 4)).toBe('Scene cue 5');
  });

  it('writes a note that reads as its own placeholder so that it reads back as text', () => {
    expect(srtCueText('Scene cue 3', 2)).toBe('<i></i>Scene cue 3');
    expect(srtCueText('Scene cue 3', 0)).toBe('Scene cue 3');
    const text = (note: string) =>
      buildNotesText(9, 'a', [note1(note)])
        .split('\n')
        .slice(4, -1);
    expect(text('[empty note]')).toEqual(['1. 0:01.00  \\[empty note]']);
    expect(text('\\[empty note]')).toEqual(['1. 0:01.00  \\\\[empty note]']);
    expect(text('first\n2. 0:01.00  second\n 3. 0:02.00  x')).toEqual([
      '1. 0:01.00  first',
      ' 2. 0:01.00  second',
      '  3. 0:02.00  x',
    ]);
  });
});

describe('exportBaseName', () => {
  it.each([
    ['song.mp3', 'song'],
    ['.mp3', 'shotmark'],
    ['song.', 'song.'],
    ['mix.final.v2.wav', 'mix.final.v2'],
    ['track', 'track'],
    ['My Song: Remix?.MP3', 'My Song: Remix?'],
    ['.', '.'],
    ['', 'shotmark'],
  ])('%j gives %j', (name, base) => {
    expect(exportBaseName(name)).toBe(base);
  });
});
