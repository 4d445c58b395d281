import { spawn } from 'node:child_process';
import { AppProcess } from '../../tests/e2e/host/support/app-process';
import { focusWindow, waitForWindowsTitled } from '../../tests/e2e/host/support/x11';

/**
 * A small window of another program (xmessage) for the app's window to lose the focus to: on a
 * display without a window manager nothing else takes it. Ended by stopAll.
 */
export interface OtherWindow {
  process: AppProcess;
  windowId: string;
  /** Gives it the keyboard focus, which the app's window loses. */
  focus(): Promise<void>;
}

export async function openOtherWindow(): Promise<OtherWindow> {
  const title = `bench-other-${process.pid}`;
  const child = spawn('xmessage', ['-title', title, '-geometry', '+1700+1000', 'other window'], {
    stdio: 'ignore',
  });
  const running = new AppProcess(child);
  const [windowId] = await waitForWindowsTitled(`^${title}$`, title);
  return { process: running, windowId: windowId!, focus: () => focusWindow(windowId!) };
}
