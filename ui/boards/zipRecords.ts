/**
 * The records of a zip archive that board files use (PKWARE's APPNOTE): a local header before
 * each entry's data, a central directory of one header per entry, and the end-of-directory
 * record that says where the directory is. Little-endian throughout. No Zip64: a board file is
 * refused above 2 GB, so every offset and size fits the classic 32-bit fields.
 */
export const LOCAL_HEADER_SIGNATURE = 0x04034b50;
export const CENTRAL_HEADER_SIGNATURE = 0x02014b50;
export const END_OF_DIRECTORY_SIGNATURE = 0x06054b50;

export const LOCAL_HEADER_SIZE = 30;
export const CENTRAL_HEADER_SIZE = 46;
export const END_OF_DIRECTORY_SIZE = 22;
/** The longest comment the end-of-directory record can carry. */
export const MAX_COMMENT_SIZE = 0xffff;

export const METHOD_STORED = 0;
export const METHOD_DEFLATED = 8;

export const FLAG_ENCRYPTED = 0x0001;
/** Sizes and CRC follow the data instead of filling the local header. */
export const FLAG_DATA_DESCRIPTOR = 0x0008;
export const FLAG_UTF8_NAME = 0x0800;

/** What the local and the central header of one entry say about it. */
export interface ZipEntryHeader {
  /** The entry's name as UTF-8 bytes. */
  name: Uint8Array;
  method: number;
  flags: number;
  crc: number;
  compressedSize: number;
  size: number;
  dosTime: number;
  dosDate: number;
}

/** A date and time in the MS-DOS form the headers keep (two-second steps, from 1980). */
export function dosDateTime(date: Date): { dosTime: number; dosDate: number } {
  const year = Math.min(2107, Math.max(1980, date.getFullYear()));
  return {
    dosTime: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
    dosDate: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
  };
}

function versionNeeded(method: number): number {
  return method === METHOD_DEFLATED ? 20 : 10;
}

export function localHeader(entry: ZipEntryHeader): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(LOCAL_HEADER_SIZE + entry.name.length);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, LOCAL_HEADER_SIGNATURE, true);
  view.setUint16(4, versionNeeded(entry.method), true);
  view.setUint16(6, entry.flags, true);
  view.setUint16(8, entry.method, true);
  view.setUint16(10, entry.dosTime, true);
  view.setUint16(12, entry.dosDate, true);
  view.setUint32(14, entry.crc, true);
  view.setUint32(18, entry.compressedSize, true);
  view.setUint32(22, entry.size, true);
  view.setUint16(26, entry.name.length, true);
  view.setUint16(28, 0, true);
  bytes.set(entry.name, LOCAL_HEADER_SIZE);
  return bytes;
}

export function centralHeader(
  entry: ZipEntryHeader,
  localHeaderOffset: number,
): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(CENTRAL_HEADER_SIZE + entry.name.length);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, CENTRAL_HEADER_SIGNATURE, true);
  // Made by: version 2.0 on a Unix system, so extracting tools give ordinary file permissions.
  view.setUint16(4, (3 << 8) | 20, true);
  view.setUint16(6, versionNeeded(entry.method), true);
  view.setUint16(8, entry.flags, true);
  view.setUint16(10, entry.method, true);
  view.setUint16(12, entry.dosTime, true);
  view.setUint16(14, entry.dosDate, true);
  view.setUint32(16, entry.crc, true);
  view.setUint32(20, entry.compressedSize, true);
  view.setUint32(24, entry.size, true);
  view.setUint16(28, entry.name.length, true);
  // Extra field, comment, disk number and internal attributes: none.
  // External attributes: a regular file readable and writable by its owner, readable by others.
  view.setUint32(38, (0o100644 << 16) >>> 0, true);
  view.setUint32(42, localHeaderOffset, true);
  bytes.set(entry.name, CENTRAL_HEADER_SIZE);
  return bytes;
}

export function endOfDirectory(
  entryCount: number,
  directorySize: number,
  directoryOffset: number,
): Uint8Array<ArrayBuffer> {
  const bytes = new Uint8Array(END_OF_DIRECTORY_SIZE);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, END_OF_DIRECTORY_SIGNATURE, true);
  view.setUint16(8, entryCount, true);
  view.setUint16(10, entryCount, true);
  view.setUint32(12, directorySize, true);
  view.setUint32(16, directoryOffset, true);
  return bytes;
}

/** One entry to put in an archive: its header fields and its data as stored. */
export interface ZipPart {
  header: ZipEntryHeader;
  data: Blob | Uint8Array<ArrayBuffer>;
}

/**
 * An archive of the given entries, in order. The data are placed as they are (a Blob is
 * referenced, not copied), so the headers must already describe them.
 */
export function zipArchive(parts: readonly ZipPart[], type: string): Blob {
  const pieces: BlobPart[] = [];
  const directory: Uint8Array<ArrayBuffer>[] = [];
  let offset = 0;
  for (const { header, data } of parts) {
    const local = localHeader(header);
    directory.push(centralHeader(header, offset));
    pieces.push(local, data);
    offset += local.length + (data instanceof Uint8Array ? data.length : data.size);
  }
  const directorySize = directory.reduce((sum, record) => sum + record.length, 0);
  return new Blob([...pieces, ...directory, endOfDirectory(parts.length, directorySize, offset)], {
    type,
  });
}
