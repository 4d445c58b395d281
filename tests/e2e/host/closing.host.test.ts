import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { AppProcess, launchApp, stopAll } from './support/app-process';
import { startApp } from './support/launch';
import { RELEASE_BINARY, requireFile } from './support/paths';
import { makeProfile } from './support/profile';
import {
  pressKeys,
  waitForShotmarkWindow,
  windowGeometry,
  windowTitles,
} from './support/x11';

afterEach(stopAll);

describe('closing and quitting', () => {
  it.each([
    ['Ctrl+W closes the window and ends the program', 'ctrl+w'],
    ['Ctrl+Q quits with the window open', 'ctrl+q'],
  ])('%s with status 0', async (_, keys) => {
    const running = await startApp(makeProfile('close'));
    await pressKeys(running.windowId, keys);
    expect(await running.app.waitForExit()).toEqual({ code: 0, signal: null });
    await running.channel.close();
  });

  it('the release build opens the same window and quits with status 0, and has no test options', async () => {
    const profile = makeProfile('release');
    const app = launchApp(requireFile(RELEASE_BINARY), { profile });
    const windowId = await waitForShotmarkWindow(app.pid);
    expect(await windowTitles(windowId)).toMatchObject({ netWmName: 'Shotmark' });
    const window = await windowGeometry(windowId);
    expect({ width: window.width, height: window.height }).toEqual({ width: 1600, height: 960 });
    await pressKeys(windowId, 'ctrl+q');
    expect(await app.waitForExit()).toEqual({ code: 0, signal: null });

    // Its command line names files to open; the test build's hooks are unknown options to it.
    const hooked = launchApp(RELEASE_BINARY, {
      profile,
      script: 'window.webkit.messageHandlers.shotmarkTest.postMessage("injected");',
      args: ['--automation'],
    });
    expect(await hooked.waitForExit()).toEqual({ code: 1, signal: null });
    expect(hooked.stderr.join('\n')).toMatch(/Unknown option --(automation|inject-script)/);
    expect(hooked.stdout.filter((line) => line.includes('injected'))).toEqual([]);
  });

  it('a session bus that refuses the application its name ends it with status 101 and a message', async () => {
    const profile = makeProfile('bus');
    // A private session bus whose policy lets nobody own the application's name.
    const config = join(profile.root, 'bus.conf');
    writeFileSync(
      config,
      `<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=${profile.root}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
    <deny own="app.shotmark.shotmark"/>
  </policy>
</busconfig>
`,
    );
    const app = new AppProcess(
      spawn('dbus-run-session', [`--config-file=${config}`, '--', requireFile(RELEASE_BINARY)], {
        cwd: profile.home,
        env: profile.env,
        stdio: ['ignore', 'pipe', 'pipe'],
      }),
    );
    expect(await app.waitForExit()).toEqual({ code: 101, signal: null });
    expect(app.stderr).toContainEqual(
      expect.stringContaining(
        'error while running the application: cannot register the application: ',
      ),
    );
  });
});
