import { AppProcess, launchApp } from './app-process';
import { openPageChannel, parseLoaded, type LoadedFacts, type PageChannel } from './page-channel';
import { TEST_BINARY, requireFile } from './paths';
import type { Profile } from './profile';
import { GRID_HIDDEN_BY_DEFAULT } from '../../support/gridPreference';
import { clickAt, pressKeys, sleep, waitForShotmarkWindow, windowGeometry } from './x11';

/** The test build running as `profile`, its page loaded and answering scripts. */
export interface RunningApp {
  app: AppProcess;
  channel: PageChannel;
  windowId: string;
  /** Facts of the page's latest load. */
  loaded: LoadedFacts;
}

/**
 * `extraScript` is injected after the page channel's bootstrap (test build only); `args` follow
 * the test build's own (files to open, --application-id).
 */
export async function startApp(
  profile: Profile,
  binary = TEST_BINARY,
  extraScript = '',
  args: string[] = [],
): Promise<RunningApp> {
  const channel = await openPageChannel();
  const script = `${channel.bootstrap}\n${GRID_HIDDEN_BY_DEFAULT}\n${extraScript}`;
  const app = launchApp(requireFile(binary), { profile, script, args });
  try {
    const loaded = parseLoaded(await app.waitForMessage((m) => m.startsWith('loaded ')));
    const windowId = await waitForShotmarkWindow(app.pid);
    return { app, channel, windowId, loaded };
  } catch (error) {
    await app.stop();
    await channel.close();
    throw error;
  }
}

/** Where a point of the page (CSS pixels of the viewport) is on the screen. */
export async function pageToScreen(
  running: RunningApp,
  x: number,
  y: number,
): Promise<{ x: number; y: number }> {
  const window = await windowGeometry(running.windowId);
  const innerHeight = await running.channel.run<number>('return innerHeight;');
  // The menu bar sits above the web view, which fills the rest of the window.
  const top = window.y + (window.height - innerHeight);
  return { x: window.x + x, y: top + y };
}

/** Quits with Ctrl+Q and returns the exit status. */
export async function quitApp(running: RunningApp): Promise<number | null> {
  await pressKeys(running.windowId, 'ctrl+q');
  const exit = await running.app.waitForExit();
  await running.channel.close();
  return exit.code;
}

const PAGE_FACTS = `return {
  href: location.href,
  readyState: document.readyState,
  shell: document.querySelector('.app-shell')?.className ?? null,
  text: document.body.innerText.slice(0, 160),
};`;

/** Polls an async function body in the page until it returns something truthy. */
export async function waitForPage<T>(
  running: RunningApp,
  body: string,
  timeoutMs = 15_000,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let last: unknown;
  for (;;) {
    last = await running.channel.run<T>(body);
    if (last) return last as T;
    if (Date.now() > deadline) {
      const page = await running.channel
        .run<unknown>(PAGE_FACTS, 5000)
        .catch((error: unknown) => String(error));
      throw new Error(
        `page condition not met within ${timeoutMs} ms: ${body}\nlast answer: ${String(last)}\n` +
          `page: ${JSON.stringify(page)}`,
      );
    }
    await sleep(150);
  }
}

/**
 * A real click on the first element matching `selector`, at a fraction of its box (the centre
 * by default). It returns once the page has received the release: WebKit passes pointer and key
 * events to the page through separate queues, so on a busy machine a click could otherwise
 * reach the page after keys typed later.
 */
export async function clickElement(
  running: RunningApp,
  selector: string,
  at: { x: number; y: number } = { x: 0.5, y: 0.5 },
): Promise<void> {
  const box = await running.channel.run<{
    left: number;
    top: number;
    width: number;
    height: number;
    releases: number;
  } | null>(
    `const element = document.querySelector(${JSON.stringify(selector)});
     if (!element) return null;
     if (window.hostE2eReleases === undefined) {
       window.hostE2eReleases = 0;
       window.addEventListener('pointerup', () => { window.hostE2eReleases += 1; }, true);
     }
     const box = element.getBoundingClientRect();
     return { left: box.left, top: box.top, width: box.width, height: box.height, releases: window.hostE2eReleases };`,
  );
  if (!box) throw new Error(`no element matches ${selector}`);
  const point = await pageToScreen(running, box.left + box.width * at.x, box.top + box.height * at.y);
  await clickAt(running.windowId, point.x, point.y);
  await waitForPage(running, `return window.hostE2eReleases > ${box.releases};`, 10_000);
}

/**
 * A real click on the button inside `within` (a selector) whose text is `label`: the button is
 * marked for clickElement to find, since a selector cannot match on text.
 */
export async function clickButton(
  running: RunningApp,
  label: string,
  within = 'body',
): Promise<void> {
  const found = await running.channel.run<boolean>(
    `for (const marked of document.querySelectorAll('[data-host-e2e-click]')) {
       marked.removeAttribute('data-host-e2e-click');
     }
     const button = [...document.querySelectorAll(${JSON.stringify(`${within} button`)})].find(
       (b) => b.textContent.trim() === ${JSON.stringify(label)},
     );
     button?.setAttribute('data-host-e2e-click', '');
     return !!button;`,
  );
  if (!found) throw new Error(`no button "${label}" in ${within}`);
  await clickElement(running, '[data-host-e2e-click]');
}

/**
 * Page script: true once the page's player is not reading a song's first data (no source, its
 * metadata read, or failed). WebKitGTK 2.50 can deadlock its web process when a document goes
 * while its media pipeline is still starting: the pipeline's streaming thread waits for the main
 * thread, which waits for the streaming thread to stop. A reload waits for the player instead.
 */
const PLAYER_SETTLED = `
  const player = document.querySelector('audio');
  return !player || !player.getAttribute('src') || player.readyState >= 1 || player.error !== null;`;

/**
 * Waits until a reload cannot meet the player starting: the player settles, then again a second
 * later, after any restore still reading a draft the test has just stored.
 */
export async function settlePlayer(running: RunningApp): Promise<void> {
  await waitForPage(running, PLAYER_SETTLED, 20_000);
  await sleep(1000);
  await waitForPage(running, PLAYER_SETTLED, 20_000);
}

/**
 * Reloads the page and waits for its next load event (the bootstrap runs again); the player is
 * let settle first unless the caller has done that.
 */
export async function reloadPage(
  running: RunningApp,
  { settled = false }: { settled?: boolean } = {},
): Promise<LoadedFacts> {
  if (!settled) await settlePlayer(running);
  const from = running.app.messages.length;
  await running.channel.run('setTimeout(() => location.reload(), 50); return true;');
  const message = await running.app.waitForMessage((m) => m.startsWith('loaded '), { from });
  running.loaded = parseLoaded(message);
  return running.loaded;
}
