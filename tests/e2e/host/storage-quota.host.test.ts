import { afterAll, expect, it } from 'vitest';
import { stopAll } from './support/app-process';
import { quitApp, startApp } from './support/launch';
import { makeProfile } from './support/profile';

afterAll(stopAll);

/**
 * Page script: stores `count` records of 100 MiB of bytes each in IndexedDB, and answers how
 * many were written before one was refused. Bytes stored as an ArrayBuffer count against the
 * origin's quota as they are written (a Blob's are counted later, from the disk).
 */
const STORE_CHUNKS = (count: number): string => `
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('quota-check', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('chunks');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  const chunk = new Uint8Array(100 * 1024 * 1024);
  for (let i = 0; i < chunk.length; i += 4096) chunk[i] = i & 255;
  let written = 0;
  for (let n = 0; n < ${count}; n += 1) {
    chunk[0] = n;
    const stored = await new Promise((resolve) => {
      const write = db.transaction('chunks', 'readwrite');
      write.objectStore('chunks').put(chunk.buffer, 'chunk-' + n);
      write.oncomplete = () => resolve(true);
      write.onabort = () => resolve(false);
    });
    if (!stored) break;
    written += 1;
  }
  db.close();
  return written;`;

it("the page may store more than WebKit's default quota of 1 GiB (a library of songs)", async () => {
  const running = await startApp(makeProfile('quota'));
  // 1.17 GiB in one session: under WebKit's default quota the tenth is refused.
  expect(await running.channel.run(STORE_CHUNKS(12), 120_000)).toBe(12);
  expect(await quitApp(running)).toBe(0);
});
