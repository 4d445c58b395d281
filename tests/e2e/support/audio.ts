import type { JSHandle, Page } from 'playwright-core';
export interface WavOptions {
  seconds: number;
  sampleRate?: number;
  channels?: number;
  /** Sine frequency in Hz; the amplitude swells and fades once per second so the waveform has shape. */
  frequency?: number;
}

/** A 16-bit PCM WAV file made in memory, small and deterministic. */
export function makeWav({
  seconds,
  sampleRate = 8000,
  channels = 1,
  frequency = 220,
}: WavOptions): Buffer {
  const frames = Math.round(seconds * sampleRate);
  const dataBytes = frames * channels * 2;
  const buf = Buffer.alloc(44 + dataBytes);
  buf.write('RIFF', 0, 'ascii');
  buf.writeUInt32LE(36 + dataBytes, 4);
  buf.write('WAVE', 8, 'ascii');
  buf.write('fmt ', 12, 'ascii');
  buf.writeUInt32LE(16, 16);
  buf.writeUInt16LE(1, 20);
  buf.writeUInt16LE(channels, 22);
  buf.writeUInt32LE(sampleRate, 24);
  buf.writeUInt32LE(sampleRate * channels * 2, 28);
  buf.writeUInt16LE(channels * 2, 32);
  buf.writeUInt16LE(16, 34);
  buf.write('data', 36, 'ascii');
  buf.writeUInt32LE(dataBytes, 40);
  let offset = 44;
  for (let i = 0; i < frames; i += 1) {
    const t = i / sampleRate;
    const envelope = 0.15 + 0.8 * Math.abs(Math.sin(Math.PI * t));
    const sample = Math.round(envelope * Math.sin(2 * Math.PI * frequency * t) * 32767);
    for (let c = 0; c < channels; c += 1) {
      buf.writeInt16LE(sample, offset);
      offset += 2;
    }
  }
  return buf;
}

export interface PageWavOptions {
  /** Bytes of sample data after the 44-byte header. */
  dataBytes: number;
  sampleRate: number;
  channels: number;
}

/**
 * Page-script statements (pasted into a script run in the page, which cannot import) that define
 * `wavHeader(dataBytes, sampleRate, channels)`: the 44-byte header (an ArrayBuffer) of a 16-bit
 * PCM WAV whose samples take `dataBytes`.
 */
export const WAV_HEADER_FUNCTION = `
  const wavHeader = (dataBytes, sampleRate, channels) => {
    const header = new DataView(new ArrayBuffer(44));
    const ascii = (offset, text) => {
      for (let i = 0; i < text.length; i += 1) header.setUint8(offset + i, text.charCodeAt(i));
    };
    ascii(0, 'RIFF');
    header.setUint32(4, 36 + dataBytes, true);
    ascii(8, 'WAVE');
    ascii(12, 'fmt ');
    header.setUint32(16, 16, true);
    header.setUint16(20, 1, true);
    header.setUint16(22, channels, true);
    header.setUint32(24, sampleRate, true);
    header.setUint32(28, sampleRate * channels * 2, true);
    header.setUint16(32, channels * 2, true);
    header.setUint16(34, 16, true);
    ascii(36, 'data');
    header.setUint32(40, dataBytes, true);
    return header.buffer;
  };`;

/**
 * A 16-bit PCM WAV made inside the page, returned as a handle to its Blob, so a song of tens of
 * megabytes never crosses the driver link. Near silence: one byte in every 4096 is set, so the
 * data is not all zeros.
 */
export function wavBlobInPage(
  page: Page,
  { dataBytes, sampleRate, channels }: PageWavOptions,
): Promise<JSHandle<Blob>> {
  return page.evaluateHandle<Blob>(`(() => {
    ${WAV_HEADER_FUNCTION}
    const body = new Uint8Array(${dataBytes});
    for (let i = 0; i < body.length; i += 4096) body[i] = i & 0xff;
    return new Blob([wavHeader(${dataBytes}, ${sampleRate}, ${channels}), body], { type: 'audio/wav' });
  })()`);
}

export interface ClickTrackOptions {
  bpm: number;
  seconds: number;
  beatsPerBar?: number;
  /** Where the first beat falls, in seconds. */
  offset?: number;
  sampleRate?: number;
}

/**
 * A 16-bit mono WAV of a metronome: a short decaying tone on every beat, higher and louder on
 * each bar's first, over a quiet hum so the waveform is never flat. Its beat grid is known:
 * beats every 60/bpm s from `offset`, bars every `beatsPerBar` beats.
 */
export function makeClickTrack({
  bpm,
  seconds,
  beatsPerBar = 4,
  offset = 0.5,
  sampleRate = 22_050,
}: ClickTrackOptions): Buffer {
  const frames = Math.round(seconds * sampleRate);
  const samples = new Float32Array(frames);
  for (let i = 0; i < frames; i += 1)
    samples[i] = 0.02 * Math.sin((2 * Math.PI * 110 * i) / sampleRate);
  const period = 60 / bpm;
  const clickFrames = Math.round(0.05 * sampleRate);
  for (let beat = 0; offset + beat * period < seconds; beat += 1) {
    const downbeat = beat % beatsPerBar === 0;
    const start = Math.round((offset + beat * period) * sampleRate);
    const pitch = downbeat ? 1760 : 880;
    const level = downbeat ? 0.9 : 0.55;
    for (let i = 0; i < clickFrames && start + i < frames; i += 1) {
      const decay = Math.exp(-i / (0.008 * sampleRate));
      const at = start + i;
      samples[at] = samples[at]! + level * decay * Math.sin((2 * Math.PI * pitch * i) / sampleRate);
    }
  }
  const buf = Buffer.alloc(44 + frames * 2);
  buf.write('RIFF', 0, 'ascii');
  buf.writeUInt32LE(36 + frames * 2, 4);
  buf.write('WAVE', 8, 'ascii');
  buf.write('fmt ', 12, 'ascii');
  buf.writeUInt32LE(16, 16);
  buf.writeUInt16LE(1, 20);
  buf.writeUInt16LE(1, 22);
  buf.writeUInt32LE(sampleRate, 24);
  buf.writeUInt32LE(sampleRate * 2, 28);
  buf.writeUInt16LE(2, 32);
  buf.writeUInt16LE(16, 34);
  buf.write('data', 36, 'ascii');
  buf.writeUInt32LE(frames * 2, 40);
  for (let i = 0; i < frames; i += 1) {
    const value = Math.max(-1, Math.min(1, samples[i]!));
    buf.writeInt16LE(Math.round(value * 32767), 44 + i * 2);
  }
  return buf;
}
