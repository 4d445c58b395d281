import { releaseBuffers } from './releaseBuffers';

/**
 * The identity of a song file's bytes: the hex SHA-256 of them. Two files with the same digest
 * are the same audio, whatever their names; the library stores a song once under it. Where the
 * engine offers no digest (a page served without a secure context), a pair of FNV-1a hashes of the bytes
 * and their length stands in, under its own prefix so the two never meet.
 */
export async function songDigest(song: Blob): Promise<string> {
  const bytes = await song.arrayBuffer();
  try {
    const subtle = typeof crypto === 'undefined' ? undefined : crypto.subtle;
    if (subtle !== undefined) {
      const digest = new Uint8Array(await subtle.digest('SHA-256', bytes));
      return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
    }
    return `fnv-${bytes.byteLength}-${fnv1a64(new Uint8Array(bytes))}`;
  } finally {
    // The song's bytes, read for this alone, go now (tens of megabytes for a long song).
    releaseBuffers([bytes]);
  }
}

/** Two 32-bit FNV-1a hashes of different offsets, as one 64-bit hex string. */
function fnv1a64(bytes: Uint8Array): string {
  let a = 0x811c9dc5;
  let b = 0x050c5d1f;
  for (const byte of bytes) {
    a = Math.imul(a ^ byte, 0x01000193);
    b = Math.imul(b ^ byte, 0x01000193);
  }
  const hex = (n: number) => (n >>> 0).toString(16).padStart(8, '0');
  return `${hex(a)}${hex(b)}`;
}
