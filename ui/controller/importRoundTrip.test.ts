import { describe, expect, it } from 'vitest';
import { audacityLabelText } from '../formats/audacityLabels';
import { srtPlainText } from '../formats/cueText';
import { buildExportFile } from '../formats/exportFile';
import { guideCategory } from '../formats/kdenliveGuides';
import { TONE_OF_KDENLIVE_CATEGORY } from '../formats/kdenliveCategories';
import { noteFromOneLine } from '../formats/oneLine';
import { readNotesBlob } from '../formats/readNotesBlob';
import { resolveMarkerName } from '../formats/resolveEdl';
import { noteLines } from '../formats/srtText';
import type { TimecodeSettings } from '../formats/timecode';
import { trimText } from '../lib/text';
import { TONES, type ExportFormat, type Marker, type Tone } from '../model/types';
import { cue, stateWith, testEnv, song } from '../testing/fixtures';
import { importNotes } from './operations/importNotes';

const DURATION = 250;

interface Carried {
  /** How far an imported time may be from the note's, in seconds. */
  within: (settings: TimecodeSettings) => number;
  /** The text the format carries back for a note. */
  text: (note: string) => string;
  /** The tone the format carries back for a note's tone; none kept when absent. */
  tone?: (tone: Tone) => Tone;
}

const frameStep = (settings: TimecodeSettings) =>
  ({ '23.976': 1001 / 24000, '24': 1 / 24, '25': 1 / 25, '29.97-df': 1001 / 30000 })[
    settings.rate as '24'
  ] ?? 1 / 60;

/** Line ends as LF, the whole note trimmed: the text list keeps everything else. */
const listText = (note: string) => trimText(note).replace(/\r\n?/g, '\n');
/** The subtitle files keep the non-empty lines, each trimmed. */
const cueLines = (note: string) => noteLines(note).join('\n');

const FORMATS: Partial<Record<ExportFormat, Carried>> = {
  text: { within: () => 0.01, text: listText },
  excel: { within: () => 0.0005, text: trimText },
  // SubRip has no escapes, so its reader's removal of tags takes "<i>x</i>" for markup.
  capcut: { within: () => 0.001, text: (n) => srtPlainText(cueLines(n)) },
  vtt: { within: () => 0.001, text: cueLines },
  labels: { within: () => 1e-6, text: audacityLabelText },
  chapters: { within: () => 0.0005, text: trimText },
  resolve: {
    within: (s) => frameStep(s) / 2,
    text: (n) => noteFromOneLine(resolveMarkerName(n)),
    tone: (t) => t,
  },
  kdenlive: {
    within: (s) => frameStep(s) / 2,
    text: cueLines,
    tone: (t) => TONE_OF_KDENLIVE_CATEGORY[guideCategory(t)]!,
  },
  lrc: { within: () => 0.01, text: (n) => noteLines(n)[0] ?? '' },
};

const SETTINGS: TimecodeSettings[] = [
  { rate: '24', start: '01:00:00:00' },
  { rate: '23.976', start: '00:00:00:00' },
  { rate: '29.97-df', start: '01:00:00:00' },
  { rate: '59.94-df', start: '00:00:00:00' },
];

const TEXTS = [
  'tab\there | pipe = equals; semi # hash \\ back',
  'emoji 🎬🌈 and CR\rinside',
  '  two lines \r\n  second  ',
  '',
  'a --> b <i>x</i> & c',
  '[empty note]',
  'Scene cue 7',
  'first\n2. 0:01.00  second',
];

/** Notes at distinct times, 0 and the song's end included, in every tone, with every awkward text. */
function board(): Marker[] {
  const times = [0, 0.7, 3.3, 10, 61.25, 125.5, 200, DURATION];
  return times.map((time, i) =>
    cue(`n${i}`, time, { note: TEXTS[i % TEXTS.length]!, tone: TONES[i % TONES.length] as Tone }),
  );
}

async function roundTrip(format: ExportFormat, markers: Marker[], settings: TimecodeSettings) {
  const file = await buildExportFile({
    audioDuration: DURATION,
    audioFileName: 'song.wav',
    format,
    markers,
    timecode: settings,
  });
  const cues = await readNotesBlob(new File([file.data], file.filename), settings);
  const empty = stateWith({ loadedAudio: song(DURATION) });
  return importNotes(empty, file.filename, cues, testEnv());
}

describe('export, then import into an empty board of the same song', () => {
  const cases = Object.entries(FORMATS).flatMap(([format, carried]) =>
    (carried.tone ? SETTINGS : SETTINGS.slice(0, 1)).map((settings) => ({
      format: format as ExportFormat,
      carried,
      settings,
      label: `${format}${carried.tone ? ` at ${settings.rate} from ${settings.start}` : ''}`,
    })),
  );

  it.each(cases)('$label gives back the times, texts and tones it carries', async (c) => {
    const notes = board();
    const after = await roundTrip(c.format, notes, c.settings);
    expect(after.markers).toHaveLength(notes.length);
    after.markers.forEach((imported, i) => {
      const original = notes[i]!;
      expect(Math.abs(imported.time - original.time)).toBeLessThanOrEqual(
        c.carried.within(c.settings) + 1e-9,
      );
      expect(imported.time).toBeLessThanOrEqual(DURATION);
      expect(imported.note).toBe(c.carried.text(original.note));
      expect(imported.tone).toBe(c.carried.tone ? c.carried.tone(original.tone) : 'neutral');
      expect(imported.isDraft).toBe(false);
    });
  });

  it.each(Object.keys(FORMATS) as ExportFormat[])(
    '%s imported into the board it came from adds nothing',
    async (format) => {
      const notes = board();
      const file = await buildExportFile({
        audioDuration: DURATION,
        audioFileName: 'song.wav',
        format,
        markers: notes,
        timecode: SETTINGS[0],
      });
      const cues = await readNotesBlob(new File([file.data], file.filename), SETTINGS[0]!);
      const same = stateWith({ loadedAudio: song(DURATION), markers: notes });
      const after = importNotes(same, file.filename, cues, testEnv());
      expect(after.markers).toBe(notes);
      expect(after.statusText).toBe(
        `No notes imported from ${file.filename}${cues.framing ? ` ${cues.framing}` : ''}: all ${notes.length} were already on the board.`,
      );
    },
  );

  it.each(Object.keys(FORMATS) as ExportFormat[])(
    '%s of an empty board imports nothing',
    async (format) => {
      const after = await roundTrip(format, [], SETTINGS[0]!);
      expect(after.markers).toEqual([]);
      expect(after.statusText).toMatch(/^song-shotmark.* holds no notes to import\.$/);
    },
  );

  it.each(Object.keys(FORMATS) as ExportFormat[])('%s carries 5000 notes', async (format) => {
    const notes = Array.from({ length: 5000 }, (_, i) => cue(`m${i}`, i * 0.05, { note: `n${i}` }));
    const after = await roundTrip(format, notes, SETTINGS[1]!);
    expect(after.markers).toHaveLength(5000);
    expect(after.markers[4321]!.note).toBe('n4321');
    expect(Math.abs(after.markers[4321]!.time - 216.05)).toBeLessThan(0.021);
  });
});
