import { LatestRun } from '../lib/latestRun';
import { songDigest } from '../lib/songDigest';
import { newId } from '../lib/uuid';
import { titleFromFileName } from '../boards/libraryRecords';
import { browserEnv, type OperationEnv } from './env';
import { beginLoad, failLoad } from './operations/loading';
import { closeBoard, startNewBoard } from './operations/boards';
import * as markerOps from './operations/markers';
import * as loadingOps from './operations/loading';
import * as nukeOps from './operations/nuke';
import * as lyricOps from './operations/lyrics';
import * as gridOps from './operations/grid';
import { BeatsJob, browserBeatsDeps, type BeatsDeps } from './beatsJob';
import { sharedDecode } from './sharedDecode';
import type { GridStep } from '../music/grid/snap';
import { TAPS_NEEDED, TAP_GAP_S, tappedTempo } from '../music/grid/corrections';
import * as notesListOps from './operations/notesList';
import {
  writeGridPreference,
  writeGridStepPreference,
  writeNotesListPreference,
} from './autosave/preferences';
import * as viewOps from './operations/view';
import { PlaybackController } from './playbackController';
import { SourcedPlayer, afterFirstFrameShown, type AfterFrame } from './sourcedPlayer';
import { boardCommand, type BoardCommand } from './boardKeys';
import { answerHostRequest } from './hostRequests';
import { HistoryController, boardIsFree } from './history/historyController';
import { dropCueAt, neighbourCue } from './operations/keyboard';
import { isTextEntryTarget } from './spaceKey';
import { keepSelectAllInTextFields, keepSelectionInTextFields } from './pageSelection';
import type { AppState } from './state';
import { createShellStore, type SubscribableStore } from './store';
import type { BubblePosition, BubbleSize, ClickMode, Theme, Tone } from '../model/types';
import { decodeEnvelope, type PeakEnvelope } from '../audio/peaks';
import {
  FinePeaksJob,
  browserFinePeaksDeps,
  type FinePeaksDeps,
  type SongSamples,
} from './finePeaksJob';
import type { WorkspaceActions } from '../workspace/workspaceActions';

/** The outside world the controller's effects go through; tests replace any of it. */
export interface ShellDeps {
  env: OperationEnv;
  /** The envelope, with the decoded samples when at hand (the song's fine peaks come from them). */
  decode(file: Blob): Promise<PeakEnvelope & { song?: SongSamples }>;
  finePeaks: FinePeaksDeps;
  beats: BeatsDeps;
  /** The digest of a song file's bytes, its identity in the library. */
  digest(file: Blob): Promise<string>;
  createObjectURL(blob: Blob): string;
  revokeObjectURL(url: string): void;
  /** Where the window-level key and focus listeners go. */
  window: Pick<Window, 'addEventListener' | 'removeEventListener'> | null;
  /** When the player takes its first song (see SourcedPlayer). */
  afterFrame: AfterFrame;
}

export function browserDeps(): ShellDeps {
  return {
    env: browserEnv,
    decode: (file) => decodeEnvelope(file),
    finePeaks: browserFinePeaksDeps,
    beats: browserBeatsDeps,
    digest: songDigest,
    createObjectURL: (blob) => URL.createObjectURL(blob),
    revokeObjectURL: (url) => URL.revokeObjectURL(url),
    window: typeof window === 'undefined' ? null : window,
    afterFrame: afterFirstFrameShown,
  };
}

/**
 * The effect layer around the pure operations: it owns the store, the transport, the song's
 * temporary URL, the nuke timer and the window listeners, and exposes every view callback as a
 * stable function; it is the work area's one actions object.
 */
export class ShellController implements WorkspaceActions {
  readonly store: SubscribableStore;
  readonly playback: PlaybackController;
  readonly history: HistoryController;
  private readonly deps: ShellDeps;
  private objectUrl: string | null = null;
  private nukeTimer: ReturnType<typeof setTimeout> | null = null;
  /** One run per load: a decode that finishes after a newer load began (or teardown) is dropped. */
  private readonly loads = new LatestRun();
  /** Gives each loaded song its fine peaks in the background. */
  private readonly finePeaks: FinePeaksJob;
  /** Finds each loaded song's beat grid in the background. */
  private readonly beats: BeatsJob;
  private fileInput: HTMLInputElement | null = null;
  /** Where a chosen file goes; the library sends board files and known songs elsewhere. */
  private fileHandler: (file: File) => Promise<void> = (file) => this.loadAudioFile(file);
  private playerElement: HTMLAudioElement | null = null;
  private player: SourcedPlayer | null = null;
  private playerSource: string | null = null;
  private unsubscribe: (() => void) | null = null;
  private started = false;
  private withdrawHostAnswers: (() => void)[] = [];

  constructor(initial: AppState, deps: Partial<ShellDeps> = {}) {
    this.deps = { ...browserDeps(), ...deps };
    this.store = createShellStore(initial);
    this.playback = new PlaybackController(this.store);
    this.history = new HistoryController(this.store);
    // A board stored without fine peaks or a grid is decoded once for both.
    const decode = sharedDecode(this.deps.finePeaks.decode);
    this.finePeaks = new FinePeaksJob(this.store, { ...this.deps.finePeaks, decode });
    this.beats = new BeatsJob(this.store, { ...this.deps.beats, decode });
    // The player follows the song at once, in the same turn as the update that replaced it.
    this.unsubscribe = this.store.subscribe((state) => {
      this.syncPlayerSource(state);
      this.followPlayhead(state);
    });
  }

  readonly update = (fn: (s: AppState) => AppState): void => this.store.update(fn);

  /** Starts listening to the window. */
  start(): void {
    if (this.started || this.loads.isClosed) return;
    this.started = true;
    const win = this.deps.window;
    win?.addEventListener('keydown', this.playback.space.keyDown);
    win?.addEventListener('keyup', this.playback.space.keyUp);
    win?.addEventListener('blur', this.playback.space.blur);
    win?.addEventListener('keydown', this.onBoardKey);
    win?.addEventListener('keydown', this.trackAlt);
    win?.addEventListener('keyup', this.trackAlt);
    win?.addEventListener('blur', this.releaseAlt);
    win?.addEventListener('keydown', keepSelectAllInTextFields);
    win?.addEventListener('selectstart', keepSelectionInTextFields);
    this.withdrawHostAnswers = [
      answerHostRequest('undo', () => this.hostUndo('undo')),
      answerHostRequest('redo', () => this.hostUndo('redo')),
    ];
  }

  /** Releases timers, the temporary URL, listeners and pending frames. */
  teardown(): void {
    if (this.loads.isClosed) return;
    this.loads.close();
    const win = this.deps.window;
    win?.removeEventListener('keydown', this.playback.space.keyDown);
    win?.removeEventListener('keyup', this.playback.space.keyUp);
    win?.removeEventListener('blur', this.playback.space.blur);
    win?.removeEventListener('keydown', this.onBoardKey);
    win?.removeEventListener('keydown', this.trackAlt);
    win?.removeEventListener('keyup', this.trackAlt);
    win?.removeEventListener('blur', this.releaseAlt);
    win?.removeEventListener('keydown', keepSelectAllInTextFields);
    win?.removeEventListener('selectstart', keepSelectionInTextFields);
    for (const withdraw of this.withdrawHostAnswers) withdraw();
    this.withdrawHostAnswers = [];
    this.history.dispose();
    this.finePeaks.dispose();
    this.beats.dispose();
    this.clearNukeTimer();
    this.playback.dispose();
    this.player?.dispose();
    this.unsubscribe?.();
    this.unsubscribe = null;
    if (this.objectUrl !== null) this.deps.revokeObjectURL(this.objectUrl);
    this.objectUrl = null;
  }

  /**
   * Makes a temporary URL for a song file, releases the one in use and remembers the new one.
   * Loading and restoring a draft both go through here.
   */
  readonly installObjectUrl = (blob: Blob): string => {
    const url = this.deps.createObjectURL(blob);
    if (this.objectUrl !== null) this.deps.revokeObjectURL(this.objectUrl);
    this.objectUrl = url;
    return url;
  };

  // ---- elements ----------------------------------------------------------------------------

  readonly attachFileInput = (input: HTMLInputElement | null): void => {
    this.fileInput = input;
  };

  readonly attachPlayerElement = (element: HTMLAudioElement | null): void => {
    if (element === this.playerElement) return;
    this.player?.dispose();
    this.playerElement = element;
    this.player = element ? new SourcedPlayer(element, this.deps.afterFrame) : null;
    this.playerSource = null;
    this.playback.attachPlayer(this.player, element ?? undefined);
    if (element) this.syncPlayerSource(this.store.getState());
  };

  /** The work area's inner width, which sets the deepest zoom; reported by the work area. */
  private areaWidth = 0;
  private wasPlaying = false;
  private lastSelected: string | null = null;

  /**
   * While the song plays the view turns the page when the playhead leaves it; each play starts
   * the following again after a scroll by hand stopped it.
   */
  private followPlayhead(state: AppState): void {
    const started = state.isPlaying && !this.wasPlaying;
    this.wasPlaying = state.isPlaying;
    if (started && !state.viewFollowsPlayhead) {
      this.store.update(viewOps.followFromNow);
      return;
    }
    if (state.isPlaying && state.view !== null) {
      this.store.update((s) => viewOps.followTime(s, s.currentTime, this.areaWidth));
      return;
    }
    // A cue chosen off the part on screen (in the list, by the arrow keys) comes into view.
    const selected = state.selectedMarkerId;
    if (selected === this.lastSelected) return;
    this.lastSelected = selected;
    const cue = selected === null ? undefined : state.markers.find((m) => m.id === selected);
    if (cue !== undefined && state.view !== null) {
      this.store.update((s) => viewOps.revealTime(s, cue.time, this.areaWidth));
    }
  }

  private syncPlayerSource(state: AppState): void {
    const player = this.player;
    const url = state.loadedAudio?.objectUrl ?? null;
    if (!player || url === null || url === this.playerSource) return;
    this.playerSource = url;
    // A new source stops playback and puts the position back at 0.
    player.setSource(url);
  }

  // ---- loading -----------------------------------------------------------------------------

  readonly openFileChooser = (): void => {
    this.fileInput?.click();
  };

  /** Sends chosen files elsewhere than straight into a new board (see LibraryController). */
  setFileHandler(handler: (file: File) => Promise<void>): void {
    this.fileHandler = handler;
  }

  /** The chooser's change: the first file is opened, then the selection is cleared. */
  readonly onFileChosen = (event: Event): void => {
    const input = event.currentTarget as HTMLInputElement | null;
    const file = input?.files?.[0];
    if (!input || !file) return;
    void this.fileHandler(file).finally(() => {
      // Cleared afterwards so that choosing the same file again is a new choice.
      input.value = '';
    });
  };

  /** The digest of a song file's bytes (its identity in the library). */
  digestOf(file: Blob): Promise<string> {
    return this.deps.digest(file);
  }

  /** Drops a song load still decoding (its result is ignored when it arrives). */
  cancelLoad(): void {
    if (!this.loads.isClosed) this.loads.begin();
  }

  /**
   * Decodes a song and starts a new board around it. `beforeInstall` runs once the song has
   * decoded, before the board changes (the open board is saved there); a newer load, or
   * cancelLoad, meanwhile drops this one. `songId` is the digest of the file when already
   * being worked out.
   */
  async loadAudioFile(
    file: File,
    options: { songId?: Promise<string>; beforeInstall?: () => Promise<unknown> } = {},
  ): Promise<void> {
    if (this.loads.isClosed) return;
    const run = this.loads.begin();
    this.playback.stopPreview();
    this.store.update((s) => beginLoad(s, file.name));
    let envelope: PeakEnvelope & { song?: SongSamples };
    let songId: string;
    try {
      [envelope, songId] = await Promise.all([
        this.deps.decode(file),
        options.songId ?? this.deps.digest(file),
      ]);
      if (!run.aborted) await options.beforeInstall?.();
    } catch (error) {
      if (!run.aborted) this.store.update((s) => failLoad(s, error));
      return;
    }
    if (run.aborted) return;
    const fine = envelope.song?.fine ?? null;
    if (envelope.song) {
      // A song decoded in pieces brings its fine peaks; the beat finder reads its mono mix.
      if (fine === null) this.finePeaks.offer(file, envelope.song);
      this.beats.offer(file, envelope.song);
    }
    const objectUrl = this.installObjectUrl(file);
    const now = Date.now();
    const identity = {
      id: newId(),
      title: titleFromFileName(file.name),
      createdAt: now,
      editedAt: now,
    };
    this.store.update((s) =>
      startNewBoard(
        s,
        {
          duration: envelope.duration,
          fileName: file.name,
          fileSize: file.size,
          objectUrl,
          peaks: envelope.peaks,
          sourceBlob: file,
          finePeaks: fine,
          songId,
        },
        identity,
      ),
    );
  }

  /** The open board goes (it was saved first): the start panel shows, the song is released. */
  closeBoard(): void {
    this.cancelLoad();
    this.playback.stopPreview();
    this.clearNukeTimer();
    this.store.update(closeBoard);
    if (this.objectUrl !== null) this.deps.revokeObjectURL(this.objectUrl);
    this.objectUrl = null;
  }

  // ---- switches ----------------------------------------------------------------------------

  readonly onThemeChange = (theme: Theme): void => {
    this.store.update((s) => loadingOps.onThemeChange(s, theme));
  };

  readonly onClickModeChange = (mode: ClickMode): void => {
    this.store.update((s) => loadingOps.onClickModeChange(s, mode));
  };

  // ---- cue notes ---------------------------------------------------------------------------

  readonly onWaveformPress = (pressed: number): void => {
    this.history.seal();
    if (!this.store.getState().loadedAudio) return;
    if (this.playback.space.held) {
      this.playback.jumpTo(pressed);
      return;
    }
    const before = this.store.getState();
    // With the grid shown the cue lands on its nearest point; Alt places it freely.
    const fraction = gridOps.placedFraction(before, pressed, this.altHeld);
    this.store.update((s) => markerOps.onWaveformPress(s, fraction, this.deps.env));
    const after = this.store.getState();
    if (after.markers.length > before.markers.length) {
      // A cue was planted: the player follows the playhead to it.
      this.playback.seekTo(after.currentTime);
    }
  };

  /** A dragged dot's place: on the grid's nearest point while it is shown, unless Alt is held. */
  private dragged(fraction: number): number {
    return gridOps.placedFraction(this.store.getState(), fraction, this.altHeld);
  }

  readonly onBeginMarkerTimelineScrub = (id: string, fraction: number): void => {
    this.history.seal();
    this.playback.onBeginMarkerTimelineScrub(id, this.dragged(fraction));
  };

  readonly onScrubMarkerTimeline = (id: string, fraction: number): void =>
    this.playback.onScrubMarkerTimeline(id, this.dragged(fraction));

  readonly onEndMarkerTimelineScrub = (id: string, fraction: number): void =>
    this.playback.onEndMarkerTimelineScrub(id, this.dragged(fraction));

  // ---- the beat grid -------------------------------------------------------------------------

  /** Alt is held: clicks, drags and M place freely instead of on the grid. */
  private altHeld = false;

  private readonly trackAlt = (event: KeyboardEvent): void => {
    this.altHeld = event.type === 'keydown' ? event.altKey || event.key === 'Alt' : event.altKey;
  };

  private readonly releaseAlt = (): void => {
    this.altHeld = false;
  };

  readonly onToggleGrid = (): void => {
    this.store.update(gridOps.toggleGrid);
    writeGridPreference(this.store.getState().isGridShown);
  };

  /** ×2, ÷2, a shift or "Bar 1 starts here": one undo step each, saved with the board. */
  readonly onFixGrid = (fix: gridOps.GridFix): void => {
    this.history.seal();
    this.store.update((s) => gridOps.correctGrid(s, fix));
  };

  readonly onOpenTempo = (): void => {
    this.store.update((s) => (s.loadedAudio === null ? s : { ...s, isTempoDialogOpen: true }));
  };

  readonly onCloseTempo = (): void => {
    this.store.update((s) => (s.isTempoDialogOpen ? { ...s, isTempoDialogOpen: false } : s));
  };

  /** A tempo and meter typed in: a steady grid, bar 1 at the playhead; one undo step. */
  readonly onSetTempo = (bpm: number, beatsPerBar: number): void => {
    this.onCloseTempo();
    this.onFixGrid({ kind: 'set', bpm, beatsPerBar, anchor: this.playback.playerTime() });
  };

  /** The taps of the tempo being tapped, in song seconds. */
  private taps: number[] = [];

  /** T while playing: after four taps on the beat, the grid follows their tempo and phase. */
  readonly onTapTempo = (): void => {
    const state = this.store.getState();
    const heard = state.isPlaying ? this.playback.cueTime() : null;
    if (heard === null) {
      this.store.update((s) => ({ ...s, statusText: 'Play the song and tap T on the beat.' }));
      return;
    }
    const last = this.taps.at(-1);
    if (last === undefined || heard - last > TAP_GAP_S || heard <= last) this.taps = [];
    this.taps = [...this.taps, heard].slice(-16);
    const tapped = tappedTempo(this.taps);
    if (tapped === null) {
      const more = Math.max(1, TAPS_NEEDED - this.taps.length);
      const beats = more === 1 ? 'one more beat' : `${more} more beats`;
      this.store.update((s) => ({ ...s, statusText: `Tap on ${beats} to set the tempo.` }));
      return;
    }
    const beatsPerBar = state.beatGrid?.beatsPerBar ?? 4;
    // The taps give the beat's phase; the bars count from the song's first beat of it.
    const period = 60 / tapped.bpm;
    const anchor = tapped.beat - Math.floor(tapped.beat / period) * period;
    this.onFixGrid({ kind: 'set', bpm: tapped.bpm, beatsPerBar, anchor });
  };

  readonly onBarOneAt = (time: number): void => this.onFixGrid({ kind: 'barOne', time });

  /** "Cue every N bars": one undo step. */
  readonly onFillBars = (every: number): void => {
    this.history.seal();
    this.store.update((s) => gridOps.fillBars(s, every, this.deps.env));
  };

  readonly onGridStepChange = (step: GridStep): void => {
    this.store.update((s) => gridOps.setGridStep(s, step));
    writeGridStepPreference(this.store.getState().gridStep);
  };

  readonly onSeek = (time: number): void => this.playback.seekTo(time);

  // ---- the view ------------------------------------------------------------------------------

  readonly onAreaWidth = (width: number): void => {
    this.areaWidth = width;
  };

  readonly onZoomView = (factor: number, anchor: number): void => {
    this.store.update((s) => viewOps.zoomAround(s, factor, anchor, this.areaWidth));
  };

  readonly onScrollView = (seconds: number): void => {
    this.store.update((s) => viewOps.scrollBy(s, seconds, this.areaWidth));
  };

  readonly onShowAround = (time: number): void => {
    this.store.update((s) => viewOps.showAround(s, time, this.areaWidth));
  };

  readonly onShowWholeSong = (): void => {
    this.store.update(viewOps.showWholeSong);
  };

  /** The zoom keys and buttons act around the playhead (while it is in view). */
  readonly onZoomStep = (zoomIn: boolean): void => {
    const time = this.playback.playerTime();
    const factor = zoomIn ? viewOps.ZOOM_STEP : 1 / viewOps.ZOOM_STEP;
    this.store.update((s) => viewOps.zoomStep(s, factor, time, this.areaWidth));
  };

  readonly onWorkspaceBackgroundPress = (): void => {
    this.history.seal();
    this.store.update(markerOps.onWorkspaceBackgroundPress);
  };

  readonly onSelectMarker = (id: string): void => {
    this.history.seal();
    this.store.update((s) => markerOps.onSelectMarker(s, id));
  };

  readonly onEditMarker = (id: string): void => {
    this.history.seal();
    this.store.update((s) => markerOps.onEditMarker(s, id));
  };

  readonly onChangeMarkerNote = (id: string, text: string): void => {
    this.store.update((s) => markerOps.onChangeMarkerNote(s, id, text));
  };

  readonly onConfirmMarker = (id: string): void => {
    this.history.seal();
    this.store.update((s) => markerOps.onConfirmMarker(s, id));
  };

  readonly onStopEditingMarker = (id: string): void => {
    this.history.seal();
    this.store.update((s) => markerOps.onStopEditingMarker(s, id));
  };

  /** Enter or a double-click in the Notes list: the note's editor opens in its row. */
  readonly onEditMarkerInList = (id: string): void => {
    this.history.seal();
    this.store.update((s) => notesListOps.editMarkerInList(s, id));
  };

  /** L or the top bar's "List": shows or hides the Notes list and remembers the choice. */
  readonly onToggleNotesList = (): void => {
    this.history.seal();
    this.store.update(notesListOps.toggleNotesList);
    writeNotesListPreference(this.store.getState().isNotesListOpen);
  };

  readonly onDeleteMarker = (id: string): void => {
    this.history.seal();
    this.store.update((s) => markerOps.deleteMarker(s, id));
  };

  readonly onToggleMarkerCollapse = (id: string, collapsed: boolean): void => {
    this.history.seal();
    this.store.update((s) => markerOps.onToggleMarkerCollapse(s, id, collapsed));
  };

  readonly onChangeMarkerTone = (id: string, tone: Tone): void => {
    this.history.seal();
    this.store.update((s) => markerOps.onChangeMarkerTone(s, id, tone));
  };

  readonly onDragMarker = (id: string, position: BubblePosition): void => {
    this.store.update((s) => markerOps.onDragMarker(s, id, position));
  };

  readonly onResizeMarker = (id: string, position: BubblePosition, size: BubbleSize): void => {
    this.store.update((s) => markerOps.onResizeMarker(s, id, position, size));
  };

  // ---- keys and undo ---------------------------------------------------------------------

  /** The board's keys (M, arrows, Enter, Delete, Escape, undo and redo); see boardCommand. */
  readonly onBoardKey = (event: KeyboardEvent): void => {
    if (event.defaultPrevented) return;
    const command = boardCommand(event);
    if (command === null || !boardIsFree(this.store.getState())) return;
    event.preventDefault();
    this.runBoardCommand(command);
  };

  private runBoardCommand(command: BoardCommand): void {
    if (command === 'undo') {
      this.history.undo();
      return;
    }
    if (command === 'redo') {
      this.history.redo();
      return;
    }
    if (command === 'zoomIn' || command === 'zoomOut') {
      this.onZoomStep(command === 'zoomIn');
      return;
    }
    if (command === 'wholeSong') {
      this.onShowWholeSong();
      return;
    }
    this.history.seal();
    const state = this.store.getState();
    switch (command) {
      case 'dropCue':
      case 'dropCueFree': {
        // The player's own position at the key press, not the last drawn frame's; none while
        // the player says it plays but its clock has not moved yet.
        const heard = this.playback.cueTime();
        if (heard === null) return;
        const time = gridOps.placedTime(state, heard, command === 'dropCueFree');
        // While the song plays, waiting lyric lines are placed one by one instead.
        const lyric = state.isPlaying && state.lyricLines.length > 0;
        this.store.update((s) =>
          lyric
            ? lyricOps.plantNextLyric(s, time, this.deps.env)
            : dropCueAt(s, time, this.deps.env),
        );
        return;
      }
      case 'previousCue':
      case 'nextCue': {
        const cue = neighbourCue(state, command === 'nextCue' ? 1 : -1);
        if (cue === null) return;
        this.store.update((s) => markerOps.onSelectMarker(s, cue.id));
        this.playback.seekTo(cue.time);
        return;
      }
      case 'editCue':
        if (state.selectedMarkerId !== null) this.onEditMarker(state.selectedMarkerId);
        return;
      case 'deleteCue':
        if (state.selectedMarkerId !== null) this.onDeleteMarker(state.selectedMarkerId);
        return;
      case 'escape':
        this.onWorkspaceBackgroundPress();
        return;
      case 'toggleList':
        this.onToggleNotesList();
        return;
      case 'toggleGrid':
        this.onToggleGrid();
        return;
      case 'cueStepBack':
      case 'cueStepOn': {
        const direction = command === 'cueStepOn' ? 1 : -1;
        this.store.update((s) => gridOps.moveByGridStep(s, direction));
        const moved = this.store.getState();
        if (moved.currentTime !== state.currentTime) this.playback.seekTo(moved.currentTime);
        return;
      }
      case 'tapTempo':
        this.onTapTempo();
        return;
      case 'gridEarlier':
      case 'gridLater':
        this.onFixGrid({ kind: 'shift', seconds: command === 'gridLater' ? 0.01 : -0.01 });
        return;
    }
  }

  /** The Edit menu's Undo and Redo: a focused text field edits its text instead. */
  private hostUndo(which: 'undo' | 'redo'): string {
    if (typeof document !== 'undefined' && isTextEntryTarget(document.activeElement)) {
      return 'text';
    }
    const done = which === 'undo' ? this.history.undo() : this.history.redo();
    return done ? 'done' : 'idle';
  }

  // ---- lyrics -----------------------------------------------------------------------------

  readonly onOpenLyrics = (): void => {
    this.store.update(lyricOps.openLyricsDialog);
  };

  readonly onCloseLyrics = (): void => {
    this.store.update(lyricOps.closeLyricsDialog);
  };

  readonly onQueueLyrics = (text: string): void => {
    this.history.seal();
    this.store.update((s) => lyricOps.queueLyrics(s, text));
  };

  readonly onClearLyrics = (): void => {
    this.store.update(lyricOps.clearLyrics);
  };

  // ---- nuke --------------------------------------------------------------------------------

  readonly requestNuke = (): void => {
    this.history.seal();
    this.store.update(nukeOps.requestNuke);
  };

  readonly cancelNuke = (): void => {
    this.store.update(nukeOps.cancelNuke);
  };

  readonly closeNukeDialog = (): void => {
    this.store.update(nukeOps.closeNukeDialog);
  };

  readonly confirmNuke = (): void => {
    this.history.seal();
    const proceed = nukeOps.canStartNuke(this.store.getState());
    this.store.update(nukeOps.confirmNuke);
    if (!proceed) return;
    // Only a running preview stops; ordinary playback goes on.
    this.playback.stopPreview();
    this.clearNukeTimer();
    this.nukeTimer = setTimeout(() => {
      this.store.update(nukeOps.clearNukedNotes);
      this.nukeTimer = setTimeout(() => {
        this.nukeTimer = null;
        this.store.update(nukeOps.finishNuke);
      }, nukeOps.NUKE_SETTLE_MS);
    }, nukeOps.NUKE_CLEAR_MS);
  };

  private clearNukeTimer(): void {
    if (this.nukeTimer !== null) clearTimeout(this.nukeTimer);
    this.nukeTimer = null;
  }
}
