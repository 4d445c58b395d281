import type { ComponentChild } from 'preact';
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'preact/hooks';
import { isTextEntryTarget } from '../controller/spaceKey';
import type { RowTextMetrics } from '../lib/virtualRows';
import { toneColorsFor } from '../style/tones';
import { notesListCommand, targetRow } from './notesPanelKeys';
import type { NotesPanelProps } from './notesPanelProps';
import { NotesPanelRow, rowElementId } from './NotesPanelRow';
import { usePassedCue } from './usePassedCue';
import { useVirtualRows } from './useVirtualRows';

export const NOTES_HEADING = 'Notes';
export const EMPTY_LIST_TEXT = 'No notes yet. Tap the waveform or press M to plant one.';

// Row measures of notes-panel.css, for estimating rows not drawn yet (px).
const REM = 16;
const LIST_PADDING_X = 0.4 * REM;
const ROW_PADDING_X = 0.7 * REM;
const ROW_PADDING_Y = 0.5 * REM;
const ROW_BORDER = 1;
const SWATCH_COLUMN = 0.6 * REM;
const TIME_COLUMN = 4.4 * REM;
const COLUMN_GAP = 0.6 * REM;
const TEXT_SIZE = 0.9 * REM;
const TEXT_LINE = TEXT_SIZE * 1.4;
/** An average character of the text's font, as a share of its size. */
const CHAR_WIDTH = 0.55;

function rowMetrics(listWidth: number): RowTextMetrics {
  const text =
    listWidth -
    2 * LIST_PADDING_X -
    2 * ROW_PADDING_X -
    SWATCH_COLUMN -
    TIME_COLUMN -
    2 * COLUMN_GAP;
  const chrome = 2 * ROW_PADDING_Y + 2 * ROW_BORDER;
  return {
    charsPerLine: Math.max(8, text / (TEXT_SIZE * CHAR_WIDTH)),
    lineHeight: TEXT_LINE,
    chrome,
    minHeight: TEXT_LINE + chrome,
  };
}

/** Pixels of rows drawn beyond either edge of the list's view. */
const OVERSCAN = 360;

/**
 * The Notes list: every cue in time order, beside the work area or over its lower lanes. Only
 * the rows in view are elements. It keeps the selected cue in view, marks the cue the playhead
 * has passed last, and takes the arrows, Home, End, Enter and Delete while it has the focus;
 * every change it makes is the board's own operation.
 */
export function NotesPanel(props: NotesPanelProps) {
  const { markers, selectedMarkerId, editingMarkerId, actions, theme, barBeatOf } = props;
  const count = markers.length;
  const passed = usePassedCue(props.playhead, markers);

  const selectedIndex = useMemo(
    () => (selectedMarkerId === null ? -1 : markers.findIndex((m) => m.id === selectedMarkerId)),
    [markers, selectedMarkerId],
  );
  const editingIndex = useMemo(
    () => (editingMarkerId === null ? -1 : markers.findIndex((m) => m.id === editingMarkerId)),
    [markers, editingMarkerId],
  );
  const pinned = useMemo(() => (editingIndex >= 0 ? [editingIndex] : []), [editingIndex]);
  const keyOf = useCallback((i: number) => markers[i]!.id, [markers]);
  const textOf = useCallback((i: number) => markers[i]!.note, [markers]);
  const rows = useVirtualRows({
    count,
    keyOf,
    textOf,
    metricsFor: rowMetrics,
    pinned,
    overscan: OVERSCAN,
  });

  const { reveal, inView } = rows;
  const [focusList] = useState(() => () => rows.scrollRef.current?.focus({ preventScroll: true }));

  // The selected cue comes into view whenever it changes, the first time the cue the playhead
  // has passed when none is selected.
  const opened = useRef(false);
  useLayoutEffect(() => {
    const first = !opened.current;
    opened.current = true;
    if (selectedIndex >= 0) reveal(selectedIndex);
    else if (first && passed >= 0) reveal(passed);
    // Only a change of the selection's place in the list moves the view, not playback.
  }, [selectedIndex, reveal]);

  // While playing, the view follows the passed cue as long as the one before it was in view.
  const passedBefore = useRef(passed);
  useLayoutEffect(() => {
    const before = passedBefore.current;
    passedBefore.current = passed;
    if (!props.isPlaying || passed < 0 || passed === before) return;
    if (before < 0 || inView(before)) reveal(passed);
  }, [passed, props.isPlaying, reveal, inView]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.defaultPrevented || isTextEntryTarget(event.target)) return;
    const command = notesListCommand(event);
    if (command === null) return;
    // Taken here, so the board's own key handling leaves it alone.
    event.preventDefault();
    const selected = markers[selectedIndex];
    if (command === 'edit') {
      if (selected) actions.onEditMarkerInList(selected.id);
      return;
    }
    if (command === 'delete') {
      if (selected) actions.onDeleteMarker(selected.id);
      return;
    }
    const target = markers[targetRow(command, count, selectedIndex, passed) ?? -1];
    if (target === undefined) return;
    actions.onSelectMarker(target.id);
    actions.onSeek(target.time);
  };

  const children: ComponentChild[] = [];
  const gap = (key: string, from: number, to: number) => {
    const height = rows.offsets[to]! - rows.offsets[from]!;
    if (height > 0) {
      children.push(
        <div key={key} class="notes-panel__gap" style={{ height: `${height}px` }} aria-hidden />,
      );
    }
  };
  let next = 0;
  for (const index of rows.drawn) {
    if (index > next) gap(next === 0 ? 'gap-top' : `gap-${index}`, next, index);
    const marker = markers[index]!;
    children.push(
      <NotesPanelRow
        key={marker.id}
        marker={marker}
        index={index}
        setSize={count}
        swatch={toneColorsFor(theme, marker.tone ?? 'neutral').swatch}
        isSelected={index === selectedIndex}
        isCurrent={index === passed}
        isEditing={index === editingIndex}
        barBeat={barBeatOf?.(marker.time) ?? null}
        actions={actions}
        focusList={focusList}
      />,
    );
    next = index + 1;
  }
  if (next < count) gap('gap-bottom', next, count);

  const activeRow =
    selectedMarkerId !== null && rows.drawn.includes(selectedIndex)
      ? rowElementId(selectedMarkerId)
      : undefined;

  return (
    <aside class="notes-panel" aria-label={NOTES_HEADING}>
      <header class="notes-panel__header">
        <h2 class="notes-panel__title">{NOTES_HEADING}</h2>
        <span class="notes-panel__count">{count === 1 ? '1 cue' : `${count} cues`}</span>
        <button
          type="button"
          class="notes-panel__close"
          aria-label="Hide the notes list"
          title="Hide the list (L)"
          onClick={props.onClose}
        >
          x
        </button>
      </header>
      <div
        ref={rows.scrollRef}
        class="notes-panel__list"
        role="listbox"
        tabIndex={0}
        aria-label="Notes in time order"
        aria-activedescendant={activeRow}
        onScroll={rows.onScroll}
        onKeyDown={onKeyDown}
      >
        <div ref={rows.rowsRef} class="notes-panel__rows">
          {count === 0 ? <p class="notes-panel__empty">{EMPTY_LIST_TEXT}</p> : children}
        </div>
      </div>
    </aside>
  );
}
