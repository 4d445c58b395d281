// The one-step corrections a user can make to a found grid (double or halve the tempo, shift the
// grid, say where bar 1 starts), applied to found beats, so the bench can tell which one would
// put a song right.
import { fMeasure } from '../../ui/music/beat/fMeasure';

export interface Fix {
  name: string;
  f: number;
}

function doubled(beats: readonly number[]): number[] {
  const out: number[] = [];
  beats.forEach((b, i) => {
    out.push(b);
    const next = beats[i + 1];
    if (next !== undefined) out.push((b + next) / 2);
  });
  return out;
}

const halved = (beats: readonly number[], phase: number) => beats.filter((_, i) => i % 2 === phase);

/** Half a beat later: the grid moved onto the off-beats. */
function shiftedHalf(beats: readonly number[]): number[] {
  return beats.slice(0, -1).map((b, i) => (b + beats[i + 1]!) / 2);
}

/** The best single correction of found beats against annotated ones. */
export function bestBeatFix(found: readonly number[], annotated: readonly number[]): Fix {
  const options: Fix[] = [
    { name: '×2', f: fMeasure(doubled(found), annotated) },
    {
      name: '÷2',
      f: Math.max(fMeasure(halved(found, 0), annotated), fMeasure(halved(found, 1), annotated)),
    },
    { name: 'shift ½ beat', f: fMeasure(shiftedHalf(found), annotated) },
  ];
  return options.reduce((a, b) => (b.f > a.f ? b : a));
}

/** The best "bar 1 starts here" (a new bar phase) for the found beats and meter. */
export function bestBarFix(
  found: readonly number[],
  beatsPerBar: number,
  annotated: readonly number[],
): Fix {
  let best: Fix = { name: 'bar 1 moved', f: 0 };
  for (let phase = 0; phase < beatsPerBar; phase += 1) {
    const f = fMeasure(
      found.filter((_, i) => i % beatsPerBar === phase),
      annotated,
    );
    if (f > best.f) best = { name: `bar 1 moved (${phase})`, f };
  }
  return best;
}
