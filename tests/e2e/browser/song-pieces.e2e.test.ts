import { beforeAll, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { bundleForPage } from '../../../bench/browser/bundleForPage';
import { useServedPage } from '../support/pageFixture';
import { COMPARE_PIECES, longSongFiles, type PiecesAgainstWhole } from '../support/songPieces';

const app = useServedPage();
let decodeSong = '';

beforeAll(async () => {
  decodeSong = await bundleForPage('ui/audio/decodeSong.ts', 'decodeSong', '__decodeSong');
}, 60_000);

async function compare(page: Page, name: string, bytes: Buffer): Promise<PiecesAgainstWhole> {
  await page.evaluate(
    ({ name, base64 }) => {
      const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      (window as unknown as { __song: File }).__song = new File([data], name);
    },
    { name, base64: bytes.toString('base64') },
  );
  return page.evaluate(`(async () => { ${COMPARE_PIECES} })()`) as Promise<PiecesAgainstWhole>;
}

// Chromium decodes through FFmpeg, whose decoders start a stream cut from the middle of a file
// in ways of their own: the page's pieces must join into the song there too.
test('a long song decoded in pieces joins into the song the whole file decodes to, in each form', async () => {
  const page = await app.openPage();
  await page.addScriptTag({ content: decodeSong });
  for (const { name, bytes } of longSongFiles()) {
    const seen = await compare(page, name, bytes);
    // FFmpeg leaves out an MP3's encoder delay (an odd count of frames at 44.1 kHz) only at the
    // file's start, so the pieces after it are resampled half a frame apart from the whole
    // file's decode: a noisy second's loudest sample moves a little, and the best whole-frame
    // match stays within a millisecond. The other forms match exactly.
    const mp3 = name.endsWith('.mp3');
    expect(Math.abs(seen.pieceFrames - seen.wholeFrames), name).toBeLessThanOrEqual(1152);
    expect(seen.loudestDifference, name).toBeLessThan(mp3 ? 0.1 : 0.001);
    for (const shift of seen.shifts)
      expect(Math.abs(shift), name).toBeLessThanOrEqual(mp3 ? 22 : 0);
  }
  await page.close();
});
