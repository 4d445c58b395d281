import { useLayoutEffect, useRef } from 'preact/hooks';
import { formatClock } from '../lib/clock';
import { memo } from '../lib/memo';
import { isBlank, trimText } from '../lib/text';
import { EDITOR_META, EDITOR_PLACEHOLDER } from '../workspace/MarkerCallout';
import { noteEditorCommand } from './notesPanelKeys';
import type { NotesPanelActions, NotesPanelRowProps } from './notesPanelProps';

export const EMPTY_ROW_TEXT = 'No text yet';

/** The id of a cue's row element (the list names the selected one as its active row). */
export function rowElementId(cueId: string): string {
  return `notes-row-${cueId}`;
}

/** Fits the editor's height to its text. */
function fit(editor: HTMLTextAreaElement): void {
  editor.style.height = '0px';
  editor.style.height = `${editor.scrollHeight}px`;
}

interface RowEditorProps {
  id: string;
  note: string;
  actions: NotesPanelActions;
  focusList: () => void;
}

/**
 * A note's text in place, with the card editor's rules: every change is sent, Enter confirms,
 * Shift+Enter types a new line, Escape closes, and losing focus stops editing.
 */
function RowEditor({ id, note, actions, focusList }: RowEditorProps) {
  const ref = useRef<HTMLTextAreaElement>(null);
  const stopped = useRef(false);

  // Focused with the caret after the text when it opens.
  useLayoutEffect(() => {
    const editor = ref.current;
    if (editor === null) return undefined;
    fit(editor);
    editor.focus({ preventScroll: true });
    editor.setSelectionRange(editor.value.length, editor.value.length);
    return () => {
      // An editor removed while it has the focus (the list hidden) stops editing as a blur
      // would; the engine gives no blur for a removed element.
      if (!stopped.current && document.activeElement === editor) actions.onStopEditingMarker(id);
    };
  }, [id, actions]);

  useLayoutEffect(() => {
    if (ref.current !== null) fit(ref.current);
  }, [note]);

  const onKeyDown = (event: KeyboardEvent) => {
    const command = noteEditorCommand(event);
    if (command === null) return;
    event.preventDefault();
    if (command === 'confirm') actions.onConfirmMarker(id);
    // Focus goes back to the list, so the arrows walk on; the blur stops editing.
    focusList();
  };

  return (
    <textarea
      ref={ref}
      class="notes-panel__editor"
      rows={1}
      value={note}
      placeholder={EDITOR_PLACEHOLDER}
      aria-label="Note text"
      onInput={(event) => actions.onChangeMarkerNote(id, event.currentTarget.value)}
      onFocus={() => actions.onSelectMarker(id)}
      onBlur={() => {
        stopped.current = true;
        actions.onStopEditingMarker(id);
      }}
      onKeyDown={onKeyDown}
    />
  );
}

const inEditor = (event: Event) =>
  event.target instanceof Element && event.target.closest('.notes-panel__editor') !== null;

/**
 * One cue in the list: the tone's swatch, the time (and the bar and beat once there is a beat
 * grid), and the whole note wrapped, or its editor. A click selects the cue and moves the
 * playhead there; a double-click edits the note.
 */
function NotesPanelRowView(props: NotesPanelRowProps) {
  const { marker, actions, isEditing } = props;
  let classes = 'notes-panel__row';
  if (props.isSelected) classes += ' is-selected';
  if (props.isCurrent) classes += ' is-current';
  if (isEditing) classes += ' is-editing';
  const empty = isBlank(marker.note);

  const onClick = (event: MouseEvent) => {
    if (inEditor(event)) return;
    actions.onSelectMarker(marker.id);
    actions.onSeek(marker.time);
    props.focusList();
  };
  const onDblClick = (event: MouseEvent) => {
    if (inEditor(event) || isEditing) return;
    actions.onEditMarkerInList(marker.id);
  };

  return (
    <div
      id={rowElementId(marker.id)}
      class={classes}
      role="option"
      aria-selected={props.isSelected ? 'true' : 'false'}
      aria-posinset={props.index + 1}
      aria-setsize={props.setSize}
      aria-current={props.isCurrent ? 'time' : undefined}
      data-row={props.index}
      style={{ '--notes-row-swatch': props.swatch }}
      onClick={onClick}
      onDblClick={onDblClick}
    >
      <span class="notes-panel__swatch" aria-hidden="true" />
      <span class="notes-panel__when">
        <span class="notes-panel__time">{formatClock(marker.time)}</span>
        {props.barBeat !== null && <span class="notes-panel__bar-beat">{props.barBeat}</span>}
      </span>
      <div class="notes-panel__body">
        {isEditing ? (
          <>
            <RowEditor
              id={marker.id}
              note={marker.note}
              actions={actions}
              focusList={props.focusList}
            />
            <p class="notes-panel__meta">{EDITOR_META}</p>
          </>
        ) : (
          <p class={`notes-panel__text${empty ? ' is-empty' : ''}`}>
            {marker.isDraft && <span class="notes-panel__badge">Draft</span>}
            {empty ? EMPTY_ROW_TEXT : trimText(marker.note)}
          </p>
        )}
      </div>
    </div>
  );
}

export const NotesPanelRow = memo(NotesPanelRowView);
