// The beat grid the analysis gives a song: where its beats and bars fall, in seconds.

export interface BeatGrid {
  /** Every beat, in seconds from the song's start, ascending. */
  beats: number[];
  /** The beats that start a bar, a subset of `beats`. */
  downbeats: number[];
  /** Beats in a bar: 2, 3, 4, 5 or 7. */
  beatsPerBar: number;
  /** The song's main tempo in BPM (the median beat gap's). */
  tempo: number;
  /** The slowest and fastest tempo held for a few bars, in BPM; equal for a steady song. */
  tempoRange: [number, number];
  /** False when the song has no steady beat: the grid is then a guess, not to be shown. */
  steady: boolean;
}
