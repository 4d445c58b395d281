/**
 * Reading a zip archive held in a Blob without reading the whole of it: the end-of-directory
 * record from the last bytes, the central directory from the slice it names, and an entry's
 * local header only when that entry is wanted. Nothing an archive declares is allocated before
 * it is checked against the archive's own size and the caller's bounds.
 */
import { Inflate } from 'fflate';
import { crc32 } from './crc32';
import {
  CENTRAL_HEADER_SIGNATURE,
  CENTRAL_HEADER_SIZE,
  END_OF_DIRECTORY_SIGNATURE,
  END_OF_DIRECTORY_SIZE,
  FLAG_DATA_DESCRIPTOR,
  FLAG_ENCRYPTED,
  LOCAL_HEADER_SIGNATURE,
  LOCAL_HEADER_SIZE,
  MAX_COMMENT_SIZE,
  METHOD_DEFLATED,
  METHOD_STORED,
} from './zipRecords';

/**
 * Why an archive could not be read: it is no zip at all, it is cut short or inconsistent, it is
 * encrypted, it uses a compression other than stored or deflated, an entry is larger than the
 * caller allows, or the Blob itself could not be read.
 */
export type ZipProblem =
  'not-zip' | 'damaged' | 'encrypted' | 'unsupported' | 'too-large' | 'unreadable';

export class ZipError extends Error {
  constructor(readonly problem: ZipProblem) {
    super(`zip archive: ${problem}`);
    this.name = 'ZipError';
  }
}

function fail(problem: ZipProblem): never {
  throw new ZipError(problem);
}

/** One entry as the central directory describes it. */
export interface ZipEntry {
  name: string;
  method: number;
  flags: number;
  crc: number;
  compressedSize: number;
  size: number;
  localHeaderOffset: number;
  /** The name's bytes as stored, compared with the local header's. */
  nameBytes: Uint8Array;
}

export interface ZipDirectory {
  entries: ZipEntry[];
  /** Where the central directory starts: every entry's data lies before it. */
  directoryOffset: number;
}

/** Bounds on the directory itself, far above what a board file holds (two entries). */
const MAX_ENTRIES = 1000;
const MAX_DIRECTORY_SIZE = 1024 * 1024;

/** Bytes `start` to `end` of the Blob, which must all be there. */
async function readBytes(file: Blob, start: number, end: number): Promise<Uint8Array<ArrayBuffer>> {
  let buffer: ArrayBuffer;
  try {
    buffer = await file.slice(start, end).arrayBuffer();
  } catch {
    // The file went away or became unreadable after it was chosen.
    fail('unreadable');
  }
  if (buffer.byteLength !== end - start) fail('damaged');
  return new Uint8Array(buffer);
}

function view(bytes: Uint8Array): DataView {
  return new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}

const utf8 = new TextDecoder('utf-8');

/** Whether the Blob starts as a zip does (a local header, or the record of an empty archive). */
async function startsLikeZip(file: Blob): Promise<boolean> {
  if (file.size < 4) return false;
  const signature = view(await readBytes(file, 0, 4)).getUint32(0, true);
  return signature === LOCAL_HEADER_SIGNATURE || signature === END_OF_DIRECTORY_SIGNATURE;
}

/**
 * The position of the end-of-directory record in `tail` (the file's last bytes): the last place
 * that holds its signature and whose comment length reaches exactly to the end of the file.
 */
function findEndOfDirectory(tail: Uint8Array): number | null {
  const data = view(tail);
  for (let at = tail.length - END_OF_DIRECTORY_SIZE; at >= 0; at -= 1) {
    if (
      data.getUint32(at, true) === END_OF_DIRECTORY_SIGNATURE &&
      at + END_OF_DIRECTORY_SIZE + data.getUint16(at + 20, true) === tail.length
    ) {
      return at;
    }
  }
  return null;
}

/** The archive's central directory, every entry checked to lie inside the file. */
export async function readZipDirectory(file: Blob): Promise<ZipDirectory> {
  const tailStart = Math.max(0, file.size - END_OF_DIRECTORY_SIZE - MAX_COMMENT_SIZE);
  const tail = await readBytes(file, tailStart, file.size);
  const at = findEndOfDirectory(tail);
  if (at === null) fail((await startsLikeZip(file)) ? 'damaged' : 'not-zip');
  const end = view(tail.subarray(at));
  const endOffset = tailStart + at;
  const disk = end.getUint16(4, true);
  const directoryDisk = end.getUint16(6, true);
  const entriesHere = end.getUint16(8, true);
  const entryCount = end.getUint16(10, true);
  const directorySize = end.getUint32(12, true);
  const directoryOffset = end.getUint32(16, true);
  // Archives split over several disks, and Zip64 archives (whose fields here are all ones), are
  // not board files.
  if (disk !== 0 || directoryDisk !== 0 || entriesHere !== entryCount) fail('unsupported');
  if (entryCount === 0xffff || directorySize === 0xffffffff || directoryOffset === 0xffffffff) {
    fail('unsupported');
  }
  if (directoryOffset + directorySize > endOffset) fail('damaged');
  if (entryCount > MAX_ENTRIES || directorySize > MAX_DIRECTORY_SIZE) fail('too-large');

  const directory = await readBytes(file, directoryOffset, directoryOffset + directorySize);
  const records = view(directory);
  const entries: ZipEntry[] = [];
  let offset = 0;
  for (let index = 0; index < entryCount; index += 1) {
    if (offset + CENTRAL_HEADER_SIZE > directory.length) fail('damaged');
    if (records.getUint32(offset, true) !== CENTRAL_HEADER_SIGNATURE) fail('damaged');
    const nameLength = records.getUint16(offset + 28, true);
    const extraLength = records.getUint16(offset + 30, true);
    const commentLength = records.getUint16(offset + 32, true);
    const recordEnd = offset + CENTRAL_HEADER_SIZE + nameLength + extraLength + commentLength;
    if (recordEnd > directory.length) fail('damaged');
    const nameBytes = directory.slice(
      offset + CENTRAL_HEADER_SIZE,
      offset + CENTRAL_HEADER_SIZE + nameLength,
    );
    const entry: ZipEntry = {
      name: utf8.decode(nameBytes),
      flags: records.getUint16(offset + 8, true),
      method: records.getUint16(offset + 10, true),
      crc: records.getUint32(offset + 16, true),
      compressedSize: records.getUint32(offset + 20, true),
      size: records.getUint32(offset + 24, true),
      localHeaderOffset: records.getUint32(offset + 42, true),
      nameBytes,
    };
    if (entry.localHeaderOffset + LOCAL_HEADER_SIZE > directoryOffset) fail('damaged');
    if (entry.localHeaderOffset + entry.compressedSize > directoryOffset) fail('damaged');
    entries.push(entry);
    offset = recordEnd;
  }
  return { entries, directoryOffset };
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  return a.length === b.length && a.every((byte, index) => byte === b[index]);
}

/**
 * Where an entry's data lie, from its local header, which must agree with the central directory
 * on the name, the method and (unless they follow the data) the sizes and CRC.
 */
export async function entryDataRange(
  file: Blob,
  directory: ZipDirectory,
  entry: ZipEntry,
): Promise<{ start: number; end: number }> {
  if (entry.flags & FLAG_ENCRYPTED) fail('encrypted');
  if (entry.method !== METHOD_STORED && entry.method !== METHOD_DEFLATED) fail('unsupported');
  const headerEnd = entry.localHeaderOffset + LOCAL_HEADER_SIZE;
  const header = view(await readBytes(file, entry.localHeaderOffset, headerEnd));
  if (header.getUint32(0, true) !== LOCAL_HEADER_SIGNATURE) fail('damaged');
  const flags = header.getUint16(6, true);
  const method = header.getUint16(8, true);
  const crc = header.getUint32(14, true);
  const compressedSize = header.getUint32(18, true);
  const size = header.getUint32(22, true);
  const nameLength = header.getUint16(26, true);
  const extraLength = header.getUint16(28, true);
  if (method !== entry.method || (flags & FLAG_ENCRYPTED) !== 0) fail('damaged');
  // With a data descriptor the local header may leave the sizes and CRC as zeros.
  const deferred = (flags & FLAG_DATA_DESCRIPTOR) !== 0 && crc === 0 && compressedSize === 0;
  if (!deferred) {
    if (crc !== entry.crc || compressedSize !== entry.compressedSize) fail('damaged');
    if (size !== entry.size) fail('damaged');
  }
  const start = headerEnd + nameLength + extraLength;
  const end = start + entry.compressedSize;
  if (end > directory.directoryOffset) fail('damaged');
  const name = await readBytes(file, headerEnd, headerEnd + nameLength);
  if (!sameBytes(name, entry.nameBytes)) fail('damaged');
  return { start, end };
}

/**
 * The most that deflating `size` bytes can take, with room to spare: deflate's stored blocks add
 * five bytes per block of at most 64 KiB. Compressed data claiming more than this are not what
 * they say, and are refused before they are read.
 */
function deflateBound(size: number): number {
  return size + Math.ceil(size / 1024) + 1024;
}

/** Compressed data are fed to the inflater in slices this large, so one step's output is bounded. */
const INFLATE_STEP = 16 * 1024;

/**
 * Inflates `data` into exactly `size` bytes. More output than that stops the inflater at once
 * (a small entry that inflates to gigabytes never gets to allocate them); less, or a stream that
 * does not end, means the entry is damaged.
 */
function inflateExactly(data: Uint8Array, size: number): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(size);
  let written = 0;
  let overflow = false;
  const inflater = new Inflate((chunk) => {
    if (written + chunk.length > size) {
      overflow = true;
      return;
    }
    out.set(chunk, written);
    written += chunk.length;
  });
  try {
    for (let at = 0; at < data.length && !overflow; at += INFLATE_STEP) {
      inflater.push(data.subarray(at, at + INFLATE_STEP), at + INFLATE_STEP >= data.length);
    }
    if (data.length === 0) inflater.push(data, true);
  } catch {
    fail('damaged');
  }
  if (overflow || written !== size) fail('damaged');
  return out;
}

/**
 * An entry's bytes, inflated when deflated, checked against its size and CRC. Entries larger
 * than `maxSize` are refused from what they declare, before anything is read.
 */
export async function readEntryBytes(
  file: Blob,
  directory: ZipDirectory,
  entry: ZipEntry,
  maxSize: number,
): Promise<Uint8Array<ArrayBuffer>> {
  if (entry.size > maxSize) fail('too-large');
  if (entry.compressedSize > deflateBound(entry.size)) fail('damaged');
  const { start, end } = await entryDataRange(file, directory, entry);
  if (entry.method === METHOD_STORED && entry.compressedSize !== entry.size) fail('damaged');
  const data = await readBytes(file, start, end);
  const bytes = entry.method === METHOD_STORED ? data : inflateExactly(data, entry.size);
  if (crc32(bytes) !== entry.crc) fail('damaged');
  return bytes;
}
