import { readdirSync } from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import { stopAll } from './support/app-process';
import { quitApp, startApp } from './support/launch';
import { makeProfile } from './support/profile';

const WRITE = (text: string, bytes: number[]): string => `
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('host-e2e', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('things');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  await new Promise((resolve, reject) => {
    const tx = db.transaction('things', 'readwrite');
    const blob = new Blob([new Uint8Array(${JSON.stringify(bytes)})], { type: 'audio/wav' });
    tx.objectStore('things').put({ text: ${JSON.stringify(text)}, blob }, 'record');
    tx.oncomplete = () => resolve(null);
    tx.onerror = () => reject(tx.error);
  });
  db.close();
  localStorage.setItem('host-e2e', ${JSON.stringify(text)});
  return 'written';`;

const READ = `
  const db = await new Promise((resolve, reject) => {
    const request = indexedDB.open('host-e2e', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('things');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const record = await new Promise((resolve, reject) => {
    const request = db.transaction('things').objectStore('things').get('record');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  db.close();
  return {
    text: record ? record.text : null,
    blobType: record ? record.blob.type : null,
    blobBytes: record ? [...new Uint8Array(await record.blob.arrayBuffer())] : null,
    stored: localStorage.getItem('host-e2e'),
  };`;

interface ReadBack {
  text: string | null;
  blobType: string | null;
  blobBytes: number[] | null;
  stored: string | null;
}

afterEach(stopAll);

describe('website data across a restart (test build without WebDriver)', () => {
  it('keeps IndexedDB records (with a Blob) and localStorage under the XDG data folder', async () => {
    const profile = makeProfile('persist');
    const text = `Ünïcode ✓ ${Date.now()}`;
    const bytes = Array.from({ length: 256 }, (_, i) => (i * 7) % 256);

    const first = await startApp(profile);
    expect(await first.channel.run<string>(WRITE(text, bytes))).toBe('written');
    expect(await quitApp(first)).toBe(0);
    expect(readdirSync(profile.dataDir).length).toBeGreaterThan(0);

    const second = await startApp(profile);
    expect(await second.channel.run<ReadBack>(READ)).toEqual({
      text,
      blobType: 'audio/wav',
      blobBytes: bytes,
      stored: text,
    });
    expect(await quitApp(second)).toBe(0);

    // Another user (other XDG folders) sees none of it.
    const stranger = await startApp(makeProfile('stranger'));
    expect(await stranger.channel.run<ReadBack>(READ)).toEqual({
      text: null,
      blobType: null,
      blobBytes: null,
      stored: null,
    });
    expect(await quitApp(stranger)).toBe(0);
  });
});
