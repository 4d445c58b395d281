// The beat grid the analysis gives a song: where its beats and bars fall, in seconds.

export interface BeatGrid {
  /** Every beat, in seconds from the song's start, ascending. */
  beats: number[];
  /** The beats that start a bar, a subset of `beats`. */
  downbeats: number[];
  /** Beats in a bar: 2, 3, 4, 5 or 7. */
  beatsPerBar: number;
  /**
   * Whether a beat divides in two (2/4, 4/4) or in three (6/8, 12/8, swing); a grid without it
   * (set by hand, or stored before it was found) divides in two.
   */
  beatDivision?: 2 | 3;
  /** The song's main tempo in BPM (the median beat gap's). */
  tempo: number;
  /** The slowest and fastest tempo held for a while, in BPM; about equal for a steady song. */
  tempoRange: [number, number];
  /** False when the song has no steady beat: the grid is then a guess, not to be shown. */
  steady: boolean;
}

const isTimes = (value: unknown): value is number[] =>
  Array.isArray(value) &&
  value.every(
    (t, i) =>
      typeof t === 'number' && Number.isFinite(t) && t >= 0 && (i === 0 || t > value[i - 1]),
  );

const isPositive = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value) && value > 0;

/** A grid as it came from a worker or from storage, checked: the grid, or null when malformed. */
export function readBeatGrid(value: unknown): BeatGrid | null {
  const grid = value as Partial<Record<keyof BeatGrid, unknown>> | null;
  if (typeof grid !== 'object' || grid === null) return null;
  const { beats, downbeats, beatsPerBar, beatDivision, tempo, tempoRange, steady } = grid;
  if (beatDivision !== undefined && beatDivision !== 2 && beatDivision !== 3) return null;
  if (!isTimes(beats) || !isTimes(downbeats) || typeof steady !== 'boolean') return null;
  if (!Number.isInteger(beatsPerBar) || (beatsPerBar as number) < 1 || (beatsPerBar as number) > 16)
    return null;
  if (typeof tempo !== 'number' || !Number.isFinite(tempo) || tempo < 0) return null;
  if (!Array.isArray(tempoRange) || tempoRange.length !== 2 || !tempoRange.every(isPositive)) {
    if (beats.length > 0) return null;
  }
  return {
    beats,
    downbeats,
    beatsPerBar: beatsPerBar as number,
    ...(beatDivision === undefined ? {} : { beatDivision }),
    tempo,
    tempoRange: Array.isArray(tempoRange)
      ? [tempoRange[0] as number, tempoRange[1] as number]
      : [0, 0],
    steady,
  };
}
