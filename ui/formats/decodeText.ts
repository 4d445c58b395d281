/** How the bytes of an import file were read. */
export type TextEncodingName =
  'UTF-8' | 'UTF-16LE' | 'UTF-16BE' | 'UTF-32LE' | 'UTF-32BE' | 'Windows-1252';

export interface DecodedText {
  text: string;
  encoding: TextEncodingName;
}

const startsWith = (bytes: Uint8Array, prefix: readonly number[]) =>
  prefix.every((byte, i) => bytes[i] === byte);

/**
 * UTF-32 by hand, since the platform's TextDecoder offers no UTF-32: four bytes per code point,
 * a value past U+10FFFF or a surrogate read as U+FFFD, and so is a last incomplete unit.
 */
function decodeUtf32(bytes: Uint8Array, littleEndian: boolean): string {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const parts: string[] = [];
  let chunk: number[] = [];
  for (let at = 4; at + 4 <= bytes.length; at += 4) {
    const code = view.getUint32(at, littleEndian);
    chunk.push(code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) ? 0xfffd : code);
    if (chunk.length === 4096) {
      parts.push(String.fromCodePoint(...chunk));
      chunk = [];
    }
  }
  parts.push(String.fromCodePoint(...chunk));
  if (bytes.length % 4 !== 0) parts.push('\ufffd');
  return parts.join('');
}

/**
 * Windows-1252's characters for the bytes 0x80 to 0x9F, where it differs from Latin-1 (the five
 * bytes it leaves undefined stay the C1 controls, as the Encoding Standard has them).
 */
const WINDOWS_1252_HIGH =
  '\u20ac\u0081\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\u008d\u017d\u008f' +
  '\u0090\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\u009d\u017e\u0178';

/**
 * Windows-1252 through the platform's decoder. Browsers decode it by the Encoding Standard;
 * some engines (Node's small-ICU builds) give Latin-1 instead, so the bytes 0x80 to 0x9F are put
 * right afterwards, which changes nothing where the decoder was already right.
 */
function decodeWindows1252(bytes: Uint8Array): string {
  return new TextDecoder('windows-1252')
    .decode(bytes)
    .replace(/[\u0080-\u009f]/g, (char) => WINDOWS_1252_HIGH[char.charCodeAt(0) - 0x80]!);
}

/**
 * The text of an import file's bytes: UTF-8 with or without a byte-order mark; UTF-16 or UTF-32,
 * little- or big-endian, by their byte-order mark; anything else that is not valid UTF-8 as
 * Windows-1252, which every byte sequence is. The byte-order mark is not part of the text.
 */
export function decodeText(bytes: Uint8Array): DecodedText {
  if (startsWith(bytes, [0xff, 0xfe, 0x00, 0x00])) {
    return { text: decodeUtf32(bytes, true), encoding: 'UTF-32LE' };
  }
  if (startsWith(bytes, [0x00, 0x00, 0xfe, 0xff])) {
    return { text: decodeUtf32(bytes, false), encoding: 'UTF-32BE' };
  }
  if (startsWith(bytes, [0xef, 0xbb, 0xbf])) {
    return { text: new TextDecoder('utf-8').decode(bytes.subarray(3)), encoding: 'UTF-8' };
  }
  if (startsWith(bytes, [0xff, 0xfe])) {
    return { text: new TextDecoder('utf-16le').decode(bytes.subarray(2)), encoding: 'UTF-16LE' };
  }
  if (startsWith(bytes, [0xfe, 0xff])) {
    return { text: new TextDecoder('utf-16be').decode(bytes.subarray(2)), encoding: 'UTF-16BE' };
  }
  try {
    return { text: new TextDecoder('utf-8', { fatal: true }).decode(bytes), encoding: 'UTF-8' };
  } catch {
    return { text: decodeWindows1252(bytes), encoding: 'Windows-1252' };
  }
}
