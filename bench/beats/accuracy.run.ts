// The beat finder against aubio on the rendered set: per song our beat F, aubio's beat F and our
// downbeat F (MIREX F-measure, ±70 ms, the first 5 s left out), for the MP3 and the OGG of each
// song, the means, and for a song that misses the correction that would put it right.
// Prints; asserts nothing.
import { test } from 'vitest';
import { Downmixer } from '../../ui/music/beat/downmix';
import { findBeats } from '../../ui/music/beat/findBeats';
import { fMeasure } from '../../ui/music/beat/fMeasure';
import { bestBarFix, bestBeatFix } from './corrections';
import { renderCheckSet, renderSet, type RenderedSong } from './render';
import { aubioBeats, decode } from './tools';

/** A song is right when its F reaches this, as found or after one correction. */
const RIGHT = 0.8;

interface Row {
  song: RenderedSong;
  format: string;
  ours: number;
  aubio: number;
  down: number;
  steady: boolean;
  clarity: number;
  tempo: number;
  meter: number;
  beatFix: string;
  barFix: string;
  ms: number;
}

async function score(song: RenderedSong, format: 'mp3' | 'ogg'): Promise<Row> {
  const file = song[format];
  const [samples, aubio] = await Promise.all([decode(file), aubioBeats(file)]);
  const start = performance.now();
  const mixer = new Downmixer(samples.sampleRate, samples.frames);
  mixer.push(samples.channels, samples.frames);
  const mono = mixer.finish();
  const { grid, clarity } = findBeats(mono, mixer.rate, undefined, mixer.highEnergy());
  const ms = performance.now() - start;
  const ours = fMeasure(grid.beats, song.beats);
  const down = fMeasure(grid.downbeats, song.downbeats);
  let beatFix = '';
  let barFix = '';
  if (song.steady && ours < RIGHT) {
    const fix = bestBeatFix(grid.beats, song.beats);
    beatFix =
      fix.f >= RIGHT
        ? `${fix.name} → ${fix.f.toFixed(2)}`
        : `none (best ${fix.name} ${fix.f.toFixed(2)})`;
  }
  if (song.steady && ours >= RIGHT && down < RIGHT) {
    const fix = bestBarFix(grid.beats, grid.beatsPerBar, song.downbeats);
    barFix = `${fix.name} → ${fix.f.toFixed(2)}`;
  }
  return {
    song,
    format,
    ours,
    aubio: fMeasure(aubio.beats, song.beats),
    down,
    steady: grid.steady,
    clarity,
    tempo: grid.tempo,
    meter: grid.beatsPerBar,
    beatFix,
    barFix,
    ms,
  };
}

const pad = (text: string, width: number) => text.padEnd(width);
const num = (value: number) => value.toFixed(3).padStart(6);

async function scoreAll(songs: RenderedSong[]): Promise<Row[]> {
  const only = process.env.SHOTMARK_BEATS_ONLY;
  const chosen = only ? songs.filter((s) => s.name.includes(only)) : songs;
  const rows: Row[] = [];
  for (const song of chosen) {
    for (const format of ['mp3', 'ogg'] as const) rows.push(await score(song, format));
  }
  return rows;
}

function table(title: string, rows: Row[]): string[] {
  const lines: string[] = [`\n${title}`];
  lines.push(
    `${pad('song', 18)} ${pad('fmt', 4)} ${pad('ours', 6)} ${pad('aubio', 6)} ${pad('down', 6)}  ` +
      `tempo   meter  steady (clarity)  fix (beats, or bars when the beats are right)`,
  );
  for (const r of rows) {
    const expectSteady = r.song.steady ? '' : ` (want ${r.song.steady})`;
    lines.push(
      `${pad(r.song.name, 18)} ${pad(r.format, 4)} ${num(r.ours)} ${num(r.aubio)} ${num(r.down)}  ` +
        `${r.tempo.toFixed(1).padStart(6)}  ${String(r.meter).padStart(2)}/${String(r.song.beatsPerBar).padEnd(2)}  ` +
        `${pad(`${r.steady} (${r.clarity.toFixed(2)})${expectSteady}`, 16)} ${r.beatFix}${r.barFix}`,
    );
  }
  for (const format of ['mp3', 'ogg']) {
    const scored = rows.filter((r) => r.format === format && r.song.steady);
    const mean = (pick: (r: Row) => number) =>
      scored.reduce((s, r) => s + pick(r), 0) / Math.max(1, scored.length);
    lines.push(
      `${pad('mean', 18)} ${pad(format, 4)} ${num(mean((r) => r.ours))} ${num(mean((r) => r.aubio))} ` +
        `${num(mean((r) => r.down))}  (${scored.length} songs; goal: ours ≥ 0.900 and above aubio, downbeats ≥ 0.800)`,
    );
  }
  const steadyRows = rows.filter((r) => r.song.steady);
  const right = steadyRows.filter((r) => r.ours >= RIGHT).length;
  const fixed = steadyRows.filter((r) => r.ours < RIGHT && !r.beatFix.startsWith('none')).length;
  const neither = steadyRows
    .filter((r) => r.beatFix.startsWith('none'))
    .map((r) => `${r.song.name} ${r.format}`);
  lines.push(
    `beats right as found (F ≥ ${RIGHT}): ${right} of ${steadyRows.length}; right after one correction: ${fixed}; ` +
      `neither: ${neither.length > 0 ? neither.join(', ') : 'none'}`,
  );
  const verdicts = rows.filter((r) => r.steady !== r.song.steady);
  lines.push(`steady-beat verdicts wrong: ${verdicts.length} of ${rows.length}`);
  const ms = rows.map((r) => r.ms);
  lines.push(
    `our analysis per song (Node, one thread): ${(ms.reduce((a, b) => a + b, 0) / ms.length).toFixed(0)} ms mean`,
  );
  return lines;
}

test('beat finder against aubio on the rendered set', async () => {
  const lines = table('The accuracy set', await scoreAll(await renderSet()));
  if (!process.env.SHOTMARK_BEATS_ONLY) {
    lines.push(
      ...table(
        "Kept apart: the set's steady songs at other tempi and humanising (never tuned on)",
        await scoreAll(await renderCheckSet()),
      ),
    );
  }
  process.stdout.write(`${lines.join('\n')}\n`);
});
