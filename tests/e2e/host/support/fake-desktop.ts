import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { AppProcess } from './app-process';
import { REPO_ROOT } from './paths';
import type { Profile } from './profile';
import { sleep } from './x11';

const SCRIPT = join(REPO_ROOT, 'tests/e2e/host/support/fake-desktop.py');

async function firstLine(process: AppProcess, what: string, timeoutMs = 15_000): Promise<string> {
  const deadline = Date.now() + timeoutMs;
  while (process.stdout.length === 0) {
    if (!process.isRunning || Date.now() > deadline) {
      await process.stop();
      throw new Error(`${what} did not start\n${process.describe()}`);
    }
    await sleep(50);
  }
  return process.stdout[0]!;
}

/**
 * Gives `profile` a session bus of its own (dbus-daemon with the standard session policy) with
 * nothing on it. The bus runs until the test's processes are stopped (stopAll).
 */
export async function startPrivateBus(profile: Profile): Promise<string> {
  const daemon = new AppProcess(
    spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
      cwd: profile.home,
      env: profile.env,
      stdio: ['ignore', 'pipe', 'pipe'],
    }),
  );
  const address = (await firstLine(daemon, 'the private session bus (dbus-daemon)')).trim();
  profile.env.DBUS_SESSION_BUS_ADDRESS = address;
  return address;
}

/** A call the fake desktop answered. */
export interface DesktopCall {
  method: string;
  args: unknown[];
  /** Notify only: the id it answered with. */
  id?: number;
}

/** Notify's arguments, by name. */
export interface Notification {
  id: number;
  appName: string;
  replacesId: number;
  summary: string;
  body: string;
  /** Pairs of action key and label. */
  actions: [string, string][];
  hints: Record<string, unknown>;
}

export function readNotification(call: DesktopCall): Notification {
  const [appName, replacesId, , summary, body, actions, hints] = call.args as [
    string,
    number,
    string,
    string,
    string,
    string[],
    Record<string, unknown>,
  ];
  const pairs: [string, string][] = [];
  for (let i = 0; i + 1 < actions.length; i += 2) pairs.push([actions[i]!, actions[i + 1]!]);
  return { id: call.id!, appName, replacesId, summary, body, actions: pairs, hints };
}

/**
 * The desktop's notification server and file manager, played by tests/e2e/host/support/
 * fake-desktop.py on `profile`'s session bus: it records the calls it gets and clicks
 * notification actions on request.
 */
export class FakeDesktop {
  private constructor(private readonly process: AppProcess) {}

  static async start(profile: Profile): Promise<FakeDesktop> {
    const process = new AppProcess(
      spawn('/usr/bin/python3', [SCRIPT], {
        cwd: profile.home,
        env: profile.env,
        stdio: ['pipe', 'pipe', 'pipe'],
      }),
    );
    const ready = await firstLine(process, 'the fake desktop (python3-gi)');
    if (ready !== '"ready"') {
      await process.stop();
      throw new Error(`the fake desktop said ${ready}\n${process.describe()}`);
    }
    return new FakeDesktop(process);
  }

  get calls(): DesktopCall[] {
    return this.process.stdout.slice(1).map((line) => JSON.parse(line) as DesktopCall);
  }

  /** The `count`th call of `method` (1 for the first), once it has come. */
  async waitForCall(method: string, count = 1, timeoutMs = 15_000): Promise<DesktopCall> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const found = this.calls.filter((call) => call.method === method);
      if (found.length >= count) return found[count - 1]!;
      if (Date.now() > deadline) {
        throw new Error(
          `no call ${count} of ${method} within ${timeoutMs} ms; calls: ${JSON.stringify(this.calls)}`,
        );
      }
      await sleep(100);
    }
  }

  /** The user clicks action `key` of notification `id`. */
  invoke(id: number, key: string): void {
    this.process.child.stdin!.write(`${JSON.stringify({ invoke: id, action: key })}\n`);
  }
}
