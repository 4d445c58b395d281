import type { FinePeaks } from '../music/finePeaks';

/** Fine peaks as board.json holds them: their pairs' bytes in Base64. */
export interface FinePeaksJson {
  framesPerPeak: number;
  sampleRate: number;
  data: string;
}

const CHUNK = 0x8000;

export function finePeaksToJson(fine: FinePeaks): FinePeaksJson {
  const bytes = new Uint8Array(fine.data.buffer, fine.data.byteOffset, fine.data.byteLength);
  let binary = '';
  for (let at = 0; at < bytes.length; at += CHUNK) {
    binary += String.fromCharCode(...bytes.subarray(at, at + CHUNK));
  }
  return { framesPerPeak: fine.framesPerPeak, sampleRate: fine.sampleRate, data: btoa(binary) };
}

/**
 * The fine peaks of a board file, or none when they are absent or damaged: they are only the
 * drawing of the song, made again from the song itself when missing, so they never cost a file.
 */
export function finePeaksFromJson(value: unknown): FinePeaks | null {
  if (typeof value !== 'object' || value === null) return null;
  const { framesPerPeak, sampleRate, data } = value as Record<string, unknown>;
  if (!Number.isSafeInteger(framesPerPeak) || (framesPerPeak as number) <= 0) return null;
  if (typeof sampleRate !== 'number' || !Number.isFinite(sampleRate) || sampleRate <= 0) {
    return null;
  }
  if (typeof data !== 'string' || data.length === 0) return null;
  let binary: string;
  try {
    binary = atob(data);
  } catch {
    return null;
  }
  if (binary.length % 2 !== 0) return null;
  const pairs = new Int8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) pairs[i] = (binary.charCodeAt(i) << 24) >> 24;
  return { framesPerPeak: framesPerPeak as number, sampleRate, data: pairs };
}
