import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { realisticBoard } from '../support/realisticBoard';
import { CUES_DRAWN } from '../support/workArea';
import { stopAll } from './support/app-process';
import { startWithBoard } from './support/board-app';
import { clickButton, waitForPage } from './support/launch';
import { HOST_SHOTS_DIR, shootWindow } from './support/window-shot';

/** A page script: stores cards of more boards beside the open one, as a library of a few songs. */
const SEED_CARDS = `
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('shotmark-db', 1);
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  const titles = ['Night Drive (radio edit)', 'Glass Houses', 'Neon Rain — alternate take with strings', 'Tidal', 'Paper Moon', 'Lowlands'];
  await new Promise((resolve, reject) => {
    const tx = db.transaction('sessions', 'readwrite');
    const store = tx.objectStore('sessions');
    titles.forEach((title, i) => {
      const overview = Array.from({ length: 96 }, (_, bar) => 0.2 + 0.8 * Math.abs(Math.sin((bar + i * 7) / 9)));
      store.put({ id: 'seed-' + i, title, songId: 'song-' + i, fileName: title + '.mp3', songSize: 5e6, duration: 150 + i * 31, noteCount: 10 + i * 9, editedAt: Date.now() - (i + 1) * 3.6e6 * (i + 1), overview }, 'board-card-v1-seed-' + i);
    });
    tx.oncomplete = () => resolve(undefined);
    tx.onerror = () => reject(tx.error);
  });
  db.close();
  return true;`;

/** A page script: each row's box and whether its title and meta fit inside it. */
const ROWS = `
  return [...document.querySelectorAll('.board-list__row')].map((row) => {
    const box = row.getBoundingClientRect();
    const inside = [...row.querySelectorAll('.board-list__title, .board-list__meta, .board-list__action')]
      .every((part) => { const p = part.getBoundingClientRect(); return p.left >= box.left && p.right <= box.right && p.top >= box.top && p.bottom <= box.bottom; });
    return { top: box.top, bottom: box.bottom, inside };
  });`;

afterEach(stopAll);

describe('the board list in the desktop window', () => {
  it('"Boards" saves the open board and lists the library beside the start panel', async () => {
    const running = await startWithBoard('board-list', realisticBoard(40));
    await waitForPage(running, `return ${CUES_DRAWN} === 40;`, 20_000);
    await running.channel.run(SEED_CARDS);
    await clickButton(running, 'Boards');
    await waitForPage(
      running,
      `return document.querySelectorAll('.board-list__row').length === 7;`,
      10_000,
    );
    const rows = await running.channel.run<{ top: number; bottom: number; inside: boolean }[]>(ROWS);
    expect(rows.every((row) => row.inside)).toBe(true);
    rows.slice(1).forEach((row, i) => expect(row.top).toBeGreaterThanOrEqual(rows[i]!.bottom));
    await shootWindow(running, join(HOST_SHOTS_DIR, 'board-list.png'));

    // The board comes back from the list as it was left.
    await running.channel.run(
      `document.querySelector('.board-list__open[data-board-id]:not([data-board-id^="seed-"])').click(); return true;`,
    );
    await waitForPage(running, `return ${CUES_DRAWN} === 40;`, 20_000);
    await shootWindow(running, join(HOST_SHOTS_DIR, 'board-reopened.png'));
  }, 60_000);
});
