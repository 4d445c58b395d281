// The beat finder on a 4-minute song in Debian's Chromium, end to end through its worker as the
// page runs it (the code bundled the way the page ships it): the pieces' copy and transfer on the
// page's thread, the analysis in the worker, the grid back; and the longest the page's thread
// was held meanwhile. Beside it, aubio's `aubio beat` on the same MP3 (and its WAV). The bench
// process (and so the browser it starts) and aubio are held to two cores. Prints figures;
// asserts nothing. The desktop app's figure is bench/host-beats.sh.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { test } from 'vitest';
import { useServedPage } from '../../tests/e2e/support/pageFixture';
import {
  aubioTimes,
  describeFigures,
  measureBeatsScript,
  type PageFigures,
} from '../beats/pageScript';
import { renderLongSong } from '../beats/render';
import { aubioBeats } from '../beats/tools';
import { bundleForPage } from './bundleForPage';

const CORES = '0,1';
const RUNS = 3;

// Before the browser starts, so that it and every process it starts inherit the two cores.
execFileSync('taskset', ['-a', '-p', '-c', CORES, String(process.pid)], { stdio: 'ignore' });

const app = useServedPage();

test('beats of a 4-minute song through the worker in Chromium, against aubio', async () => {
  const song = await renderLongSong();
  const code = await bundleForPage(
    'ui/music/beat/findBeatsInWorker.ts',
    'findBeatsInWorker',
    '__findBeats',
  );
  const page = await app.openPage();
  const mp3 = readFileSync(song.mp3);
  await page.route('**/bench-song.mp3', (route) =>
    route.fulfill({ status: 200, contentType: 'audio/mpeg', body: mp3 }),
  );
  await page.addScriptTag({ content: code });
  const body = measureBeatsScript("fetch('bench-song.mp3').then((r) => r.arrayBuffer())", RUNS);
  const figures = (await page.evaluate(`(async () => {${body}})()`)) as PageFigures;
  await page.close();
  const aubio = await aubioTimes(song, RUNS, CORES, aubioBeats);
  process.stdout.write(describeFigures('in Chromium', figures, aubio.mp3, aubio.wav));
});
