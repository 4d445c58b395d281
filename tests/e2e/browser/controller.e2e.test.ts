import { beforeEach, afterEach, describe, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { randomBytes } from 'node:crypto';
import { ANALYSIS_RATE } from '../../../ui/audio/decodeSong';
import { makeWav } from '../support/audio';
import { useServedPage } from '../support/pageFixture';
import { waitForMeasuredDrawing } from '../support/workArea';

const WELCOME =
  'Upload your song, then tap anywhere on the waveform to plant cue notes for your storyboard.';

const app = useServedPage();
let page: Page;

beforeEach(async () => {
  page = await app.openPage();
  await page.locator('.empty-state').waitFor();
});

afterEach(async () => {
  await page.close();
});

const chooser = () => page.locator('.app-shell input[type=file]');
const status = () => page.locator('.top-bar__status-rail .status-rail__text').first();
const clock = () => page.locator('.transport__clock');
const playButton = () => page.locator('.transport__play');

/** A mono 32-bit float WAV of `seconds` whose sample i is f(i). */
function makeFloatWav(sampleRate: number, seconds: number, f: (i: number) => number): Buffer {
  const frames = sampleRate * seconds;
  const buf = Buffer.alloc(44 + frames * 4);
  buf.write('RIFF', 0, 'ascii');
  buf.writeUInt32LE(36 + frames * 4, 4);
  buf.write('WAVEfmt ', 8, 'ascii');
  buf.writeUInt32LE(16, 16);
  buf.writeUInt16LE(3, 20); // IEEE float
  buf.writeUInt16LE(1, 22);
  buf.writeUInt32LE(sampleRate, 24);
  buf.writeUInt32LE(sampleRate * 4, 28);
  buf.writeUInt16LE(4, 32);
  buf.writeUInt16LE(32, 34);
  buf.write('data', 36, 'ascii');
  buf.writeUInt32LE(frames * 4, 40);
  for (let i = 0; i < frames; i += 1) buf.writeFloatLE(f(i), 44 + i * 4);
  return buf;
}

async function choose(name: string, buffer: Buffer, mimeType = 'audio/wav') {
  await chooser().setInputFiles({ name, mimeType, buffer });
}

async function loadSong(name = 'demo.wav', seconds = 4) {
  await choose(name, makeWav({ seconds }));
  await expect
    .poll(() => status().textContent())
    .toBe(`Loaded ${name}. Tap the waveform to start dropping scene cues.`);
}

describe('loading', () => {
  test('an upload shows the song, its clock and the loaded sentence', async () => {
    await loadSong('First Take.wav', 4.25);
    await expect(clock().getAttribute('aria-label')).resolves.toBe('0:00.00 / 0:04.25');
    await expect(page.locator('.transport__meta strong').textContent()).resolves.toBe(
      'First Take.wav',
    );
    await expect(page.locator('.status-chip-inline').textContent()).resolves.toBe('0 cues');
    await expect(chooser().inputValue()).resolves.toBe('');
  });

  test.each([
    ['random bytes named .mp3', 'noise.mp3', randomBytes(4096), 'audio/mpeg', /./],
    [
      'a zero-byte file',
      'x.mp3',
      Buffer.alloc(0),
      'audio/mpeg',
      'Shotmark could not read x.mp3: the file is empty.',
    ],
    // Chromium's decoder refuses a WAV without samples itself (WebKit's delivers an empty buffer,
    // which the page refuses: see the host tests).
    ['a header-only WAV', 'silence.wav', makeWav({ seconds: 0 }), 'audio/wav', /./],
  ])(
    '%s on the start panel ends in the banner, and a good file right after loads',
    async (_name, file, bytes, type, message) => {
      await choose(file, bytes, type);
      const banner = page.locator('.error-banner');
      await banner.waitFor();
      await expect(banner.textContent()).resolves.toMatch(message);
      await expect(page.locator('.empty-state .primary-button').textContent()).resolves.toBe(
        'Upload audio',
      );
      await expect(chooser().inputValue()).resolves.toBe('');
      await loadSong('after.wav', 2);
      await expect(page.locator('.error-banner').count()).resolves.toBe(0);
    },
  );

  test('a float WAV holding ±Infinity loads and draws every bar, those at full height', async () => {
    const errors: string[] = [];
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(error.message));
    // The middle second of three is all ±Infinity. At the rate songs are decoded at, so no
    // resampling smears the infinite samples into NaN.
    const rate = ANALYSIS_RATE;
    await choose(
      'infinite.wav',
      makeFloatWav(rate, 3, (i) =>
        i < rate || i >= 2 * rate ? 0.25 : i % 2 ? Infinity : -Infinity,
      ),
    );
    await expect
      .poll(() => status().textContent())
      .toBe('Loaded infinite.wav. Tap the waveform to start dropping scene cues.');
    await waitForMeasuredDrawing(page);
    const bars = await page.evaluate(() => {
      const band = document.querySelector('.workspace__svg rect')!;
      const bandHeight = Number(band.getAttribute('height'));
      const rects = [...document.querySelectorAll('.workspace__svg g rect')];
      return {
        bandHeight,
        heights: rects.map((r) => Number(r.getAttribute('height'))),
        finite: rects.every((r) =>
          ['x', 'y', 'width', 'height'].every((a) => Number.isFinite(Number(r.getAttribute(a)))),
        ),
      };
    });
    expect(bars.heights.length).toBeGreaterThanOrEqual(180);
    expect(bars.finite).toBe(true);
    const full = bars.bandHeight * 0.92;
    const third = Math.floor(bars.heights.length / 3);
    // Away from the edges of the loud second, bars are full height there and quarter height around it.
    expect(
      bars.heights.slice(third + 2, 2 * third - 2).every((h) => Math.abs(h - full) < 1e-6),
    ).toBe(true);
    expect(bars.heights.slice(2, third - 2).every((h) => h < full / 2)).toBe(true);
    expect(errors).toEqual([]);
  });

  test('a bad file after a good one keeps the song; the status goes back to welcome', async () => {
    await loadSong('keep.wav', 3);
    await choose('broken.mp3', randomBytes(2048), 'audio/mpeg');
    const banner = page.locator('.error-banner');
    await banner.waitFor();
    await expect.poll(() => status().textContent()).toBe(WELCOME);
    await expect(page.locator('.transport__meta strong').textContent()).resolves.toBe('keep.wav');
    await expect(clock().getAttribute('aria-label')).resolves.toBe('0:00.00 / 0:03.00');
    await expect(page.locator('.primary-button--toolbar').textContent()).resolves.toBe('Replace');
    // The next load clears the banner.
    await loadSong('next.wav', 2);
    await expect(page.locator('.error-banner').count()).resolves.toBe(0);
  });

  test('the same audio chosen again, under another name, keeps its open board', async () => {
    const wav = makeWav({ seconds: 2 });
    await loadSong('same.wav', 2);
    await page.locator('.mode-switcher [role=tab]', { hasText: 'Play mode' }).click();
    await expect.poll(() => status().textContent()).toMatch(/^Play mode is active/);
    await choose('same copy.wav', wav);
    await expect.poll(() => status().textContent()).toBe('same is open already.');
    expect(await page.locator('.transport__meta strong').textContent()).toBe('same.wav');
  });
});

describe('Space key', () => {
  test('a tap toggles Play and Pause; the playhead moves while playing', async () => {
    await loadSong('tap.wav', 6);
    await page.locator('body').click({ position: { x: 5, y: 950 } });
    await page.keyboard.press('Space');
    await expect.poll(() => playButton().textContent()).toBe('Pause');
    await expect.poll(() => status().textContent()).toBe('Playing tap.wav.');
    await expect.poll(() => clock().getAttribute('aria-label')).not.toMatch(/^0:00\.00/);
    await page.keyboard.press('Space');
    await expect.poll(() => playButton().textContent()).toBe('Play');
    await expect(status().textContent()).resolves.toMatch(/^Paused at 0:0\d\.\d\d\.$/);
  });

  test('holding Space with repeats toggles once, on release', async () => {
    await loadSong('hold.wav', 6);
    await page.keyboard.down('Space');
    await page.keyboard.down('Space');
    await page.keyboard.down('Space');
    await page.waitForTimeout(100);
    await expect(playButton().textContent()).resolves.toBe('Play');
    await page.keyboard.up('Space');
    await expect.poll(() => playButton().textContent()).toBe('Pause');
  });

  test('Space inside a text field types a space and leaves playback alone', async () => {
    await loadSong('typing.wav', 4);
    await page.evaluate(() => {
      const field = document.createElement('textarea');
      field.id = 'probe';
      document.querySelector('.app-shell')!.append(field);
    });
    await page.locator('#probe').focus();
    await page.keyboard.type('wide shot');
    await expect(page.locator('#probe').inputValue()).resolves.toBe('wide shot');
    await page.waitForTimeout(100);
    await expect(playButton().textContent()).resolves.toBe('Play');
  });

  test('a focused button is not pressed by Space while a song is loaded', async () => {
    await loadSong('focus.wav', 4);
    await page.locator('.theme-switcher [role=tab]', { hasText: 'Dark' }).focus();
    await page.keyboard.press('Space');
    await expect.poll(() => playButton().textContent()).toBe('Pause');
    await expect(page.locator('.app-shell').getAttribute('class')).resolves.toContain(
      'theme--contrast',
    );
  });
});
