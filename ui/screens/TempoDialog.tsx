import { useEffect, useRef, useState } from 'preact/hooks';
import { useEscapeKey } from './useEscapeKey';

export interface TempoDialogProps {
  /** The tempo and beats a bar shown at first: the grid's, or 120 and 4. */
  bpm: number;
  beatsPerBar: number;
  /** "Set grid": bar 1 starts at the playhead. */
  onSet: (bpm: number, beatsPerBar: number) => void;
  onCancel: () => void;
}

/**
 * "Set tempo and meter…": a steady grid typed in, bar 1 at the playhead; for a song whose beat
 * was not found, or was found wrong. It works like a found grid from then on.
 */
export function TempoDialog(props: TempoDialogProps) {
  const [bpm, setBpm] = useState(String(Math.round(props.bpm * 10) / 10));
  const [beats, setBeats] = useState(String(props.beatsPerBar));
  const first = useRef<HTMLInputElement>(null);
  useEscapeKey(props.onCancel, true);
  useEffect(() => first.current?.select(), []);
  const tempo = Number(bpm);
  const perBar = Number(beats);
  const valid =
    Number.isFinite(tempo) &&
    tempo >= 20 &&
    tempo <= 400 &&
    Number.isInteger(perBar) &&
    perBar >= 1 &&
    perBar <= 16;
  const set = () => {
    if (valid) props.onSet(tempo, perBar);
  };
  return (
    <div class="confirm-modal" role="presentation">
      <button
        type="button"
        class="confirm-modal__backdrop"
        aria-label="Close without setting the grid"
        onClick={props.onCancel}
      />
      <form
        class="confirm-modal__dialog tempo-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="tempo-dialog-title"
        onSubmit={(event) => {
          event.preventDefault();
          set();
        }}
      >
        <p class="eyebrow">Shotmark</p>
        <h2 id="tempo-dialog-title">Set tempo and meter</h2>
        <p class="confirm-modal__copy">
          Bar 1 starts at the playhead; the beats go on steadily from there.
        </p>
        <div class="tempo-dialog__fields">
          <label>
            <span>Tempo (BPM)</span>
            <input
              ref={first}
              type="number"
              min={20}
              max={400}
              step="any"
              value={bpm}
              onInput={(event) => setBpm((event.currentTarget as HTMLInputElement).value)}
            />
          </label>
          <label>
            <span>Beats a bar</span>
            <input
              type="number"
              min={1}
              max={16}
              step={1}
              value={beats}
              onInput={(event) => setBeats((event.currentTarget as HTMLInputElement).value)}
            />
          </label>
        </div>
        <div class="confirm-modal__actions">
          <button type="button" class="secondary-button" onClick={props.onCancel}>
            Cancel
          </button>
          <button type="submit" class="primary-button" disabled={!valid}>
            Set grid
          </button>
        </div>
      </form>
    </div>
  );
}
