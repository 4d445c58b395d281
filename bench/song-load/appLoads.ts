// One song load in the running desktop app, from the song's bytes handed to the page to its
// waveform drawn, with the web processes' memory sampled meanwhile, and then, until the song's
// beat search is over (bounded), the memory of the work that follows a load. A web process
// that ends under the load (the host prints it and loads the page again) fails the load; the
// bench waits for the page to come back and goes on.
import { readFileSync } from 'node:fs';
import type { RunningApp } from '../../tests/e2e/host/support/launch';
import { waitForPage } from '../../tests/e2e/host/support/launch';
import { sleep } from '../../tests/e2e/host/support/x11';
import {
  DROP_PIECES,
  LOAD_STATE,
  PAGE_READY,
  PIECE_BYTES,
  appendPiece,
  prepareFile,
  startLoad,
  type LoadState,
} from './pageScripts';
import { watchWebMemory, type MemoryFigures } from './webMemory';

const POLL_MS = 200;
/** A poll of a page busy decoding may wait this long for its answer before it is asked again. */
const POLL_ANSWER_MS = 10_000;
/** The quiet moment between the File made (the pieces dropped) and the clock's start. */
const BEFORE_START_MS = 500;
const HOST_PREFIX = 'shotmarkPage: ';
const REVIVAL_PREFIX = `${HOST_PREFIX}ended `;

export interface LoadOutcome {
  /** Chosen to drawn, in ms; null when the load failed. */
  ms: number | null;
  /** Why it failed, or why what followed it did (the waveform was drawn then). */
  failure: string | null;
  /** From the change event to the waveform drawn (or to the failure). */
  toDrawn: MemoryFigures;
  /**
   * From the change event until the beat search was over (or the bound passed, or the
   * failure), with the web processes' VmHWM at its end.
   */
  whole: MemoryFigures;
  /** From the waveform drawn to the beat chip's result, in ms; null if it did not come. */
  beatMs: number | null;
  beatText: string | null;
  /** Whether the host gave up on its page (it ended again right after a restart). */
  pageLost: boolean;
}

export interface LoadPlan {
  path: string;
  /** The File's name; the top bar shows it once the song is in. */
  name: string;
  type: string;
  drawTimeoutMs: number;
  /** How long to wait for the beat search after the waveform. */
  analysisTimeoutMs: number;
}

async function sendPieces(running: RunningApp, bytes: Buffer): Promise<void> {
  await running.channel.run(DROP_PIECES);
  for (let at = 0; at < bytes.length; at += PIECE_BYTES) {
    const piece = bytes.subarray(at, Math.min(at + PIECE_BYTES, bytes.length));
    await running.channel.run(appendPiece(piece.toString('base64')), 60_000);
  }
}

/** The page's state, or null while it gives no answer (busy, or gone). */
async function pollState(running: RunningApp): Promise<LoadState | null> {
  return running.channel.run<LoadState>(LOAD_STATE, POLL_ANSWER_MS).catch(() => null);
}

/** Why the page is gone since `revivalsBefore` lines, if it is. */
function pageEnded(running: RunningApp, revivalsBefore: number): string | null {
  if (!running.app.isRunning) return 'the app exited';
  const revivals = running.app.stdout.filter((line) => line.startsWith(REVIVAL_PREFIX));
  if (revivals.length > revivalsBefore) {
    return `the web process ended (host: "${revivals[revivals.length - 1]!.slice(HOST_PREFIX.length)}")`;
  }
  return null;
}

const revivalCount = (running: RunningApp): number =>
  running.app.stdout.filter((line) => line.startsWith(REVIVAL_PREFIX)).length;

/** After a web process ended: waits for the page to be loaded again and to settle. */
async function recover(running: RunningApp, messagesBefore: number): Promise<boolean> {
  const gaveUp = (): boolean =>
    running.app.stdout.some((line) => line.startsWith(REVIVAL_PREFIX) && line.endsWith('give up'));
  try {
    await running.app.waitForMessage((m) => m.startsWith('loaded '), {
      from: messagesBefore,
      timeoutMs: 60_000,
    });
  } catch {
    return false;
  }
  if (gaveUp()) return false;
  await waitForPage(running, PAGE_READY, 60_000).catch(() => undefined);
  // The restored board's song may be decoded again for its fine peaks and beat a few seconds
  // after the restart: let that pass too, so that the next load starts from a quiet page.
  await sleep(4000);
  await waitForPage(
    running,
    `const chip = document.querySelector('.status-chip-beat');
     return !chip || !chip.classList.contains('is-finding');`,
    180_000,
  ).catch(() => undefined);
  return !gaveUp();
}

/** Hands the song to the page and measures its load (see the top of this file). */
export async function loadSong(running: RunningApp, plan: LoadPlan): Promise<LoadOutcome> {
  const bytes = readFileSync(plan.path);
  await waitForPage(running, PAGE_READY, 60_000);
  await sendPieces(running, bytes);
  const bannerBefore = await running.channel.run<string | null>(
    prepareFile(plan.name, plan.type, bytes.length),
    60_000,
  );
  await sleep(BEFORE_START_MS);

  const revivalsBefore = revivalCount(running);
  const messagesBefore = running.app.messages.length;
  const memory = watchWebMemory(running.app.pid);
  const failed = async (failure: string, drawn: LoadState | null): Promise<LoadOutcome> => {
    const whole = memory.stop();
    const back = pageEnded(running, revivalsBefore) ? await recover(running, messagesBefore) : true;
    return {
      ms: drawn?.ms ?? null,
      failure,
      toDrawn: drawn?.drawnEpoch ? memory.until(drawn.drawnEpoch) : whole,
      whole,
      beatMs: null,
      beatText: null,
      pageLost: !back,
    };
  };
  /** Why the load has failed by now, if it has. */
  const failure = (state: LoadState | null): string | null => {
    const ended = pageEnded(running, revivalsBefore);
    if (ended) return ended;
    if (memory.anyEnded()) return 'the web process vanished';
    if (state && !state.present) return 'the page was loaded anew';
    if (state?.banner && state.banner !== bannerBefore) return `the page said: ${state.banner}`;
    return null;
  };

  await running.channel.run(startLoad(plan.name));
  const drawDeadline = Date.now() + plan.drawTimeoutMs;
  let drawn: LoadState;
  for (;;) {
    await sleep(POLL_MS);
    const state = await pollState(running);
    const why = failure(state);
    if (why) return failed(why, null);
    if (state?.ms != null) {
      drawn = state;
      break;
    }
    if (Date.now() > drawDeadline) {
      return failed(`no waveform within ${plan.drawTimeoutMs / 1000} s`, null);
    }
  }

  const analysisDeadline = Date.now() + plan.analysisTimeoutMs;
  let last = drawn;
  while (last.beatEpoch === null && Date.now() <= analysisDeadline) {
    await sleep(POLL_MS);
    const state = await pollState(running);
    if (state) last = state;
    const why = failure(state);
    if (why) return failed(`drawn, then ${why}`, drawn);
  }
  const whole = memory.stop();
  return {
    ms: drawn.ms,
    failure: null,
    toDrawn: memory.until(drawn.drawnEpoch!),
    whole:
      last.beatEpoch === null ? whole : { ...whole, peakMiB: memory.until(last.beatEpoch).peakMiB },
    beatMs: last.beatMs,
    beatText: last.beatText,
    pageLost: false,
  };
}
