// The native reference for a song load: `ffmpeg -f f32le -ac 2 -` decoding the file into the
// peak pass (bench/song-load/peak-pass.c, built by bench/song-load/build-peak-pass.sh), both
// pinned to the bench's cores, timed on the wall clock from the pipeline's start to its end.
import { spawn } from 'node:child_process';

export interface NativeRun {
  ms: number;
  /** The peak pass's line: frames read, loudest peak, mean of the peaks. */
  summary: string;
}

/** One run of the pipeline on `song`. */
export function nativeLoad(song: string, peakPass: string, cores: string): Promise<NativeRun> {
  const pipeline = `ffmpeg -v error -nostdin -i "$1" -f f32le -ac 2 - | "$2"`;
  return new Promise((resolve, reject) => {
    const started = performance.now();
    const child = spawn('taskset', ['-c', cores, 'sh', '-c', pipeline, 'sh', song, peakPass], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    let errors = '';
    child.stdout.setEncoding('utf8').on('data', (text: string) => (out += text));
    child.stderr.setEncoding('utf8').on('data', (text: string) => (errors += text));
    child.once('error', reject);
    child.once('exit', (code) => {
      const ms = performance.now() - started;
      if (code !== 0 || errors.trim() !== '')
        reject(new Error(`ffmpeg | peak-pass ended with ${code}: ${errors}`));
      else resolve({ ms, summary: out.trim() });
    });
  });
}
