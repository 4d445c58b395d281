import { failureMessage } from '../lib/failure';
import {
  PLAY_FAILED,
  PREVIEW_FAILED,
  beginScrubState,
  clampToSong,
  endScrubState,
  jumpStatus,
  moveScrubState,
  pausedStatus,
  playingStatus,
  retimeMarker,
  withCurrentTime,
} from './operations/playback';
import { PLAYER_EVENTS, isIgnorablePreviewFailure, startPlayer, type Player } from './player';
import {
  PLAYBACK_STALLED,
  STALL_LIMIT_MS,
  clockHeard,
  clockStalled,
  observeClock,
  stalledPlayback,
  type ClockWatch,
} from './playbackStall';
import { SpaceKeyTracker } from './spaceKey';
import { LatestRun } from '../lib/latestRun';
import type { ShellStore } from './store';

/** The longest one pass of the preview loop plays before it starts again. */
export const PREVIEW_WINDOW_MS = 3000;

/** The preview loop while a cue's dot is dragged along the waveform. */
export interface ScrubLoop {
  active: boolean;
  markerId: string | null;
  time: number;
}

/**
 * The transport: the one hidden player, the playhead that follows it once per display frame
 * while it plays, the Space key, and the scrub preview loop. Holds the values no view shows
 * (player, loop, timers, Space flags) and writes what views show through the store.
 */
export class PlaybackController {
  readonly space: SpaceKeyTracker;
  private player: Player | null = null;
  private detachPlayerEvents: (() => void) | null = null;
  private loop: ScrubLoop = { active: false, markerId: null, time: 0 };
  /** One run per loop start; stopping or restarting the loop aborts what the older run waits on. */
  private readonly loopRuns = new LatestRun();
  /** Aborted at teardown: a player's late answer then changes nothing. */
  private readonly lifetime = new LatestRun();
  private readonly alive = this.lifetime.begin();
  private restartTimer: ReturnType<typeof setTimeout> | null = null;
  private frame: number | null = null;
  /** One run per start of playFrom; a start given up for a still clock voids its answer. */
  private readonly playRuns = new LatestRun();
  /** The player's clock since playback last began; none while no playback is watched. */
  private clock: ClockWatch | null = null;
  /** The look at the clock due 2 s after a start or a seek while playing. */
  private stallTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(private readonly store: ShellStore) {
    this.space = new SpaceKeyTracker({
      isActive: () => this.hasSong(),
      onTap: () => this.togglePlayback(),
    });
  }

  /** The loop's current record (a copy, for inspection). */
  get scrubLoop(): ScrubLoop {
    return { ...this.loop };
  }

  get hasPendingRestart(): boolean {
    return this.restartTimer !== null;
  }

  /**
   * Connects the player. When `events` is given (the audio element itself), its notifications
   * drive the playhead; `null` disconnects.
   */
  attachPlayer(player: Player | null, events?: EventTarget): void {
    this.detachPlayerEvents?.();
    this.detachPlayerEvents = null;
    this.cancelFrame();
    this.stopWatchingClock();
    this.player = player;
    if (!player || !events) return;
    const onStarted = () => this.requestFrame();
    const onStopped = () => {
      this.cancelFrame();
      this.refreshFromPlayer();
    };
    const onMoved = () => this.refreshFromPlayer();
    const pairs: [string, () => void][] = [
      ...PLAYER_EVENTS.started.map((name): [string, () => void] => [name, onStarted]),
      ...PLAYER_EVENTS.stopped.map((name): [string, () => void] => [name, onStopped]),
      ...PLAYER_EVENTS.moved.map((name): [string, () => void] => [name, onMoved]),
    ];
    for (const [name, handler] of pairs) events.addEventListener(name, handler);
    this.detachPlayerEvents = () => {
      for (const [name, handler] of pairs) events.removeEventListener(name, handler);
    };
  }

  /** Where the song is now: the player's own position, else the last drawn playhead. */
  playerTime(): number {
    return this.player?.currentTime ?? this.store.getState().currentTime;
  }

  /**
   * Where M drops a cue: the player's position, or none while it reports playing with a clock
   * that has not moved since playback began (no cue at a time that is not being heard).
   */
  cueTime(): number | null {
    const player = this.player;
    if (player !== null) {
      this.observeClock();
      if (!clockHeard(this.clock, player)) return null;
    }
    return this.playerTime();
  }

  hasSong(): boolean {
    return this.player !== null && this.store.getState().loadedAudio !== null;
  }

  private setPlayhead(time: number): void {
    this.store.update((s) => withCurrentTime(s, time));
  }

  // ---- transport ---------------------------------------------------------------------------

  readonly togglePlayback = (): void => {
    if (!this.hasSong()) return;
    this.stopPreview();
    const player = this.player!;
    if (player.paused) {
      this.store.update(playingStatus);
      this.playFrom(this.store.getState().currentTime);
    } else {
      player.pause();
      const position = player.currentTime;
      this.store.update((s) => pausedStatus(s, position));
    }
  };

  /** Starts the player, from the given time when there is one. Every failure is reported. */
  playFrom(time?: number): void {
    if (!this.hasSong()) return;
    const player = this.player!;
    if (time !== undefined) {
      const t = clampToSong(this.store.getState(), time);
      player.currentTime = t;
      this.setPlayhead(t);
    }
    const run = this.playRuns.begin();
    this.watchClockFromStart();
    startPlayer(player).then(
      () => {
        if (run.aborted || this.alive.aborted) return;
        this.store.update((s) => (s.errorText === null ? s : { ...s, errorText: null }));
      },
      (error: unknown) => {
        if (run.aborted || this.alive.aborted) return;
        this.store.update((s) => ({ ...s, errorText: failureMessage(error, PLAY_FAILED) }));
      },
    );
  }

  /** Moves the player and the playhead; playback neither starts nor stops. */
  readonly seekTo = (time: number): void => {
    if (!this.hasSong()) return;
    const t = clampToSong(this.store.getState(), time);
    this.placePlayer(this.player!, t);
    this.setPlayhead(t);
  };

  /** Copies the player's position and running state into the state. */
  refreshFromPlayer(): void {
    const player = this.player;
    if (!player || this.alive.aborted) return;
    const time = player.currentTime;
    const playing = !player.paused;
    this.store.update((s) =>
      s.currentTime === time && s.isPlaying === playing
        ? s
        : { ...s, currentTime: time, isPlaying: playing },
    );
  }

  private requestFrame(): void {
    this.cancelFrame();
    if (this.alive.aborted) return;
    this.frame = requestAnimationFrame(this.onFrame);
  }

  private readonly onFrame = (): void => {
    this.frame = null;
    this.refreshFromPlayer();
    if (this.player && !this.player.paused && !this.alive.aborted) {
      this.frame = requestAnimationFrame(this.onFrame);
    }
  };

  private cancelFrame(): void {
    if (this.frame !== null) cancelAnimationFrame(this.frame);
    this.frame = null;
  }

  // ---- a clock that does not move ----------------------------------------------------------

  /** Playback begins: the clock is watched from the player's position, and checked in 2 s. */
  private watchClockFromStart(): void {
    if (!this.player) return;
    this.clock = { from: this.player.currentTime, running: false };
    this.scheduleStallCheck();
  }

  /** Notes whether the clock has moved since the watch's last start or seek. */
  private observeClock(): void {
    if (this.player && this.clock !== null) {
      this.clock = observeClock(this.clock, this.player.currentTime);
    }
  }

  /**
   * Puts the player at t. While it plays, its clock gets another 2 s to move from there; how it
   * ran before the seek still counts for M.
   */
  private placePlayer(player: Player, t: number): void {
    const watching = !player.paused && this.clock !== null;
    if (watching) this.observeClock();
    player.currentTime = t;
    if (watching && this.clock !== null) {
      this.clock = { ...this.clock, from: player.currentTime };
      this.scheduleStallCheck();
    }
  }

  private scheduleStallCheck(): void {
    this.clearStallTimer();
    if (this.alive.aborted) return;
    this.stallTimer = setTimeout(this.checkClock, STALL_LIMIT_MS);
  }

  private readonly checkClock = (): void => {
    this.stallTimer = null;
    const player = this.player;
    const clock = this.clock;
    if (!player || clock === null || this.alive.aborted || player.paused) return;
    if (!clockStalled(clock, player)) {
      this.observeClock();
      return;
    }
    // Playing in name only: back to paused, and the banner says why. The start's late answer
    // (an abort, or a success) must neither replace the message nor clear it.
    this.playRuns.cancel();
    const position = player.currentTime;
    this.stopWatchingClock();
    if (this.loop.active) {
      this.stopPreview();
      // The loop ends as after a failed pass; the scrub's status still says what is under way.
      this.store.update((s) => ({ ...s, errorText: PLAYBACK_STALLED }));
    } else {
      player.pause();
      this.store.update((s) => stalledPlayback(s, position));
    }
  };

  private clearStallTimer(): void {
    if (this.stallTimer !== null) clearTimeout(this.stallTimer);
    this.stallTimer = null;
  }

  private stopWatchingClock(): void {
    this.clearStallTimer();
    this.clock = null;
  }

  // ---- hold-Space jump ---------------------------------------------------------------------

  /** A waveform press while Space is held plays from there; releasing Space will not pause. */
  jumpTo(fraction: number): void {
    if (!this.hasSong()) return;
    const t = clampToSong(
      this.store.getState(),
      this.store.getState().loadedAudio!.duration * fraction,
    );
    this.space.markJump();
    this.store.update((s) => jumpStatus(s, t));
    this.playFrom(t);
  }

  // ---- preview loop ------------------------------------------------------------------------

  private clearRestartTimer(): void {
    if (this.restartTimer !== null) clearTimeout(this.restartTimer);
    this.restartTimer = null;
  }

  private isCurrent(run: AbortSignal): boolean {
    return this.loop.active && !run.aborted && !this.alive.aborted;
  }

  startPreviewAt(id: string, time: number): void {
    const t = clampToSong(this.store.getState(), time);
    const run = this.loopRuns.begin();
    this.loop = { active: true, markerId: id, time: t };
    this.clearRestartTimer();
    const player = this.player;
    if (player && !player.paused) {
      // Already sounding: jump without a pause so the sound stays continuous while dragging.
      this.placePlayer(player, t);
      this.setPlayhead(t);
      this.schedulePreviewRestart(run);
    } else {
      this.playPreviewSegment(run, t);
    }
  }

  playPreviewSegment(run: AbortSignal, time: number): void {
    if (!this.hasSong()) return;
    const t = clampToSong(this.store.getState(), time);
    if (!this.isCurrent(run)) return;
    const player = this.player!;
    player.pause();
    player.currentTime = t;
    this.setPlayhead(t);
    this.watchClockFromStart();
    startPlayer(player).then(
      () => {
        if (!this.isCurrent(run)) return;
        this.store.update((s) =>
          s.errorText === null && s.isPlaying ? s : { ...s, errorText: null, isPlaying: true },
        );
        this.schedulePreviewRestart(run);
      },
      (error: unknown) => {
        if (!this.isCurrent(run) || isIgnorablePreviewFailure(error)) return;
        this.store.update((s) => ({ ...s, errorText: failureMessage(error, PREVIEW_FAILED) }));
      },
    );
  }

  schedulePreviewRestart(run: AbortSignal): void {
    this.clearRestartTimer();
    if (!this.hasSong() || !this.isCurrent(run)) return;
    const duration = this.store.getState().loadedAudio!.duration;
    const remaining = Math.max(0, (duration - this.loop.time) * 1000);
    if (remaining === 0) return;
    this.restartTimer = setTimeout(
      () => {
        this.restartTimer = null;
        if (this.isCurrent(run)) this.playPreviewSegment(run, this.loop.time);
      },
      Math.min(PREVIEW_WINDOW_MS, remaining),
    );
  }

  /**
   * Ends the loop. With a time, the player is parked there even when no loop ran; without one,
   * only a running loop is affected.
   */
  stopPreview(time?: number): void {
    const wasActive = this.loop.active;
    this.clearRestartTimer();
    const state = this.store.getState();
    this.loopRuns.cancel();
    this.loop = {
      active: false,
      markerId: null,
      time: time !== undefined ? clampToSong(state, time) : this.loop.time,
    };
    if (!this.hasSong()) return;
    if (!wasActive && time === undefined) return;
    const player = this.player!;
    const p = clampToSong(state, time !== undefined ? time : player.currentTime);
    if (wasActive) {
      player.pause();
      this.store.update((s) => (s.isPlaying ? { ...s, isPlaying: false } : s));
    }
    this.placePlayer(player, p);
    this.setPlayhead(p);
  }

  // ---- re-timing a cue by its dot ----------------------------------------------------------

  readonly onBeginMarkerTimelineScrub = (id: string, fraction: number): void => {
    const retimed = retimeMarker(this.store.getState(), id, fraction);
    if (!retimed) return;
    this.store.update(() => beginScrubState(retimed.state, id, retimed.time));
    this.startPreviewAt(id, retimed.time);
  };

  readonly onScrubMarkerTimeline = (id: string, fraction: number): void => {
    const retimed = retimeMarker(this.store.getState(), id, fraction);
    if (!retimed) return;
    this.store.update(() => moveScrubState(retimed.state, id));
    this.startPreviewAt(id, retimed.time);
  };

  readonly onEndMarkerTimelineScrub = (id: string, fraction: number): void => {
    const retimed = retimeMarker(this.store.getState(), id, fraction);
    if (retimed) this.store.update(() => retimed.state);
    this.stopPreview(retimed?.time);
    if (retimed) this.store.update((s) => endScrubState(s, id, retimed.time));
  };

  // ---- teardown ----------------------------------------------------------------------------

  dispose(): void {
    this.stopPreview();
    this.clearRestartTimer();
    this.stopWatchingClock();
    this.cancelFrame();
    this.attachPlayer(null);
    this.space.blur();
    this.lifetime.close();
  }
}
