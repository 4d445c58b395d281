import { spawn } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { AppProcess } from './app-process';
import type { Profile } from './profile';
import { sleep } from './x11';

/**
 * Gives `profile` what a desktop login has besides a display and a session bus: its own runtime
 * folder (XDG_RUNTIME_DIR, where WebKit's sandbox puts its D-Bus proxy sockets) and a sound
 * server playing into a null output. Without a sound server, GStreamer tries every audio output
 * it has, and the OpenAL one reports the missing sound card on the terminal. The server runs
 * until the test's processes are stopped (stopAll).
 */
export async function startSoundServer(profile: Profile): Promise<AppProcess> {
  const runtimeDir = join(profile.root, 'run');
  mkdirSync(runtimeDir, { recursive: true, mode: 0o700 });
  profile.env.XDG_RUNTIME_DIR = runtimeDir;
  const server = new AppProcess(
    spawn(
      'pulseaudio',
      [
        '--daemonize=no',
        '--exit-idle-time=-1',
        '--use-pid-file=no',
        '-n',
        '--load=module-native-protocol-unix',
        '--load=module-null-sink',
      ],
      { cwd: profile.home, env: profile.env, stdio: ['ignore', 'pipe', 'pipe'] },
    ),
  );
  const socket = join(runtimeDir, 'pulse', 'native');
  const deadline = Date.now() + 15_000;
  while (!existsSync(socket)) {
    if (!server.isRunning || Date.now() > deadline) {
      await server.stop();
      throw new Error(
        `the sound server did not start (scripts/setup.sh installs pulseaudio)\n${server.describe()}`,
      );
    }
    await sleep(100);
  }
  return server;
}
