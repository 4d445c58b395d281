// The song-load bench's songs, made once with ffmpeg and kept outside the repository (under
// build/bench-cache/song-load/, or SHOTMARK_SONG_LOAD_CACHE): from the beat bench's rendered
// four-minute pop song (drums, bass and chords through fluidsynth), a 4-minute OGG (Vorbis q5)
// and MP3 (192 kbit/s), and that song looped fifteen times into a 60-minute OGG, all stereo at
// 44.1 kHz. A second run finds the files and makes nothing.
//
// The page knows a song by the digest of its bytes and opens the board it already has for the
// same bytes, so every load is given a copy of its own: the same audio, remuxed with ffmpeg
// under another comment (and for OGG another stream serial number).
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, renameSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { renderLongSong } from '../beats/render';

const run = promisify(execFile);

/** Bumped whenever the recipe below changes, so an old cache is not taken for the new songs. */
const RECIPE = 'v1';
const SHORT_SECONDS = 240;
const LONG_LOOPS = 15;

export interface BenchSong {
  /** What the table calls it. */
  label: string;
  path: string;
  /** The file's ending and the type the page's File gets. */
  extension: 'ogg' | 'mp3';
  type: string;
  seconds: number;
}

function cacheDir(): string {
  const root =
    process.env.SHOTMARK_SONG_LOAD_CACHE ??
    fileURLToPath(new URL('../../build/bench-cache/song-load', import.meta.url));
  return join(root, RECIPE);
}

const VORBIS = ['-c:a', 'libvorbis', '-q:a', '5'];
const MP3 = ['-c:a', 'libmp3lame', '-b:a', '192k'];
const STEREO_44K = ['-ar', '44100', '-ac', '2'];

/** Runs ffmpeg into `path` through a part file, so that an interrupted run leaves no song. */
async function ffmpegInto(path: string, args: string[]): Promise<void> {
  const part = `${path}.part${path.slice(path.lastIndexOf('.'))}`;
  await run('ffmpeg', ['-v', 'error', '-y', ...args, part], { maxBuffer: 1 << 20 });
  renameSync(part, path);
}

/** The three songs, made where missing. */
export async function benchSongs(): Promise<{ short: BenchSong[]; long: BenchSong }> {
  const dir = cacheDir();
  mkdirSync(dir, { recursive: true });
  const shortOgg = join(dir, 'song-4min.ogg');
  const shortMp3 = join(dir, 'song-4min.mp3');
  const longOgg = join(dir, 'song-60min.ogg');
  if (![shortOgg, shortMp3, longOgg].every((path) => existsSync(path))) {
    const source = (await renderLongSong()).wav;
    const cut = ['-i', source, '-t', String(SHORT_SECONDS), ...STEREO_44K];
    if (!existsSync(shortOgg)) await ffmpegInto(shortOgg, [...cut, ...VORBIS]);
    if (!existsSync(shortMp3)) await ffmpegInto(shortMp3, [...cut, ...MP3]);
    if (!existsSync(longOgg)) {
      await ffmpegInto(longOgg, [
        '-stream_loop',
        String(LONG_LOOPS - 1),
        '-i',
        source,
        '-t',
        String(SHORT_SECONDS * LONG_LOOPS),
        ...STEREO_44K,
        ...VORBIS,
      ]);
    }
  }
  const song = (label: string, path: string, seconds: number): BenchSong => {
    const extension = path.endsWith('.mp3') ? 'mp3' : 'ogg';
    return {
      label,
      path,
      extension,
      type: `audio/${extension === 'mp3' ? 'mpeg' : 'ogg'}`,
      seconds,
    };
  };
  return {
    short: [song('4-min OGG', shortOgg, SHORT_SECONDS), song('4-min MP3', shortMp3, SHORT_SECONDS)],
    long: song('60-min OGG', longOgg, SHORT_SECONDS * LONG_LOOPS),
  };
}

export const sizeMiB = (path: string): number => statSync(path).size / (1 << 20);

/** Where the copies of one run go; removed at its end. */
export function copiesDir(): { dir: string; remove: () => void } {
  const dir = mkdtempSync(join(tmpdir(), 'shotmark-song-load-'));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

/** Copy number `n` of `song`: the same audio in bytes of its own (see the top of this file). */
export async function distinctCopy(song: BenchSong, n: number, dir: string): Promise<string> {
  const path = join(dir, `${song.label.replace(/\W+/g, '-')}-${n}.${song.extension}`);
  const serial = song.extension === 'ogg' ? ['-serial_offset', String(1000 + n)] : [];
  await run(
    'ffmpeg',
    [
      '-v',
      'error',
      '-y',
      '-i',
      song.path,
      '-map',
      '0:a',
      '-c',
      'copy',
      '-metadata',
      `comment=shotmark song-load copy ${n}`,
      ...serial,
      path,
    ],
    { maxBuffer: 1 << 20 },
  );
  return path;
}
