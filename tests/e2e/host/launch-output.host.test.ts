import { afterEach, describe, expect, it } from 'vitest';
import { makeWav } from '../support/audio';
import { stopAll } from './support/app-process';
import { clickElement, quitApp, startApp, waitForPage } from './support/launch';
import { START_PANEL_TEXT } from './support/paths';
import { makeProfile } from './support/profile';
import { startSoundServer } from './support/sound-server';

/**
 * What the app prints on the terminal it was started from: nothing, through a whole session
 * (start, a song loaded and played, quit). Missing pieces of the system show up here first:
 * GLib without dbus-launch ("Unable to acquire session bus"), WebKit without GStreamer's -bad
 * plugins ("WebVTT encoder", "fakevideosink not found"), a sandbox without a runtime folder.
 */
const SONG = makeWav({ seconds: 4 });

/** Page script: hands the song to the page's own file input, as the file chooser would. */
const CHOOSE_SONG = `
  const bytes = Uint8Array.from(atob(${JSON.stringify(SONG.toString('base64'))}), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], 'song.wav', { type: 'audio/wav' }));
  const input = document.querySelector('.app-shell input[type=file]');
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', { bubbles: true }));
  return true;`;

const PLAYING = `
  const audio = document.querySelector('audio');
  return !!audio && !audio.paused && audio.currentTime > 0.5;`;

afterEach(stopAll);

interface Session {
  adjust: (env: NodeJS.ProcessEnv) => void;
  playSong: boolean;
}

describe("the app's terminal output", () => {
  const sessions: [string, Session][] = [
    ['in a desktop session, a song played', { adjust: () => {}, playSong: true }],
    // GLib then starts a bus of its own for the display with dbus-launch. No song here: WebKit's
    // sandboxed web process is not told about that bus, so its media session fails to reach one
    // and says so twice when a song plays, until the host hands the bus address on.
    [
      'with no session bus running, start and quit',
      { adjust: (env) => delete env.DBUS_SESSION_BUS_ADDRESS, playSong: false },
    ],
  ];

  it.each(sessions)('%s: prints nothing', async (_, { adjust, playSong }) => {
    const profile = makeProfile('launch-output');
    // A user's environment carries no switch that quiets the accessibility bridge.
    delete profile.env.NO_AT_BRIDGE;
    adjust(profile.env);
    await startSoundServer(profile);

    const running = await startApp(profile);
    await waitForPage(
      running,
      `return document.body.innerText.includes(${JSON.stringify(START_PANEL_TEXT)});`,
    );
    if (playSong) {
      await running.channel.run(CHOOSE_SONG);
      await waitForPage(
        running,
        `return document.querySelector('.transport__meta strong')?.textContent === 'song.wav';`,
        20_000,
      );
      await clickElement(running, '.transport__play');
      await waitForPage(running, PLAYING, 15_000);
      // Paused before quitting: quitting while a song plays races WebKit's media session, which
      // may still announce the change over the D-Bus connection that is being closed.
      await clickElement(running, '.transport__play');
      await waitForPage(running, `return document.querySelector('audio')?.paused === true;`);
    }
    expect(await quitApp(running)).toBe(0);
    expect(running.app.stderr.filter((line) => line.trim() !== '')).toEqual([]);
  });
});
