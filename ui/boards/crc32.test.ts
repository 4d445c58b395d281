// @vitest-environment node
import { crc32 as zlibCrc32 } from 'node:zlib';
import { expect, test } from 'vitest';
import { crc32, crc32OfBlob } from './crc32';

test('gives the zip checksum: the standard check value, and zlib’s for odd lengths and offsets', () => {
  expect(crc32(new TextEncoder().encode('123456789'))).toBe(0xcbf43926);
  expect(crc32(new Uint8Array(0))).toBe(0);
  const bytes = Uint8Array.from({ length: 1000 }, (_, i) => (i * 2654435761) >>> 24);
  for (const [start, end] of [
    [0, 1],
    [3, 18],
    [7, 1000],
    [0, 999],
  ] as const) {
    expect(crc32(bytes.subarray(start, end))).toBe(zlibCrc32(bytes.subarray(start, end)));
  }
  // Continuing from the CRC of the bytes before gives the CRC of the whole.
  expect(crc32(bytes.subarray(500), crc32(bytes.subarray(0, 500)))).toBe(zlibCrc32(bytes));
});

test('of a Blob read in slices, across slice boundaries', async () => {
  const bytes = Uint8Array.from({ length: 9 * 1024 * 1024 + 5 }, (_, i) => (i * 40503) >>> 8);
  expect(await crc32OfBlob(new Blob([bytes]))).toBe(zlibCrc32(bytes));
  expect(await crc32OfBlob(new Blob([]))).toBe(0);
});
