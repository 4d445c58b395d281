import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { stopAll } from './support/app-process';
import { CHOOSE_SONG } from './support/choose-file';
import { makeWav } from '../support/audio';
import { buildWorkbook } from '../../../ui/formats/workbook';
import { quitApp, startApp, waitForPage, type RunningApp } from './support/launch';
import { makeProfile } from './support/profile';

/**
 * Page script: hands `bytes` to the notes file input as the chosen file `name`, as the chooser
 * would; the input is attached once the top bar is drawn, so the script waits for it.
 */
const CHOOSE_NOTES = (name: string, bytes: Buffer): string => `
  const bytes = Uint8Array.from(atob(${JSON.stringify(bytes.toString('base64'))}), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], ${JSON.stringify(name)}, { type: 'text/plain' }));
  let input = document.querySelector('#import-notes-file');
  for (let tries = 0; input === null && tries < 100; tries += 1) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    input = document.querySelector('#import-notes-file');
  }
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  return true;`;

const STATUS = `return document.querySelector('.status-rail__text')?.textContent ?? '';`;
const ERROR = `return document.querySelector('.error-banner')?.textContent ?? '';`;
const CUES = `return document.querySelector('.status-chip-inline')?.textContent ?? '';`;

describe('importing files other tools wrote, in the desktop app (WebKit)', () => {
  const profile = makeProfile('import-formats');
  let running: RunningApp;

  /** Chooses a notes file and waits for the status or the error banner to name it. */
  async function importNotes(name: string, bytes: Buffer, read: string): Promise<string> {
    await running.channel.run(CHOOSE_NOTES(name, bytes));
    return waitForPage<string>(
      running,
      `const text = (() => { ${read} })(); return text.includes(${JSON.stringify(name)}) && text;`,
      20_000,
    );
  }

  beforeAll(async () => {
    running = await startApp(profile);
    await running.channel.run(CHOOSE_SONG('Night Drive.wav', makeWav({ seconds: 30 })));
    await waitForPage(running, `return !!document.querySelector('.export-menu-button');`, 20_000);
  });

  afterAll(async () => {
    if (running?.app.isRunning) expect(await quitApp(running)).toBe(0);
    await stopAll();
  });

  it('reads LRC lyrics: several times on a line, the offset, word times dropped', async () => {
    const lrc =
      '[ti:Night Drive]\n[offset:+250]\n[00:02.25]Neon on the wet road\n' +
      '[00:06.50][00:18.50]<00:06.50>We <00:07.00>drive\n';
    expect(await importNotes('Night Drive.lrc', Buffer.from(lrc, 'utf8'), STATUS)).toMatch(
      /^Imported 3 notes from Night Drive\.lrc\./,
    );
    expect(await running.channel.run<string>(CUES)).toBe('3 cues');
  });

  it('reads a Windows-1252 SubRip file with its accents, and says how it was read', async () => {
    const srt = Buffer.concat([
      Buffer.from('1\r\n00:00:21,000 --> 00:00:22,000\r\nCaf', 'latin1'),
      Buffer.from([0xe9, 0x20, 0x96, 0x20, 0x93, 0x6e, 0x61, 0xef, 0x76, 0x65, 0x94, 0x0d, 0x0a]),
    ]);
    expect(await importNotes('cafe.srt', srt, STATUS)).toMatch(
      /^Imported 1 note from cafe\.srt\..* cafe\.srt was not UTF-8; it was read as Windows-1252\./,
    );
    const texts = await running.channel.run<string[]>(
      `return [...document.querySelectorAll('.marker-callout')].map((card) => card.textContent ?? '');`,
    );
    expect(texts.some((text) => text.includes('Café – “naïve”'))).toBe(true);
  });

  it('reads UTF-16 by its byte-order mark', async () => {
    const text = '1\n00:00:24,000 --> 00:00:25,000\nüber 🎬\n';
    const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(text, 'utf16le')]);
    expect(await importNotes('utf16.srt', utf16, STATUS)).toBe('Imported 1 note from utf16.srt.');
  });

  it('refuses a cut-list EDL and leaves the board as it was', async () => {
    const edl =
      'TITLE:   Avid_Example.01\n' +
      '001  ZZ100_50 V     C        01:00:04:05 01:00:05:12 00:59:53:11 00:59:54:18\n' +
      '* FROM CLIP NAME:  take_1\n';
    expect(await importNotes('avid_example.edl', Buffer.from(edl, 'utf8'), ERROR)).toBe(
      'avid_example.edl holds edits but no markers; Shotmark imports markers.',
    );
    expect(await running.channel.run<string>(CUES)).toBe('5 cues');
  });

  it("reads a workbook back: this app's own Cue Notes sheet", async () => {
    const note = (id: string, time: number, text: string) => ({
      id,
      time,
      note: text,
      tone: 'neutral' as const,
      isDraft: false,
      createdAt: 0,
    });
    const blob = await buildWorkbook('Night Drive.wav', [
      note('x', 26.5, 'edited in Excel'),
      note('y', 27.25, ''),
    ]);
    const bytes = Buffer.from(await blob.arrayBuffer());
    expect(await importNotes('Night Drive-shotmark-notes.xlsx', bytes, STATUS)).toMatch(
      /^Imported 2 notes from Night Drive-shotmark-notes\.xlsx\./,
    );
    expect(await running.channel.run<string>(CUES)).toBe('7 cues');
  });

  it('names the line of a JSON error, which WebKit itself does not give', async () => {
    const guides = '[\n  {"pos": 1},\n\n  {"pos": 2]\n';
    expect(await importNotes('guides.json', Buffer.from(guides, 'utf8'), ERROR)).toBe(
      'Line 4 of guides.json is not valid JSON.',
    );
  });
});
