// Renders the accuracy set to audio once and keeps it outside the repository, under
// ~/.cache/shotmark-beats/<digest of the scripts that make it>/: each song as MIDI, then WAV
// through Debian's fluidsynth and its General MIDI sound font, then MP3 and OGG through ffmpeg,
// with its annotated beats beside it. A second run finds the files and renders nothing.
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { homedir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { MIDI_LEAD_SECONDS, writeMidi } from './midi';
import { buildCheckSet, buildLongSong, buildSet, type Song } from './songs';

const run = promisify(execFile);
const SOUND_FONT = '/usr/share/sounds/sf2/FluidR3_GM.sf2';
const SAMPLE_RATE = 44_100;

export interface RenderedSong {
  name: string;
  style: string;
  /** Annotated beats and bar starts, in seconds of the rendered files. */
  beats: number[];
  downbeats: number[];
  beatsPerBar: number;
  steady: boolean;
  wav: string;
  mp3: string;
  ogg: string;
}

function cacheDir(): string {
  const digest = createHash('sha256');
  for (const file of ['midi.ts', 'songs.ts', 'render.ts']) {
    digest.update(readFileSync(fileURLToPath(new URL(file, import.meta.url))));
  }
  const root = process.env.SHOTMARK_BEATS_CACHE ?? join(homedir(), '.cache', 'shotmark-beats');
  return join(root, digest.digest('hex').slice(0, 16));
}

export function requireTools(): void {
  const missing = ['/usr/bin/fluidsynth', '/usr/bin/ffmpeg', '/usr/bin/aubio', SOUND_FONT].filter(
    (path) => !existsSync(path),
  );
  if (missing.length > 0) {
    throw new Error(
      `missing ${missing.join(', ')}: apt-get install fluidsynth fluid-soundfont-gm aubio-tools ffmpeg`,
    );
  }
}

async function renderOne(dir: string, song: Song): Promise<RenderedSong> {
  const base = join(dir, song.name);
  const files = { wav: `${base}.wav`, mp3: `${base}.mp3`, ogg: `${base}.ogg` };
  const rendered: RenderedSong = {
    name: song.name,
    style: song.style,
    beats: song.beats.map((t) => t + MIDI_LEAD_SECONDS),
    downbeats: song.downbeats.map((t) => t + MIDI_LEAD_SECONDS),
    beatsPerBar: song.beatsPerBar,
    steady: song.steady,
    ...files,
  };
  const meta = `${base}.json`;
  if (existsSync(meta) && existsSync(files.mp3) && existsSync(files.ogg)) return rendered;
  writeFileSync(`${base}.mid`, writeMidi(song.parts, song.notes));
  const wavPart = `${base}.part.wav`;
  await run('fluidsynth', [
    '-ni',
    '-q',
    '-g',
    '0.5',
    '-r',
    String(SAMPLE_RATE),
    '-F',
    wavPart,
    SOUND_FONT,
    `${base}.mid`,
  ]);
  // Cut to the song's length (the synthesiser's tail of silence goes) and encode.
  const length = String(song.seconds + MIDI_LEAD_SECONDS);
  await run('ffmpeg', ['-v', 'error', '-y', '-i', wavPart, '-t', length, files.wav]);
  await run('ffmpeg', [
    '-v',
    'error',
    '-y',
    '-i',
    files.wav,
    '-c:a',
    'libmp3lame',
    '-q:a',
    '2',
    files.mp3,
  ]);
  await run('ffmpeg', [
    '-v',
    'error',
    '-y',
    '-i',
    files.wav,
    '-c:a',
    'libvorbis',
    '-q:a',
    '5',
    files.ogg,
  ]);
  writeFileSync(meta, JSON.stringify(rendered));
  rmSync(wavPart);
  return rendered;
}

/** Renders what is missing of `songs` (four at a time) and lists them. */
async function renderSongs(songs: Song[]): Promise<RenderedSong[]> {
  requireTools();
  const dir = cacheDir();
  mkdirSync(dir, { recursive: true });
  const out: RenderedSong[] = new Array<RenderedSong>(songs.length);
  let next = 0;
  await Promise.all(
    [0, 1, 2, 3].map(async () => {
      while (next < songs.length) {
        const index = next;
        next += 1;
        out[index] = await renderOne(dir, songs[index]!);
      }
    }),
  );
  return out;
}

/** The accuracy set, rendered. */
export const renderSet = (): Promise<RenderedSong[]> => renderSongs(buildSet());

/** The songs kept apart from the set, rendered. */
export const renderCheckSet = (): Promise<RenderedSong[]> => renderSongs(buildCheckSet());

/** The speed bench's four-minute song, rendered like the set. */
export async function renderLongSong(): Promise<RenderedSong> {
  requireTools();
  const dir = cacheDir();
  mkdirSync(dir, { recursive: true });
  return renderOne(dir, buildLongSong());
}
