import { memo } from '../lib/memo';
import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { formatClock } from '../lib/clock';
import { isBlank, trimText } from '../lib/text';
import { toneColorsFor } from '../style/tones';
import type { Tone } from '../model/types';
import type { MarkerCalloutProps } from './calloutProps';
import { compactLabel } from './layout';
import { TonePopover } from './TonePopover';
import { useCalloutGesture } from './useCalloutGesture';

/**
 * The narrowest card that shows its cue's bar and beat beside the time: narrower, the header has
 * room for the time and its buttons only (the card's size is worked out without it).
 */
const BAR_BEAT_MIN_WIDTH = 216;

export const EDITOR_PLACEHOLDER = 'Type the shot idea, prompt, or storyboard beat...';
export const EMPTY_DRAFT_HINT = 'Type the note, then press Enter to lock it in.';
export const EMPTY_NOTE_HINT = 'Tap the note text to edit. Drag the card to move it.';
export const EDITOR_META = 'Enter locks it in. Shift + Enter adds a line.';

/**
 * One note card beside the waveform: time, draft badge, tone picker, collapse and delete
 * buttons, and the note as text or, while it is edited, in a growing editor. Only transient
 * state lives here (the tone popover's flag and the gesture under way).
 */
function MarkerCalloutView(props: MarkerCalloutProps) {
  const { marker, layout, isSelected, isEditing, clickMode, theme, actions } = props;
  const [toneOpen, setToneOpen] = useState(false);
  const rootRef = useRef<HTMLDivElement>(null);
  const editorRef = useRef<HTMLTextAreaElement>(null);
  const gesture = useCalloutGesture(props);

  const colors = toneColorsFor(theme, marker.tone ?? 'neutral');
  const popoverShown = toneOpen && isSelected;
  const collapsedView = marker.isCollapsed === true && !isEditing;
  const hasText = !isBlank(marker.note);

  // Fit the editor to its text, focus it and put the caret at the end whenever editing begins
  // and after every change of the text.
  useLayoutEffect(() => {
    const editor = editorRef.current;
    if (!isEditing || editor === null) return;
    editor.style.height = '0px';
    editor.style.height = `${editor.scrollHeight}px`;
    editor.focus();
    const end = editor.value.length;
    editor.setSelectionRange(end, end);
  }, [isEditing, marker.note]);

  // While the popover shows, a press anywhere outside this card closes it. Presses on cards
  // and cue anchors are consumed before they reach the page and leave it open.
  useEffect(() => {
    if (!popoverShown) return undefined;
    const onPagePress = (event: PointerEvent) => {
      const root = rootRef.current;
      if (root === null || !(event.target instanceof Node) || !root.contains(event.target)) {
        setToneOpen(false);
      }
    };
    document.addEventListener('pointerdown', onPagePress);
    return () => document.removeEventListener('pointerdown', onPagePress);
  }, [popoverShown]);

  const pickTone = (tone: Tone) => {
    actions.onChangeMarkerTone(marker.id, tone);
    actions.onSelectMarker(marker.id);
    setToneOpen(false);
  };

  const toggleCollapse = () => {
    if (!hasText) return;
    actions.onSelectMarker(marker.id);
    setToneOpen(false);
    actions.onToggleMarkerCollapse(marker.id, !(marker.isCollapsed === true));
  };

  const onEditorKeyDown = (event: KeyboardEvent) => {
    // Keys that finish an input-method composition belong to the composition.
    if (event.isComposing) return;
    if (event.key === 'Escape') {
      // Escape closes the editor as a press beside the card does; the text stays.
      event.preventDefault();
      editorRef.current?.blur();
      return;
    }
    if (event.key !== 'Enter' || event.shiftKey) return;
    event.preventDefault();
    actions.onConfirmMarker(marker.id);
  };

  const onPreviewKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    actions.onEditMarker(marker.id);
  };

  let previewText: string;
  if (collapsedView) previewText = compactLabel(marker.note);
  else if (hasText) previewText = trimText(marker.note);
  else previewText = marker.isDraft ? EMPTY_DRAFT_HINT : EMPTY_NOTE_HINT;

  let classes = `marker-callout marker-callout--${layout.align}`;
  if (isSelected) classes += ' is-selected';
  if (collapsedView) classes += ' is-collapsed';
  if (!marker.isDraft && !isEditing) classes += ' is-draggable';

  // While editing, the card grows with its editor and help line instead of clipping them (the
  // layout's height is its least): downwards below the band, upwards above it, away from it.
  const growsUp = isEditing && layout.opensAbove && props.workspaceHeight > 0;
  const style = {
    left: `${layout.bubbleLeft}px`,
    ...(growsUp
      ? { bottom: `${props.workspaceHeight - (layout.bubbleTop + layout.bubbleHeight)}px` }
      : { top: `${layout.bubbleTop}px` }),
    width: `${layout.bubbleWidth}px`,
    ...(isEditing
      ? { minHeight: `${layout.bubbleHeight}px` }
      : { height: `${layout.bubbleHeight}px` }),
    '--marker-tone-border': colors.border,
    '--marker-tone-glow': colors.glow,
    '--marker-tone-swatch': colors.swatch,
  };
  const hover = props.onHover
    ? {
        onPointerEnter: (event: PointerEvent) => {
          if (event.pointerType === 'mouse') props.onHover?.(marker.id, true);
        },
        onPointerLeave: () => props.onHover?.(marker.id, false),
      }
    : {};
  if (props.raised) classes += ' is-raised';

  // A chip: the collapsed card's label on one line; it opens the full card on hover, selection
  // and editing (the work area then draws this card at its open box instead).
  if (layout.form === 'chip' && !isSelected && !isEditing) {
    return (
      <div
        ref={rootRef}
        class={`${classes} is-chip`}
        data-marker-id={marker.id}
        style={style}
        title={trimText(marker.note)}
        {...gesture}
        {...hover}
      >
        <div class="marker-callout__frame">
          <span class="marker-callout__chip-label">{compactLabel(marker.note)}</span>
        </div>
      </div>
    );
  }

  // A card of which only a sliver of the frame shows: the frame alone looks the same, and a press
  // on it selects and drags the card as on any other (the selected card is drawn whole).
  if (props.edgeOnly && !isSelected && !isEditing) {
    return (
      <div ref={rootRef} class={classes} style={style} {...gesture} {...hover}>
        <div class="marker-callout__frame" />
      </div>
    );
  }

  return (
    <div
      ref={rootRef}
      class={classes}
      style={style}
      data-marker-id={marker.id}
      {...gesture}
      {...hover}
    >
      <div class="marker-callout__frame">
        <div class="marker-callout__header">
          <button
            type="button"
            class="marker-callout__time"
            title={props.barBeat ? `Bar ${props.barBeat.replace('.', ', beat ')}` : undefined}
            data-marker-action=""
            onClick={() => actions.onSeek(marker.time)}
          >
            {formatClock(marker.time)}
            {props.barBeat && !marker.isDraft && layout.bubbleWidth >= BAR_BEAT_MIN_WIDTH && (
              <span class="marker-callout__bar-beat">{props.barBeat}</span>
            )}
          </button>
          <div class="marker-callout__chrome">
            {marker.isDraft && (
              <span class="marker-callout__badge">
                <span>{clickMode === 'normal' ? 'Enter to lock' : 'Draft'}</span>
              </span>
            )}
            <button
              type="button"
              class="marker-callout__tone-button"
              aria-label="Choose note color"
              aria-expanded={popoverShown ? 'true' : 'false'}
              data-marker-action=""
              onClick={() => {
                actions.onSelectMarker(marker.id);
                setToneOpen((open) => !open);
              }}
            >
              <span class="marker-callout__tone-dot" aria-hidden="true" />
            </button>
            <button
              type="button"
              class="marker-callout__collapse"
              aria-label={collapsedView ? 'Expand note' : 'Collapse note'}
              disabled={!hasText}
              data-marker-action=""
              onClick={toggleCollapse}
            >
              {collapsedView ? '+' : '-'}
            </button>
            <button
              type="button"
              class="marker-callout__remove"
              aria-label="Delete note"
              data-marker-action=""
              onClick={() => actions.onDeleteMarker(marker.id)}
            >
              x
            </button>
          </div>
        </div>
        {popoverShown && <TonePopover theme={theme} tone={marker.tone} onPick={pickTone} />}
        {isEditing ? (
          <textarea
            ref={editorRef}
            class="marker-callout__editor"
            rows={1}
            value={marker.note}
            placeholder={EDITOR_PLACEHOLDER}
            onInput={(event) => actions.onChangeMarkerNote(marker.id, event.currentTarget.value)}
            onFocus={() => actions.onSelectMarker(marker.id)}
            onBlur={() => actions.onStopEditingMarker(marker.id)}
            onKeyDown={onEditorKeyDown}
          />
        ) : (
          <div
            class={`marker-callout__preview${collapsedView ? ' is-collapsed' : ''}`}
            role="button"
            tabIndex={0}
            data-marker-edit=""
            onFocus={() => actions.onSelectMarker(marker.id)}
            onKeyDown={onPreviewKeyDown}
          >
            {previewText}
          </div>
        )}
        {isEditing && <div class="marker-callout__meta">{EDITOR_META}</div>}
        {!isEditing && !collapsedView && (
          <div class="marker-callout__resize-handle" data-marker-resize="" aria-hidden="true" />
        )}
      </div>
    </div>
  );
}

/** Cards re-render only when their own inputs change, never for the playhead alone. */
export const MarkerCallout = memo(MarkerCalloutView);
