/** Presses on the waiting lyric lines are theirs, never a press on the waveform. */
const keepPress = (event: PointerEvent) => event.stopPropagation();

/**
 * The lyric lines waiting to be placed, beside the Keys button: the next line, how many wait,
 * and a button that clears them. M while the song plays places the next line at the playhead.
 */
export function LyricQueue(props: { lines: readonly string[]; onClear: () => void }) {
  const next = props.lines[0];
  if (next === undefined) return null;
  const waiting = props.lines.length === 1 ? '1 line' : `${props.lines.length} lines`;
  return (
    <div
      class="lyric-queue"
      role="status"
      aria-label={`Next lyric: ${next}. ${waiting} waiting.`}
      title="Play the song and press M as each line is sung"
      onPointerDown={keepPress}
    >
      <span class="lyric-queue__label">Next lyric</span>
      <strong class="lyric-queue__line">{next}</strong>
      <span class="lyric-queue__count">{waiting}</span>
      <button
        type="button"
        class="lyric-queue__clear"
        aria-label="Clear the waiting lyric lines"
        onClick={props.onClear}
      >
        ×
      </button>
    </div>
  );
}
