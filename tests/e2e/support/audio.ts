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
