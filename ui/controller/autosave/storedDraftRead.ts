import { takeStoredDraft } from './draftStore';
import { readClickModePreference, readThemePreference } from './preferences';
import { validateDraft } from './validateDraft';

export type CheckedDraft = ReturnType<typeof validateDraft>;

/**
 * The song of a draft in the single-record form of earlier versions, copied into memory. As read,
 * it is the stored copy inside the draft's record, and the first save rewrites that record
 * (moving the song into a record of its own): WebKit then deletes the stored copy, and a player
 * that opens the song only afterwards, or is still reading it (a long song is read for seconds),
 * fails. Should the copy fail, the song stays as read.
 */
async function heldInMemory(song: Blob): Promise<Blob> {
  try {
    return new Blob([await song.arrayBuffer()], { type: song.type });
  } catch {
    return song;
  }
}

type Outcome = { checked: CheckedDraft | null } | { error: unknown };

/**
 * Reads the stored draft for the restore and checks it against the stored preferences. A record
 * with damaged notes is copied aside before the next save replaces it; one that cannot be
 * restored at all (its song's record missing, say) is moved aside, so loading a song cannot
 * delete it.
 */
export async function readStoredDraft(): Promise<CheckedDraft | null> {
  const theme = readThemePreference();
  const mode = readClickModePreference();
  const checked = await takeStoredDraft((record) => {
    const result = validateDraft(record, theme, mode);
    const aside = !result.ok ? 'move' : result.leftOut > 0 ? 'copy' : 'none';
    return { result, aside };
  }, Date.now());
  if (checked === null || !checked.ok || checked.snapshot.audioId !== null) return checked;
  return {
    ...checked,
    snapshot: { ...checked.snapshot, audioBlob: await heldInMemory(checked.snapshot.audioBlob) },
  };
}

let early: Promise<Outcome> | null = null;

/**
 * Starts the read while the page builds its first view (opening the database and reading the
 * record take a good part of a start-up), for the restore to take up once it begins.
 */
export function readStoredDraftEarly(): void {
  early ??= readStoredDraft().then(
    (checked) => ({ checked }),
    (error: unknown) => ({ error }),
  );
}

/** The read started early, taken once; without one, or after it, a new read. */
export async function takeStoredDraftRead(): Promise<CheckedDraft | null> {
  const started = early;
  early = null;
  if (started === null) return readStoredDraft();
  const outcome = await started;
  if ('error' in outcome) throw outcome.error;
  return outcome.checked;
}
