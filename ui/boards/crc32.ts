/**
 * CRC-32 (the zip format's checksum: polynomial 0xEDB88320, reflected, inverted in and out).
 *
 * Computed sixteen bytes at a time from sixteen tables ("slicing by 16"), so a 50 MB song takes
 * tens of milliseconds instead of the few hundred a byte-at-a-time loop needs.
 */
const TABLES = makeTables();

function makeTables(): Int32Array {
  const tables = new Int32Array(16 * 256);
  for (let n = 0; n < 256; n += 1) {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    tables[n] = c;
  }
  for (let n = 0; n < 256; n += 1) {
    let c = tables[n]!;
    for (let k = 1; k < 16; k += 1) {
      c = tables[c & 0xff]! ^ (c >>> 8);
      tables[k * 256 + n] = c;
    }
  }
  return tables;
}

/** The CRC-32 of `bytes`, continuing from `previous` (the CRC of the bytes before them). */
export function crc32(bytes: Uint8Array, previous = 0): number {
  const t = TABLES;
  const b = bytes;
  const n = b.length;
  let crc = ~previous;
  let i = 0;
  for (; i + 16 <= n; i += 16) {
    const word = crc ^ (b[i]! | (b[i + 1]! << 8) | (b[i + 2]! << 16) | (b[i + 3]! << 24));
    crc =
      t[3840 + (word & 0xff)]! ^
      t[3584 + ((word >>> 8) & 0xff)]! ^
      t[3328 + ((word >>> 16) & 0xff)]! ^
      t[3072 + (word >>> 24)]! ^
      t[2816 + b[i + 4]!]! ^
      t[2560 + b[i + 5]!]! ^
      t[2304 + b[i + 6]!]! ^
      t[2048 + b[i + 7]!]! ^
      t[1792 + b[i + 8]!]! ^
      t[1536 + b[i + 9]!]! ^
      t[1280 + b[i + 10]!]! ^
      t[1024 + b[i + 11]!]! ^
      t[768 + b[i + 12]!]! ^
      t[512 + b[i + 13]!]! ^
      t[256 + b[i + 14]!]! ^
      t[b[i + 15]!]!;
  }
  for (; i < n; i += 1) crc = t[(crc ^ b[i]!) & 0xff]! ^ (crc >>> 8);
  return ~crc >>> 0;
}

/** How much of a Blob is read at a time: memory stays small whatever the Blob's size. */
const BLOB_CHUNK = 8 * 1024 * 1024;

/**
 * The CRC-32 of a Blob's bytes, read in slices; the next slice is read while the current one is
 * summed.
 */
export async function crc32OfBlob(blob: Blob): Promise<number> {
  const read = (start: number) => blob.slice(start, start + BLOB_CHUNK).arrayBuffer();
  let crc = 0;
  let pending = blob.size > 0 ? read(0) : null;
  for (let start = 0; pending; start += BLOB_CHUNK) {
    const chunk = new Uint8Array(await pending);
    pending = start + BLOB_CHUNK < blob.size ? read(start + BLOB_CHUNK) : null;
    crc = crc32(chunk, crc);
  }
  return crc;
}
