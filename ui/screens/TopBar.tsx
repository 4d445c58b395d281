import { formatClock } from '../lib/clock';
import { usePlayheadTime, type PlayheadTime } from '../lib/playheadTime';
import { RunningClock } from '../lib/RunningClock';
import { MoreMenu } from './MoreMenu';
import { ClickModeSwitcher, ThemeSwitcher } from './Switchers';
import type { ExportFormat } from '../model/types';
import type { BeatShown, TopBarProps } from './viewProps';
import { GRID_STEPS, GRID_STEP_LABELS, type GridStep } from '../music/grid/snap';

const EXPORT_BUTTONS: readonly { format: ExportFormat; label: string }[] = [
  { format: 'text', label: 'Text' },
  { format: 'excel', label: 'Excel' },
  { format: 'capcut', label: 'CapCut' },
];

/** "time / length": the time turns reels, drawn again on each change of the time alone. */
function TransportClock({ playhead, duration }: { playhead: PlayheadTime; duration: number }) {
  const time = formatClock(usePlayheadTime(playhead));
  const length = formatClock(duration);
  return (
    <span class="transport__clock" role="timer" aria-label={`${time} / ${length}`}>
      <RunningClock text={time} />
      <span aria-hidden="true">{` / ${length}`}</span>
    </span>
  );
}

/** The song's beat as the status rail shows it, or nothing before the search begins. */
function BeatChip({ beat }: { beat: BeatShown }) {
  if (beat.kind === 'none') return null;
  const text =
    beat.kind === 'finding'
      ? `Finding the beat… ${Math.round(beat.share * 100)}%`
      : beat.kind === 'unsteady'
        ? 'No steady beat found'
        : beat.text;
  return (
    <span class={`status-chip-beat is-${beat.kind}`} title={text}>
      {text}
    </span>
  );
}

/** The toolbar above the workspace: transport, settings, exports, Nuke, and the status rail. */
export function TopBar(props: TopBarProps) {
  return (
    <header class="top-bar">
      <div class="top-bar__main">
        <div class="top-bar__cluster top-bar__cluster--transport">
          <button
            type="button"
            class="secondary-button secondary-button--toolbar"
            title="Save this board and show all boards (Ctrl+O)"
            onClick={props.onShowBoards}
          >
            Boards
          </button>
          <button
            type="button"
            class="primary-button primary-button--toolbar"
            onClick={props.onUploadClick}
          >
            {props.isLoadingAudio ? 'Reading...' : 'Replace'}
          </button>
          <div class="transport">
            <button type="button" class="transport__play" onClick={props.onTogglePlayback}>
              {props.isPlaying ? 'Pause' : 'Play'}
            </button>
            <div class="transport__meta">
              <strong title={props.audioFileName}>{props.audioFileName}</strong>
              <div class="transport__subline">
                <TransportClock playhead={props.playhead} duration={props.audioDuration} />
              </div>
            </div>
          </div>
        </div>
        <div class="top-bar__cluster top-bar__cluster--controls">
          <button
            type="button"
            class={`top-bar__grid-toggle${props.isGridShown ? ' is-selected' : ''}`}
            aria-pressed={props.isGridShown ? 'true' : 'false'}
            title="Show or hide the beat grid, which cues snap to (G; hold Alt to place freely)"
            disabled={props.beat.kind !== 'found'}
            onClick={props.onToggleGrid}
          >
            Grid
          </button>
          <button
            type="button"
            class={`top-bar__list-toggle${props.isNotesListOpen ? ' is-selected' : ''}`}
            aria-pressed={props.isNotesListOpen ? 'true' : 'false'}
            title="Show or hide the list of notes (L)"
            onClick={props.onToggleNotesList}
          >
            List
          </button>
          <ThemeSwitcher theme={props.theme} onThemeChange={props.onThemeChange} />
          <ClickModeSwitcher
            clickMode={props.clickMode}
            onClickModeChange={props.onClickModeChange}
          />
          <div class="export-cluster">
            {EXPORT_BUTTONS.map((button) => (
              <button
                key={button.format}
                type="button"
                onClick={() => props.onExport(button.format)}
              >
                {button.label}
              </button>
            ))}
            <MoreMenu
              timecode={props.timecode}
              onExport={props.onExport}
              onTimecodeChange={props.onTimecodeChange}
              onImportNotes={props.onImportNotes}
              onSaveBoard={props.onSaveBoard}
              onOpenBoard={props.onOpenBoard}
              onPasteLyrics={props.onPasteLyrics}
              hasGrid={props.beat.kind === 'found'}
              onExportGrid={props.onExportGrid}
              onFixGrid={props.onFixGrid}
              onFillBars={props.onFillBars}
              onSetTempo={props.onSetTempo}
            />
          </div>
          <button
            type="button"
            class="danger-button danger-button--toolbar"
            disabled={!props.canNukeNotes}
            onClick={props.onRequestNukeNotes}
          >
            Nuke
          </button>
        </div>
      </div>
      <div class="top-bar__status-rail" role="status" aria-live="polite">
        <span class="status-chip-inline">{`${props.markerCount} cues`}</span>
        <BeatChip beat={props.beat} />
        {props.beat.kind === 'found' && props.isGridShown && (
          <label class="status-rail__snap">
            <span>Snap to</span>
            <select
              value={props.gridStep}
              onChange={(event) =>
                props.onGridStepChange((event.currentTarget as HTMLSelectElement).value as GridStep)
              }
            >
              {GRID_STEPS.map((step) => (
                <option key={step} value={step}>
                  {GRID_STEP_LABELS[step]}
                </option>
              ))}
            </select>
          </label>
        )}
        <span class="status-rail__text" title={props.statusText}>
          {props.statusText}
        </span>
        <span class="status-rail__divider" aria-hidden="true" />
        <span class="status-rail__text status-rail__text--muted" title={props.autosaveText}>
          {props.autosaveText}
        </span>
      </div>
    </header>
  );
}
