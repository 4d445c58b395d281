import type { SongSamples } from './finePeaksJob';

/** How long a decode's samples stay shared after it finished: both jobs ask within seconds. */
const KEPT_MS = 15_000;

/**
 * One decode per song for the jobs that need its samples when its load did not offer them (the
 * fine peaks and the beat of a board stored without them): the second to ask gets the first's
 * answer. The samples are let go a while after the decode, so a long song is not held twice.
 */
export function sharedDecode(
  decode: (song: Blob) => Promise<SongSamples>,
): (song: Blob) => Promise<SongSamples> {
  const running = new Map<Blob, Promise<SongSamples>>();
  return (song) => {
    const known = running.get(song);
    if (known !== undefined) return known;
    const decoded = decode(song);
    running.set(song, decoded);
    const forget = () => setTimeout(() => running.delete(song), KEPT_MS);
    decoded.then(forget, () => running.delete(song));
    return decoded;
  };
}
