import { TONES, type Theme, type Tone } from '../model/types';
import { toneColorsFor } from '../style/tones';

interface TonePopoverProps {
  theme: Theme;
  /** The note's tone; a note without one (or with an unknown one) reads as "neutral". */
  tone: Tone | undefined;
  onPick: (tone: Tone) => void;
}

/** The nine tone swatches of a card, in tone order. */
export function TonePopover({ theme, tone, onPick }: TonePopoverProps) {
  const active: Tone = TONES.find((value) => value === tone) ?? 'neutral';
  return (
    <div class="marker-callout__tone-popover" role="list" aria-label="Note colors">
      {TONES.map((value) => (
        // The list item adds no box of its own, so the swatches stay the grid's items.
        <span key={value} role="listitem" style={{ display: 'contents' }}>
          <button
            type="button"
            class={`marker-callout__swatch${value === active ? ' is-active' : ''}`}
            aria-label={`${value} note border`}
            data-marker-action=""
            style={{ '--marker-swatch-color': toneColorsFor(theme, value).swatch }}
            onClick={() => onPick(value)}
          />
        </span>
      ))}
    </div>
  );
}
