import { clamp } from '../../lib/clamp';
import { formatClock } from '../../lib/clock';
import { sortByTime } from '../../model/sortByTime';
import type { Marker } from '../../model/types';
import type { OperationEnv } from '../env';
import type { AppState } from '../state';
import { bumpScore } from './score';

/** The lyric lines of pasted text: one per line, trimmed, blank lines left out. */
export function lyricLinesOf(text: string): string[] {
  return text
    .split(/\r\n|\r|\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '');
}

function waitingStatus(count: number): string {
  if (count === 0) return 'Every lyric line is on the board.';
  const lines = count === 1 ? '1 lyric line waits' : `${count} lyric lines wait`;
  return `${lines}: play the song and press M as each one is sung.`;
}

export function openLyricsDialog(state: AppState): AppState {
  return state.loadedAudio === null ? state : { ...state, isLyricsDialogOpen: true };
}

export function closeLyricsDialog(state: AppState): AppState {
  return state.isLyricsDialogOpen ? { ...state, isLyricsDialogOpen: false } : state;
}

/** "Add lines": the pasted lines join the end of those waiting. */
export function queueLyrics(state: AppState, text: string): AppState {
  const added = lyricLinesOf(text);
  const closed = closeLyricsDialog(state);
  if (added.length === 0) return { ...closed, statusText: 'No lyric lines were pasted.' };
  const lyricLines = [...state.lyricLines, ...added];
  return { ...closed, lyricLines, statusText: waitingStatus(lyricLines.length) };
}

export function clearLyrics(state: AppState): AppState {
  if (state.lyricLines.length === 0) return state;
  return { ...state, lyricLines: [], statusText: 'The waiting lyric lines were cleared.' };
}

/**
 * M while the song plays with lyric lines waiting: the first line becomes a confirmed cue at the
 * time heard (selected, no editor opened, 5 points as any dropped cue) and the next line waits.
 */
export function plantNextLyric(state: AppState, time: number, env: OperationEnv): AppState {
  const audio = state.loadedAudio;
  const [line, ...rest] = state.lyricLines;
  if (!audio || line === undefined) return state;
  const marker: Marker = {
    createdAt: env.now(),
    id: env.newId(),
    isDraft: false,
    note: line,
    tone: 'neutral',
    time: clamp(Number.isFinite(time) ? time : 0, 0, audio.duration),
  };
  const next = rest[0];
  return {
    ...bumpScore(state, 5),
    markers: sortByTime([...state.markers, marker]),
    lyricLines: rest,
    selectedMarkerId: marker.id,
    statusText:
      next === undefined
        ? `Lyric placed at ${formatClock(marker.time)}. Every lyric line is on the board.`
        : `Lyric placed at ${formatClock(marker.time)}. Next: ${next}`,
  };
}
