import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { makeWav } from '../support/audio';
import { stopAll } from './support/app-process';
import { quitApp, startApp, waitForPage, type RunningApp } from './support/launch';
import { makeProfile } from './support/profile';

/** Page script: hands a file to the page's own file input, as the file chooser would. */
const CHOOSE = (name: string, bytes: Buffer, type: string): string => `
  const bytes = Uint8Array.from(atob(${JSON.stringify(bytes.toString('base64'))}), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], ${JSON.stringify(name)}, { type: ${JSON.stringify(type)} }));
  const input = document.querySelector('.app-shell input[type=file]');
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  return true;`;

interface LoadView {
  banner: string | null;
  song: string | null;
  status: string | null;
  chooser: string;
}

/** Page script: the view once the load has ended (the chooser is cleared when it has), else null. */
const ENDED_LOAD = `
  const text = (selector) => document.querySelector(selector)?.textContent ?? null;
  const chooser = document.querySelector('.app-shell input[type=file]').value;
  if (chooser !== '') return null;
  return {
    banner: text('.error-banner'),
    song: text('.transport__meta strong'),
    status: text('.status-rail__text'),
    chooser,
  };`;

/** Chooses a file and returns the view once the load has ended, in a song or in the banner. */
async function choose(running: RunningApp, name: string, bytes: Buffer, type: string) {
  await running.channel.run(CHOOSE(name, bytes, type));
  // The decoder's first run in a process is slow; an unending load fails here.
  return waitForPage<LoadView>(running, ENDED_LOAD, 20_000);
}

const loaded = (name: string) => `Loaded ${name}. Tap the waveform to start dropping scene cues.`;

describe('refused songs in the real engine (WebKitGTK through GStreamer)', () => {
  let running: RunningApp;

  beforeAll(async () => {
    running = await startApp(makeProfile('audio-loading'));
  });
  afterAll(async () => {
    if (running?.app.isRunning) expect(await quitApp(running)).toBe(0);
    await stopAll();
  });

  it('a 0-byte file ends in the banner, and a WAV chosen after it loads', async () => {
    // WebKit's decoder never answers for an empty buffer, and held every later decode behind it.
    expect(await choose(running, 'x.mp3', Buffer.alloc(0), 'audio/mpeg')).toMatchObject({
      banner: 'Shotmark could not read x.mp3: the file is empty.',
      song: null,
    });
    expect(await choose(running, 'after.wav', makeWav({ seconds: 2 }), 'audio/wav')).toEqual({
      banner: null,
      song: 'after.wav',
      status: loaded('after.wav'),
      chooser: '',
    });
  });

  it('a header-only WAV, which decodes to no audio, is refused and leaves the loaded song', async () => {
    expect(await choose(running, 'silence.wav', makeWav({ seconds: 0 }), 'audio/wav')).toEqual({
      banner: 'Shotmark could not read silence.wav: it holds no audio.',
      song: 'after.wav',
      status: 'Upload your song, then tap anywhere on the waveform to plant cue notes for your storyboard.',
      chooser: '',
    });
    expect(await choose(running, 'next.wav', makeWav({ seconds: 1 }), 'audio/wav')).toMatchObject({
      banner: null,
      song: 'next.wav',
      status: loaded('next.wav'),
    });
  });
});
