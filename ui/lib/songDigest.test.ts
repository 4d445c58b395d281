import { afterEach, describe, expect, test, vi } from 'vitest';
import { songDigest } from './songDigest';

const bytes = (...values: number[]) => new Uint8Array(values);

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('the identity of a song', () => {
  test("is the hex SHA-256 of the file's bytes", async () => {
    expect(await songDigest(new Blob(['abc']))).toBe(
      'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad',
    );
  });

  test('is the same for the same bytes under any name or type, and differs for other bytes', async () => {
    const song = bytes(1, 2, 3, 4);
    const digests = await Promise.all([
      songDigest(new File([song], 'take.wav', { type: 'audio/wav' })),
      songDigest(new File([song], 'renamed.mp3', { type: 'audio/mpeg' })),
      songDigest(new Blob([bytes(1, 2), bytes(3, 4)])),
      songDigest(new Blob([bytes(1, 2, 3, 5)])),
      songDigest(new Blob([bytes(1, 2, 3, 4, 0)])),
    ]);
    expect(new Set(digests.slice(0, 3)).size).toBe(1);
    expect(new Set(digests).size).toBe(3);
  });

  test('without the engine digest, a hash of its own kind stands in, still by bytes alone', async () => {
    vi.stubGlobal('crypto', undefined);
    const [a, b, c, empty] = await Promise.all([
      songDigest(new File([bytes(1, 2, 3, 4)], 'a.wav')),
      songDigest(new File([bytes(1, 2, 3, 4)], 'b.wav')),
      songDigest(new Blob([bytes(4, 3, 2, 1)])),
      songDigest(new Blob([])),
    ]);
    expect(a).toMatch(/^fnv-4-[0-9a-f]{16}$/);
    expect(a).toBe(b);
    expect(c).not.toBe(a);
    expect(empty).toBe('fnv-0-811c9dc5050c5d1f');
  });
});
