// A 16-bit PCM WAV file built in memory, for tests of the readers and decoders of songs.

export interface WavOptions {
  channels?: number;
  sampleRate?: number;
  /** The sample of channel `c` at frame `i`, from -1 to 1 (rounded to 16 bits). */
  level?: (i: number, c: number) => number;
  /** A chunk to put between the header and the format chunk (id and body). */
  before?: { id: string; body: Uint8Array };
  /** The data chunk's size field, where a writer left another than the data's (0, say). */
  dataSize?: number;
}

export function wavBytes(frames: number, options: WavOptions = {}): Uint8Array<ArrayBuffer> {
  const { channels = 1, sampleRate = 8000, level = () => 0, before, dataSize } = options;
  const blockAlign = channels * 2;
  const extra = before === undefined ? 0 : 8 + before.body.length;
  const head = 12 + extra + 24 + 8;
  const bytes = new Uint8Array(head + frames * blockAlign);
  const view = new DataView(bytes.buffer);
  const ascii = (at: number, text: string) => {
    for (let i = 0; i < text.length; i += 1) bytes[at + i] = text.charCodeAt(i);
  };
  ascii(0, 'RIFF');
  view.setUint32(4, bytes.length - 8, true);
  ascii(8, 'WAVE');
  let at = 12;
  if (before !== undefined) {
    ascii(at, before.id);
    view.setUint32(at + 4, before.body.length, true);
    bytes.set(before.body, at + 8);
    at += extra;
  }
  ascii(at, 'fmt ');
  view.setUint32(at + 4, 16, true);
  view.setUint16(at + 8, 1, true);
  view.setUint16(at + 10, channels, true);
  view.setUint32(at + 12, sampleRate, true);
  view.setUint32(at + 16, sampleRate * blockAlign, true);
  view.setUint16(at + 20, blockAlign, true);
  view.setUint16(at + 22, 16, true);
  ascii(at + 24, 'data');
  view.setUint32(at + 28, dataSize ?? frames * blockAlign, true);
  for (let i = 0; i < frames; i += 1) {
    for (let c = 0; c < channels; c += 1) {
      const value = Math.max(-1, Math.min(1, level(i, c)));
      view.setInt16(head + (i * channels + c) * 2, Math.round(value * 32767), true);
    }
  }
  return bytes;
}
