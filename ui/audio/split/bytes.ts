// Reading the fields of a song file's structure, and joining the bytes of a piece.

/** Bytes `from`..`to` of `bytes` after `head`, as one new array. */
export function joinBytes(
  head: Uint8Array,
  bytes: Uint8Array,
  from: number,
  to: number,
): Uint8Array {
  const out = new Uint8Array(head.length + (to - from));
  out.set(head, 0);
  out.set(bytes.subarray(from, to), head.length);
  return out;
}

/** The unsigned little-endian 32-bit value at `at`. */
export function u32le(bytes: Uint8Array, at: number): number {
  return (
    (bytes[at]! | (bytes[at + 1]! << 8) | (bytes[at + 2]! << 16) | (bytes[at + 3]! << 24)) >>> 0
  );
}

/** The unsigned little-endian 16-bit value at `at`. */
export function u16le(bytes: Uint8Array, at: number): number {
  return bytes[at]! | (bytes[at + 1]! << 8);
}

/** Whether the ASCII text `tag` stands at `at`. */
export function hasTag(bytes: Uint8Array, at: number, tag: string): boolean {
  if (at + tag.length > bytes.length) return false;
  for (let i = 0; i < tag.length; i += 1) {
    if (bytes[at + i] !== tag.charCodeAt(i)) return false;
  }
  return true;
}
