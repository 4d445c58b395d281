import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { bundleForPage } from '../../../bench/browser/bundleForPage';
import { COMPARE_PIECES, longSongFiles, type PiecesAgainstWhole } from '../support/songPieces';
import { stopAll } from './support/app-process';
import { quitApp, startApp, type RunningApp } from './support/launch';
import { makeProfile } from './support/profile';

// WebKit decodes through GStreamer, whose decoders start a stream cut from the middle of a file
// in their own ways (Vorbis yields nothing for its first packet, Opus drops its pre-skip again,
// MP3 leans on the frames before): the page's pieces must still join into the song.
describe('a long song decoded in pieces by the real engine', () => {
  let running: RunningApp;

  beforeAll(async () => {
    running = await startApp(makeProfile('song-pieces'));
    const code = await bundleForPage('ui/audio/decodeSong.ts', 'decodeSong', '__decodeSong');
    await running.channel.run(`${code}\nreturn true;`, 30_000);
  }, 120_000);
  afterAll(async () => {
    if (running?.app.isRunning) expect(await quitApp(running)).toBe(0);
    await stopAll();
  });

  it.each(longSongFiles())('joins $name into the song the whole file decodes to', async ({ name, bytes }) => {
    await running.channel.run(`
      const bytes = Uint8Array.from(atob(${JSON.stringify(bytes.toString('base64'))}), (c) => c.charCodeAt(0));
      window.__song = new File([bytes], ${JSON.stringify(name)});
      return true;`);
    const seen = await running.channel.run<PiecesAgainstWhole>(COMPARE_PIECES, 60_000);
    expect(Math.abs(seen.pieceFrames - seen.wholeFrames)).toBeLessThanOrEqual(1152);
    // Opus decodes at 48 kHz: a piece resampled from another starting frame samples the sound a
    // fraction of a frame apart, which moves the loudest sample of a noisy second a little and
    // leaves the best whole-frame match within a millisecond; the other forms match exactly.
    const opus = name.endsWith('.opus');
    expect(seen.loudestDifference).toBeLessThan(opus ? 0.1 : 0.001);
    for (const shift of seen.shifts) expect(Math.abs(shift)).toBeLessThanOrEqual(opus ? 22 : 0);
  });
});
