import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { WaveformWorkspace } from '../workspace/WaveformWorkspace';
import { AutosaveController } from './autosave/autosaveController';
import {
  readClickModePreference,
  readGridPreference,
  readGridStepPreference,
  readNotesListPreference,
  readThemePreference,
} from './autosave/preferences';
import { ConfirmModal } from '../screens/ConfirmModal';
import { LyricsDialog } from '../screens/LyricsDialog';
import { TempoDialog } from '../screens/TempoDialog';
import { NUKE_CONFIRM_TEXTS, boardConflictTexts, deleteBoardTexts } from '../screens/confirmTexts';
import { LibraryController } from './library/libraryController';
import { exportGrid } from './exportGrid';
import type { GridExport } from '../formats/gridExports';
import { attachBoardFileChooser, type BoardFileChooser } from '../screens/boardFileChooser';
import { BOARD_FILE_EXTENSION } from '../boards/boardFile';
import { autosaveText, beatShown, canNukeNotes, markerCount } from './derived';
import { barBeatOf, usableGrid } from '../music/grid/snap';
import { EmptyState } from '../screens/EmptyState';
import { ErrorBanner } from '../screens/ErrorBanner';
import { EXPORT_FAILED, exportCurrentNotes } from './exportCurrentNotes';
import { browserEnv } from './env';
import { importNotesFile } from './importNotesFile';
import { useTimecodeChoice } from './timecodePreferences';
import {
  detectInstalled,
  installHintFor,
  promptInstall,
  readInstallPlatform,
  useInstallEvents,
  type InstallPlatform,
} from './install';
import { afterFrameDrawn } from '../lib/afterFrameDrawn';
import { failureMessage } from '../lib/failure';
import { differsBeyondTime, playheadTimeOf } from './playheadTime';
import { ShellController, type ShellDeps } from './shellController';
import { initialState, type AppState } from './state';
import { TopBar } from '../screens/TopBar';
import { NotesBoard } from '../screens/NotesBoard';
import { cardEditingId, listEditingId } from './operations/notesList';
import type { ExportFormat } from '../model/types';

export interface AppShellProps {
  /** Replaces parts of the outside world (decoder, draft deletion, URLs); tests use it. */
  deps?: Partial<ShellDeps>;
}

function startingState(): AppState {
  const installed = typeof window === 'undefined' ? false : detectInstalled(window);
  return {
    ...initialState(readThemePreference(), readClickModePreference(), installed),
    isNotesListOpen: readNotesListPreference(),
    isGridShown: readGridPreference(),
    gridStep: readGridStepPreference(),
  };
}

/**
 * The state of the store, redrawn after every update that changed more than the playhead's
 * time (the views that show the time follow it themselves; the `currentTime` seen here may be
 * older).
 */
function useStoreState(controller: ShellController): AppState {
  const [state, setState] = useState(() => controller.store.getState());
  const shown = useRef(state);
  useLayoutEffect(() => {
    const follow = (next: AppState) => {
      if (!differsBeyondTime(shown.current, next)) return;
      shown.current = next;
      setState(next);
    };
    follow(controller.store.getState());
    return controller.store.subscribe(follow);
  }, [controller]);
  return state;
}

/** The root view: owns all storyboard state and hands values and callbacks to the views. */
export function AppShell(props: AppShellProps) {
  const [controller] = useState(() => new ShellController(startingState(), props.deps));
  const [installPlatform] = useState<InstallPlatform | null>(() =>
    typeof location === 'undefined' ? null : readInstallPlatform(location.search),
  );
  const state = useStoreState(controller);
  const [playhead] = useState(() => playheadTimeOf(controller.store));

  const [autosave] = useState(
    () => new AutosaveController(controller.store, controller.installObjectUrl),
  );

  const [library] = useState(() => new LibraryController(controller, autosave));

  useEffect(() => {
    controller.start();
    autosave.start();
    library.start();
    return () => {
      library.dispose();
      autosave.dispose();
      controller.teardown();
    };
  }, [controller, autosave, library]);
  useInstallEvents(controller.update);
  const timecode = useTimecodeChoice();

  const [callbacks] = useState(() => ({
    onExport: (format: ExportFormat) => {
      const state = controller.store.getState();
      exportCurrentNotes(state, format, controller.update, timecode.current()).catch(
        (error: unknown) => {
          controller.update((s) => ({ ...s, errorText: failureMessage(error, EXPORT_FAILED) }));
        },
      );
    },
    onImportNotes: (file: File) => {
      void importNotesFile(file, {
        getState: controller.store.getState,
        update: controller.update,
        env: browserEnv,
        timecode: timecode.current(),
      });
    },
    promptInstall: () => {
      void promptInstall(controller.store.getState(), controller.update);
    },
    onExportGrid: (kind: GridExport) => {
      void exportGrid(controller.store.getState(), kind, controller.update, timecode.current());
    },
    onShowBoards: () => void library.showBoards(),
    onSaveBoard: () => void library.saveBoardFile(),
    onOpenBoard: () => boardChooser.current?.open(),
    onOpenStoredBoard: (boardId: string) => void library.openBoard(boardId),
    onRenameBoard: (boardId: string, title: string) => void library.renameBoard(boardId, title),
    onDuplicateBoard: (boardId: string) => void library.duplicateBoard(boardId),
  }));

  const boardChooser = useRef<BoardFileChooser | null>(null);
  useEffect(() => {
    const chooser = attachBoardFileChooser((file) => void library.openFile(file));
    boardChooser.current = chooser;
    return () => chooser.detach();
  }, [library]);

  // The glow layer behind the interface joins once the first screen has been drawn: as a fixed
  // layer of its own it made the desktop engine's first picture of a restored board (all of it
  // composited anew) come a third of a second later.
  const [glowing, setGlowing] = useState(false);
  useEffect(() => afterFrameDrawn(() => setGlowing(true)), []);

  const audio = state.loadedAudio;
  const shownGrid = state.isGridShown && usableGrid(state.beatGrid) ? state.beatGrid : null;
  const shellClass = `app-shell theme--${state.theme}${state.isNuking ? ' app-shell--nuking' : ''}`;

  return (
    <div class={shellClass}>
      {glowing && <div class="app-ambient" aria-hidden="true" />}
      <input
        ref={controller.attachFileInput}
        class="sr-only"
        type="file"
        accept={`audio/*,${BOARD_FILE_EXTENSION}`}
        aria-label="Choose an audio file"
        tabIndex={-1}
        onChange={controller.onFileChosen}
      />
      {audio === null ? (
        <EmptyState
          boards={{
            cards: state.library.cards,
            songBytes: state.library.songBytes,
            onOpen: callbacks.onOpenStoredBoard,
            onRename: callbacks.onRenameBoard,
            onDuplicate: callbacks.onDuplicateBoard,
            onDelete: library.requestDelete,
          }}
          clickMode={state.clickMode}
          theme={state.theme}
          isLoadingAudio={state.isLoadingAudio}
          installHint={installHintFor(
            installPlatform,
            state.installPrompt !== null,
            state.isInstalled,
          )}
          canPromptInstall={state.installPrompt !== null}
          openFileChooser={controller.openFileChooser}
          onThemeChange={controller.onThemeChange}
          onClickModeChange={controller.onClickModeChange}
          promptInstall={callbacks.promptInstall}
        />
      ) : (
        <>
          <TopBar
            audioDuration={audio.duration}
            audioFileName={audio.fileName}
            autosaveText={autosaveText(state)}
            canNukeNotes={canNukeNotes(state)}
            clickMode={state.clickMode}
            playhead={playhead}
            isLoadingAudio={state.isLoadingAudio}
            isPlaying={state.isPlaying}
            markerCount={markerCount(state)}
            statusText={state.statusText}
            theme={state.theme}
            onUploadClick={controller.openFileChooser}
            onTogglePlayback={controller.playback.togglePlayback}
            onThemeChange={controller.onThemeChange}
            onClickModeChange={controller.onClickModeChange}
            onExport={callbacks.onExport}
            onRequestNukeNotes={controller.requestNuke}
            timecode={timecode.settings}
            onTimecodeChange={timecode.change}
            onImportNotes={callbacks.onImportNotes}
            onShowBoards={callbacks.onShowBoards}
            onSaveBoard={callbacks.onSaveBoard}
            onOpenBoard={callbacks.onOpenBoard}
            onPasteLyrics={controller.onOpenLyrics}
            onExportGrid={callbacks.onExportGrid}
            onFixGrid={controller.onFixGrid}
            onFillBars={controller.onFillBars}
            onSetTempo={controller.onOpenTempo}
            beat={beatShown(state)}
            isGridShown={state.isGridShown}
            gridStep={state.gridStep}
            onToggleGrid={controller.onToggleGrid}
            onGridStepChange={controller.onGridStepChange}
            isNotesListOpen={state.isNotesListOpen}
            onToggleNotesList={controller.onToggleNotesList}
          />
          <NotesBoard
            panel={
              state.isNotesListOpen
                ? {
                    markers: state.markers,
                    selectedMarkerId: state.selectedMarkerId,
                    editingMarkerId: listEditingId(state),
                    theme: state.theme,
                    isPlaying: state.isPlaying,
                    playhead,
                    actions: controller,
                    onClose: controller.onToggleNotesList,
                    ...(shownGrid
                      ? { barBeatOf: (time: number) => barBeatOf(shownGrid, time) }
                      : {}),
                  }
                : null
            }
          >
            <WaveformWorkspace
              clickMode={state.clickMode}
              playhead={playhead}
              duration={audio.duration}
              peaks={audio.peaks}
              finePeaks={audio.finePeaks ?? null}
              markers={state.markers}
              view={state.view}
              selectedMarkerId={state.selectedMarkerId}
              editingMarkerId={cardEditingId(state)}
              theme={state.theme}
              lyricLines={state.lyricLines}
              beatGrid={shownGrid}
              actions={controller}
            />
          </NotesBoard>
          <audio ref={controller.attachPlayerElement} preload="metadata" />
        </>
      )}
      {state.library.pendingDelete !== null && (
        <ConfirmModal
          texts={deleteBoardTexts(state.library.pendingDelete)}
          onCancel={library.cancelDelete}
          onConfirm={() => void library.confirmDelete()}
          onEscape={library.cancelDelete}
        />
      )}
      {state.library.pendingConflict !== null && (
        <ConfirmModal
          texts={boardConflictTexts(state.library.pendingConflict)}
          onCancel={() => void library.resolveConflict('keepBoth')}
          onConfirm={() => void library.resolveConflict('replace')}
          onDismiss={() => void library.resolveConflict('cancel')}
          onEscape={() => void library.resolveConflict('cancel')}
        />
      )}
      {audio !== null && state.isLyricsDialogOpen && (
        <LyricsDialog onAdd={controller.onQueueLyrics} onCancel={controller.onCloseLyrics} />
      )}
      {audio !== null && state.isTempoDialogOpen && (
        <TempoDialog
          bpm={state.beatGrid?.tempo || 120}
          beatsPerBar={state.beatGrid?.beatsPerBar ?? 4}
          onSet={controller.onSetTempo}
          onCancel={controller.onCloseTempo}
        />
      )}
      {state.isNukeConfirmOpen && (
        <ConfirmModal
          texts={NUKE_CONFIRM_TEXTS}
          onCancel={controller.cancelNuke}
          onConfirm={controller.confirmNuke}
          onEscape={controller.closeNukeDialog}
        />
      )}
      {state.errorText ? <ErrorBanner text={state.errorText} /> : null}
    </div>
  );
}
