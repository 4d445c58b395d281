import { startPrivateBus } from './fake-desktop';
import type { Profile } from './profile';

let launches = 0;

/**
 * Makes the test build run as one instance again, as the released program does, for `profile`:
 * an application id of its own (never the real one, so a Shotmark the user runs is never met)
 * on a session bus of its own (dbus-daemon, ended with the test's processes). Every launch that
 * passes the returned option then meets the first one, wherever the tests run.
 */
export async function singleInstance(profile: Profile): Promise<string> {
  await startPrivateBus(profile);
  launches += 1;
  return `--application-id=app.shotmark.test.p${process.pid}n${launches}`;
}
