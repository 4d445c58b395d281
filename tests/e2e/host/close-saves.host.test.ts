import { readdirSync, readFileSync } from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import { SCENE_FILE_NAME, seedStoryboardDraft } from '../../../scripts/storyboard-scene.mjs';
import { stopAll, type AppProcess } from './support/app-process';
import {
  clickElement,
  reloadPage,
  startApp,
  waitForPage,
  type RunningApp,
} from './support/launch';
import { startPrivateBus } from './support/fake-desktop';
import { makeProfile, type Profile } from './support/profile';
import { pressKeys, sleep, typeText } from './support/x11';
import { CUES_DRAWN } from '../support/workArea';

/**
 * Closing and quitting ask the page to write its pending draft change first
 * (`window.shotmarkHost('flushDraft')`) and wait for its answer, up to a bound. The test build
 * prints each step of that as "shotmarkClose: <step>", so the tests check the order of events.
 */

const CLOSE_PREFIX = 'shotmarkClose: ';
const closeSteps = (app: AppProcess): string[] =>
  app.stdout.filter((line) => line.startsWith(CLOSE_PREFIX)).map((line) => line.slice(CLOSE_PREFIX.length));

/**
 * A stand-in for the page's host entry. It is installed as an accessor that ignores writes, so
 * the page's own entry, installed whenever its code runs, does not replace it.
 */
const STAND_IN = (body: string): string => `
(() => {
  const post = (message) => window.webkit.messageHandlers.shotmarkTest.postMessage(message);
  const entry = async (request) => {
    post('stand-in asked ' + request);
    ${body}
  };
  Object.defineProperty(window, 'shotmarkHost', { configurable: true, get: () => entry, set: () => {} });
})();`;

/** Keeps its promise reachable: WebKit reports an error for a call whose promise was collected. */
const NEVER_ANSWERS = STAND_IN(`
    return new Promise((resolve) => {
      window.hostE2eUnanswered = resolve;
    });`);

/**
 * A page that takes its time: the record is written 300 ms after the first request, then it
 * answers "saved"; asked again, it has nothing more to write.
 */
const SLOW_SAVER = STAND_IN(`
    if (window.hostE2eWritten) return 'idle';
    window.hostE2eWritten = true;
    await new Promise((resolve) => setTimeout(resolve, 300));
    const db = await new Promise((resolve, reject) => {
      const open = indexedDB.open('host-e2e-close', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('things');
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
    await new Promise((resolve, reject) => {
      const tx = db.transaction('things', 'readwrite');
      tx.objectStore('things').put('written on close', 'record');
      tx.oncomplete = () => resolve(null);
      tx.onerror = () => reject(tx.error);
    });
    db.close();
    post('stand-in wrote');
    return 'saved';`);

const READ_RECORD = `
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('host-e2e-close', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('things');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  const value = await new Promise((resolve, reject) => {
    const read = db.transaction('things').objectStore('things').get('record');
    read.onsuccess = () => resolve(read.result ?? null);
    read.onerror = () => reject(read.error);
  });
  db.close();
  return value;`;

type Close = 'ctrl+q' | 'ctrl+w' | 'SIGTERM' | 'SIGINT' | 'SIGHUP';

async function requestClose(running: RunningApp, close: Close): Promise<void> {
  if (close.startsWith('SIG')) process.kill(running.app.pid, close);
  else await pressKeys(running.windowId, close);
}

/**
 * Starts the test build with a stand-in host entry and waits until its page runs scripts: a web
 * process still busy with its first document can take longer than the bound to answer anything.
 */
async function startWithStandIn(label: string, standIn: string): Promise<RunningApp> {
  const running = await startApp(makeProfile(label), undefined, standIn);
  expect(await running.channel.run('return typeof window.shotmarkHost;')).toBe('function');
  return running;
}

/** The pids of a process's descendants (WebKit's web and network processes for the app). */
function descendants(pid: number): number[] {
  const children = readdirSync('/proc')
    .filter((name) => /^\d+$/.test(name))
    .filter((name) => {
      try {
        const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
        return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === pid;
      } catch {
        return false;
      }
    })
    .map(Number);
  return children.flatMap((child) => [child, ...descendants(child)]);
}

/** Whether a process still runs (a zombie waiting to be reaped has ended). */
function isRunning(pid: number): boolean {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'Z';
  } catch {
    return false;
  }
}

/**
 * Waits for the app to end, then for the WebKit processes it started: the next start in the
 * same profile must not meet the last one's network process still holding its storage.
 */
async function ended(running: RunningApp) {
  const helpers = running.app.child.pid === undefined ? [] : descendants(running.app.child.pid);
  const exit = await running.app.waitForExit();
  await running.channel.close();
  for (let waited = 0; waited < 10_000 && helpers.some(isRunning); ) {
    await sleep(100);
    waited += 100;
  }
  return exit;
}

afterEach(stopAll);

describe('closing waits for a page that is asked to save (stand-in host entry)', () => {
  it('Ctrl+Q waits for a slow answer: what the page wrote meanwhile is there after a restart', async () => {
    const profile = makeProfile('close-slow');
    const running = await startApp(profile, undefined, SLOW_SAVER);
    // The database exists before the close, as the page's own store would.
    expect(await running.channel.run(READ_RECORD)).toBeNull();
    await requestClose(running, 'ctrl+q');
    expect(await ended(running)).toEqual({ code: 0, signal: null });
    expect(running.app.messages.filter((m) => m.startsWith('stand-in'))).toEqual([
      'stand-in asked flushDraft',
      'stand-in wrote',
      'stand-in asked flushDraft',
    ]);
    expect(closeSteps(running.app)).toEqual([
      'request quit -> ask',
      'answer saved -> ask',
      'answer idle -> finish',
    ]);

    const again = await startApp(profile);
    expect(await again.channel.run(READ_RECORD)).toBe('written on close');
    await requestClose(again, 'ctrl+q');
    expect(await ended(again)).toEqual({ code: 0, signal: null });
  });

  it('a page that never answers: the program still ends with status 0 once the bound runs out', async () => {
    const running = await startWithStandIn('close-silent', NEVER_ANSWERS);
    await requestClose(running, 'ctrl+q');
    expect(await ended(running)).toEqual({ code: 0, signal: null });
    expect(running.app.messages).toContain('stand-in asked flushDraft');
    expect(closeSteps(running.app)).toEqual(['request quit -> ask', 'bound -> finish']);
  });

  it.each<[string, Close, Close, string]>([
    ['a second Ctrl+Q', 'ctrl+q', 'ctrl+q', 'request quit -> finish'],
    ['a second Ctrl+W', 'ctrl+w', 'ctrl+w', 'request close-window -> finish'],
    ['SIGTERM after Ctrl+W', 'ctrl+w', 'SIGTERM', 'request quit -> finish'],
    ['SIGHUP after SIGINT', 'SIGINT', 'SIGHUP', 'request quit -> finish'],
  ])('%s while the page is silent ends the program at once, before the bound', async (_, first, second, step) => {
    const running = await startWithStandIn('close-twice', NEVER_ANSWERS);
    await requestClose(running, first);
    await requestClose(running, second);
    expect(await ended(running)).toEqual({ code: 0, signal: null });
    const kind = first === 'ctrl+w' ? 'close-window' : 'quit';
    // The second request ended the wait: the bound never came.
    expect(closeSteps(running.app)).toEqual([`request ${kind} -> ask`, step]);
  });
});

/** The text of every card the page shows: open editors' values and previews' text. */
const CARD_TEXTS = `return [...document.querySelectorAll('.marker-callout')].map((card) => {
  const editor = card.querySelector('.marker-callout__editor');
  return editor ? editor.value : card.querySelector('.marker-callout__preview')?.textContent ?? '';
});`;

const DRAFT_NOTE = 'Bridge idea: mirror';
const TYPED = ' take two';

/** Starts the app with the scene's armed draft restored and its draft card's editor open. */
async function startWithRestoredDraft(profile: Profile): Promise<RunningApp> {
  const running = await startApp(profile);
  // The scene's selected card is still a draft, so its editor reopens on restore.
  const options = { theme: 'dark', fileName: SCENE_FILE_NAME, selectedId: 'scene-08' };
  await running.channel.run(
    `await (${seedStoryboardDraft.toString()})(${JSON.stringify(options)}); return true;`,
  );
  await reloadPage(running);
  await waitForPage(
    running,
    `return ${CUES_DRAWN} === 12 &&
       document.querySelector('.marker-callout__editor')?.value === ${JSON.stringify(DRAFT_NOTE)};`,
    20_000,
  );
  return running;
}

describe('an edit made just before closing is there after a restart (the real page)', () => {
  it.each<[string, Close, string]>([
    ['Ctrl+Q', 'ctrl+q', 'quit'],
    ['Ctrl+W', 'ctrl+w', 'close-window'],
    ['SIGTERM', 'SIGTERM', 'quit'],
  ])('%s 100 ms after typing into a note', async (_, close, kind) => {
    const profile = makeProfile('close-edit');
    // A session bus for both starts, as a desktop has (without one, each start has GLib launch
    // a bus of its own for the display).
    await startPrivateBus(profile);
    const first = await startWithRestoredDraft(profile);
    await clickElement(first, '.marker-callout__editor');
    await waitForPage(
      first,
      `return document.activeElement === document.querySelector('.marker-callout__editor');`,
      5000,
    );
    await pressKeys(first.windowId, 'ctrl+End');
    await typeText(TYPED);
    await sleep(100);
    await requestClose(first, close);
    expect(await ended(first)).toEqual({ code: 0, signal: null });
    // Asked until it had nothing more to write (on a busy machine the delayed auto-save can have
    // written the edit before the request, and the page has nothing to write at once).
    expect(closeSteps(first.app).join('\n')).toMatch(
      new RegExp(`^request ${kind} -> ask\n(answer saved -> ask\n)*answer idle -> finish$`),
    );

    const second = await startApp(profile);
    const texts = await waitForPage<string[]>(
      second,
      `const texts = (() => { ${CARD_TEXTS} })(); return texts.length === 12 && texts;`,
      20_000,
    );
    expect(texts).toContain(DRAFT_NOTE + TYPED);
    await requestClose(second, 'ctrl+q');
    expect(await ended(second)).toEqual({ code: 0, signal: null });
  });

  it('with nothing pending the page answers "idle" and the program ends', async () => {
    const running = await startApp(makeProfile('close-idle'));
    // The page installs its host entry once its first effects have run.
    await waitForPage(running, `return typeof window.shotmarkHost === 'function';`);
    await requestClose(running, 'ctrl+q');
    expect(await ended(running)).toEqual({ code: 0, signal: null });
    expect(closeSteps(running.app)).toEqual(['request quit -> ask', 'answer idle -> finish']);
  });
});
