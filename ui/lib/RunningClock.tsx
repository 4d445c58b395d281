/** The ten digits, one per line: a digit's reel. */
const REEL = '0\n1\n2\n3\n4\n5\n6\n7\n8\n9';

/**
 * The "m:ss.hh" readout (`formatClock`'s text) of a clock that changes on every frame of
 * playback, drawn without
 * changing any text: each digit is a reel of the ten digits in a window one line high, turned
 * to its digit by a transform, and the colon and point stand still. A new text lays out; in
 * Chromium any layout is followed by a hit test under the pointer and a paint of the whole
 * page, every note card included, while a turned reel (see moving-layers.css) moves on the
 * compositor alone. The glyphs are hidden from assistive technology: the element holding the
 * clock names it with the same text, formatted once for both.
 *
 * A reel is turned by a class of its own, one of ten (moving-layers.css gives each its digit),
 * never by an inline custom property: WebKit (2.50) keeps memory for every change of an inline
 * custom property that a transform reads, even one back to a value it had, and does not give
 * it back (about 28 MiB a minute of playback with the two clocks turning); a change of class
 * keeps nothing.
 */
export function RunningClock({ text }: { text: string }) {
  const glyphs = [...text];
  return (
    <>
      {glyphs.map((glyph, i) => {
        // Keyed from the right, so that the minutes gaining a digit leaves the other reels be.
        const key = glyphs.length - i;
        return glyph >= '0' && glyph <= '9' ? (
          <span key={key} class="running-clock__digit" aria-hidden="true">
            <span class={`running-clock__reel is-${glyph}`}>{REEL}</span>
          </span>
        ) : (
          <span key={key} aria-hidden="true">
            {glyph}
          </span>
        );
      })}
    </>
  );
}
