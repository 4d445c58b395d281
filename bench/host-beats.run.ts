// The beat finder on a 4-minute song in the desktop app (run through bench/host-beats.sh on a
// virtual display): the test build's page gets the bundled findBeatsInWorker and the song's MP3,
// decodes it with the web engine, and analyses it through the worker a few times while a
// heartbeat measures the longest hold of its thread. Beside it, aubio's `aubio beat` on the same
// MP3 (and its WAV). The app and aubio are held to two cores. Prints figures; asserts nothing.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { afterAll, it } from 'vitest';
import { stopAll } from '../tests/e2e/host/support/app-process';
import { quitApp, startApp } from '../tests/e2e/host/support/launch';
import { makeProfile } from '../tests/e2e/host/support/profile';
import {
  aubioTimes,
  describeFigures,
  measureBeatsScript,
  type PageFigures,
} from './beats/pageScript';
import { renderLongSong } from './beats/render';
import { aubioBeats } from './beats/tools';
import { bundleForPage } from './browser/bundleForPage';

const BINARY = process.env.SHOTMARK_BEATS_BINARY;
const CORES = '0,1';
const RUNS = 3;

// Before the app starts, so that it and its web processes inherit the two cores.
execFileSync('taskset', ['-a', '-p', '-c', CORES, String(process.pid)], { stdio: 'ignore' });

afterAll(stopAll);

it('beats of a 4-minute song through the worker in the desktop app, against aubio', async () => {
  const song = await renderLongSong();
  const code = await bundleForPage(
    'ui/music/beat/findBeatsInWorker.ts',
    'findBeatsInWorker',
    '__findBeats',
  );
  const running = await startApp(makeProfile('beats-bench'), BINARY);
  await running.channel.run(`${code}\nreturn true;`, 30_000);
  const base64 = readFileSync(song.mp3).toString('base64');
  const bytes = `Promise.resolve(Uint8Array.from(atob('${base64}'), (c) => c.charCodeAt(0)).buffer)`;
  const figures = await running.channel.run<PageFigures>(measureBeatsScript(bytes, RUNS), 240_000);
  await quitApp(running);
  const aubio = await aubioTimes(song, RUNS, CORES, aubioBeats);
  process.stdout.write(describeFigures('in the desktop app', figures, aubio.mp3, aubio.wav));
});
