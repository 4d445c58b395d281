import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const execFileAsync = promisify(execFile);

/** Runs an X11 tool against the test display and returns its standard output. */
export async function x11Tool(command: string, args: string[], timeoutMs = 15_000): Promise<string> {
  const { stdout } = await execFileAsync(command, args, { timeout: timeoutMs });
  return stdout;
}

export const sleep = (ms: number): Promise<void> => new Promise((r) => setTimeout(r, ms));

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Visible top-level windows whose title matches `pattern`, optionally of one process. */
export async function findWindowsTitled(pattern: string, pid?: number): Promise<string[]> {
  // The pattern goes last: xdotool takes the first free argument as the pattern.
  const args = ['search', '--all', '--onlyvisible'];
  if (pid !== undefined) args.push('--pid', String(pid));
  args.push('--name', pattern);
  try {
    const out = await x11Tool('xdotool', args);
    return out.split('\n').filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

/**
 * Waits until visible top-level windows whose title matches `pattern` exist (optionally of one
 * process) and returns their ids; `name` says what was missing when none comes in time.
 */
export async function waitForWindowsTitled(
  pattern: string,
  name: string,
  pid?: number,
  timeoutMs = 30_000,
): Promise<string[]> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const ids = await findWindowsTitled(pattern, pid);
    if (ids.length > 0) return ids;
    if (Date.now() > deadline) throw new Error(`no visible "${name}" window after ${timeoutMs} ms`);
    await sleep(200);
  }
}

/** Waits for the app's window to be mapped and returns its id. */
export async function waitForShotmarkWindow(pid?: number, timeoutMs = 30_000): Promise<string> {
  const ids = await waitForWindowsTitled('^Shotmark$', 'Shotmark', pid, timeoutMs);
  // GTK may map helper windows too; the main window is the largest one.
  let best = ids[0]!;
  let bestArea = -1;
  for (const id of ids) {
    const { width, height } = await windowGeometry(id);
    if (width * height > bestArea) {
      best = id;
      bestArea = width * height;
    }
  }
  return best;
}

/** Position on the screen (absolute upper-left corner) and size of a window. */
export async function windowGeometry(id: string): Promise<Rect> {
  const out = await x11Tool('xwininfo', ['-id', id]);
  const read = (label: string): number => {
    const match = new RegExp(`${label}:\\s+(-?\\d+)`).exec(out);
    if (!match) throw new Error(`xwininfo gave no "${label}":\n${out}`);
    return Number(match[1]);
  };
  return {
    x: read('Absolute upper-left X'),
    y: read('Absolute upper-left Y'),
    width: read('Width'),
    height: read('Height'),
  };
}

export async function isViewable(id: string): Promise<boolean> {
  try {
    return /Map State:\s+IsViewable/.test(await x11Tool('xwininfo', ['-id', id]));
  } catch {
    return false; // the window no longer exists
  }
}

export async function screenSize(): Promise<{ width: number; height: number }> {
  const out = await x11Tool('xwininfo', ['-root']);
  const width = /Width:\s+(\d+)/.exec(out);
  const height = /Height:\s+(\d+)/.exec(out);
  if (!width || !height) throw new Error(`xwininfo -root gave no size:\n${out}`);
  return { width: Number(width[1]), height: Number(height[1]) };
}

/** The window's title as the window manager would read it (_NET_WM_NAME, else WM_NAME). */
export async function windowTitles(id: string): Promise<{ netWmName?: string; wmName?: string }> {
  const out = await x11Tool('xprop', ['-id', id, '_NET_WM_NAME', 'WM_NAME']);
  const read = (atom: string): string | undefined => {
    const match = new RegExp(`^${atom}\\([^)]*\\) = "(.*)"$`, 'm').exec(out);
    return match?.[1];
  };
  return { netWmName: read('_NET_WM_NAME'), wmName: read('WM_NAME') };
}

/** The minimum size the window asks the window manager for (WM_NORMAL_HINTS). */
export async function minimumSize(id: string): Promise<{ width: number; height: number } | null> {
  const out = await x11Tool('xprop', ['-id', id, 'WM_NORMAL_HINTS']);
  const match = /minimum size:\s*(\d+) by (\d+)/.exec(out);
  return match ? { width: Number(match[1]), height: Number(match[2]) } : null;
}

/** Gives the window the keyboard focus (there is no window manager to do it). */
export async function focusWindow(id: string): Promise<void> {
  await x11Tool('xdotool', ['windowfocus', '--sync', id]);
}

/** Real key presses (XTEST) into the focused window, e.g. "ctrl+q". */
export async function pressKeys(id: string, ...keys: string[]): Promise<void> {
  await focusWindow(id);
  await x11Tool('xdotool', ['key', '--delay', '60', ...keys]);
}

export async function typeText(text: string): Promise<void> {
  await x11Tool('xdotool', ['type', '--delay', '40', text]);
}

/**
 * A real left click at a point of the screen, inside window `id`. The window gets the keyboard
 * focus first: without a window manager nothing activates it, and GTK holds back pointer
 * presses on a window that has never had the focus.
 */
export async function clickAt(id: string, x: number, y: number): Promise<void> {
  await focusWindow(id);
  // (mousemove --sync can wait forever on Xvfb; a short pause lets the motion land instead.)
  await x11Tool('xdotool', ['mousemove', String(Math.round(x)), String(Math.round(y))]);
  await sleep(100);
  await x11Tool('xdotool', ['click', '1']);
}

/** A PNG of the window's contents as the X server has them. */
export async function captureWindow(id: string, path: string): Promise<void> {
  await x11Tool('import', ['-window', id, path], 30_000);
}

/** The process that owns a window (_NET_WM_PID). */
export async function windowPid(id: string): Promise<number> {
  return Number((await x11Tool('xdotool', ['getwindowpid', id])).trim());
}
