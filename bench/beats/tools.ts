// The bench's outside programs: ffmpeg decodes a song to the samples the page would hold, and
// aubio's `aubio beat` (a separate program, never linked into the app) finds its beats.
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { ANALYSIS_RATE } from '../../ui/audio/decodeSong';

const run = promisify(execFile);

export interface Decoded {
  channels: Float32Array[];
  frames: number;
  sampleRate: number;
}

/** Decodes `file` to 32-bit float stereo at the rate the app decodes songs at. */
export function decode(file: string): Promise<Decoded> {
  return new Promise((resolve, reject) => {
    const child = spawn(
      'ffmpeg',
      ['-v', 'error', '-i', file, '-f', 'f32le', '-ac', '2', '-ar', String(ANALYSIS_RATE), '-'],
      {
        stdio: ['ignore', 'pipe', 'inherit'],
      },
    );
    const parts: Buffer[] = [];
    child.stdout.on('data', (part: Buffer) => parts.push(part));
    child.on('error', reject);
    child.on('close', (code) => {
      if (code !== 0) {
        reject(new Error(`ffmpeg exited with ${code} on ${file}`));
        return;
      }
      const bytes = Buffer.concat(parts);
      const interleaved = new Float32Array(bytes.buffer, bytes.byteOffset, bytes.byteLength >> 2);
      const frames = interleaved.length >> 1;
      const channels = [new Float32Array(frames), new Float32Array(frames)];
      for (let i = 0; i < frames; i += 1) {
        channels[0]![i] = interleaved[2 * i]!;
        channels[1]![i] = interleaved[2 * i + 1]!;
      }
      resolve({ channels, frames, sampleRate: ANALYSIS_RATE });
    });
  });
}

/** `aubio beat` on `file`: its beat times and how long it ran (wall clock, ms). */
export async function aubioBeats(
  file: string,
  cores?: string,
): Promise<{ beats: number[]; ms: number }> {
  const command = cores ? 'taskset' : 'aubio';
  const args = cores ? ['-c', cores, 'aubio', 'beat', file] : ['beat', file];
  const start = performance.now();
  const { stdout } = await run(command, args, { maxBuffer: 1 << 26 });
  const ms = performance.now() - start;
  const beats = stdout
    .split('\n')
    .map((line) => Number.parseFloat(line))
    .filter((t) => Number.isFinite(t));
  return { beats, ms };
}
