import { useEffect, useRef, useState } from 'preact/hooks';
import { editedWhen } from '../boards/editedWhen';
import type { BoardCard } from '../boards/libraryRecords';
import { formatBytes } from '../controller/operations/boards';
import { afterFrameDrawn } from '../lib/afterFrameDrawn';
import { formatClock } from '../lib/clock';
import type { BoardListProps } from './viewProps';

/** The card's small waveform: its overview bars, mirrored about the middle, as one path. */
function CardWaveform({ overview }: { overview: readonly number[] }) {
  const count = Math.max(1, overview.length);
  const loudest = Math.max(0.05, ...overview.filter(Number.isFinite));
  let path = '';
  overview.forEach((peak, index) => {
    const height = Math.max(0.06, Math.min(1, peak / loudest)) * 14;
    const x = index * 2 + 0.5;
    path += `M${x} ${16 - height}V${16 + height}`;
  });
  return (
    <svg
      class="board-list__waveform"
      viewBox={`0 0 ${count * 2} 32`}
      preserveAspectRatio="none"
      aria-hidden="true"
    >
      <path d={path} />
    </svg>
  );
}

function notesLabel(count: number): string {
  return count === 1 ? '1 note' : `${count} notes`;
}

interface RowProps {
  card: BoardCard;
  now: number;
  props: BoardListProps;
}

function BoardRow({ card, now, props }: RowProps) {
  const [renaming, setRenaming] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (!renaming) return;
    // select() alone does not move the focus in every engine: without it, typing and leaving
    // the field (which saves) would not reach the field.
    inputRef.current?.focus();
    inputRef.current?.select();
  }, [renaming]);

  const finish = (save: boolean) => {
    const typed = inputRef.current?.value ?? '';
    setRenaming(false);
    if (save && typed !== card.title) props.onRename(card.id, typed);
  };

  return (
    <li class="board-list__row">
      <CardWaveform overview={card.overview} />
      {renaming ? (
        <input
          ref={inputRef}
          class="board-list__rename"
          type="text"
          defaultValue={card.title}
          aria-label={`New title for ${card.title}`}
          onKeyDown={(event) => {
            if (event.key === 'Enter') {
              event.preventDefault();
              finish(true);
            } else if (event.key === 'Escape') {
              event.preventDefault();
              event.stopPropagation();
              finish(false);
            }
          }}
          onBlur={() => finish(true)}
        />
      ) : (
        <button
          type="button"
          class="board-list__open"
          data-board-id={card.id}
          onClick={() => props.onOpen(card.id)}
        >
          <strong class="board-list__title">{card.title}</strong>
          <span class="board-list__meta">
            {`${formatClock(card.duration)} · ${notesLabel(card.noteCount)} · Edited ${editedWhen(card.editedAt, now)}`}
          </span>
        </button>
      )}
      <div class="board-list__actions">
        <button
          type="button"
          class="board-list__action"
          aria-label={`Rename ${card.title}`}
          onClick={() => setRenaming(true)}
        >
          Rename
        </button>
        <button
          type="button"
          class="board-list__action"
          aria-label={`Duplicate ${card.title}`}
          onClick={() => props.onDuplicate(card.id)}
        >
          Duplicate
        </button>
        <button
          type="button"
          class="board-list__action board-list__action--danger"
          aria-label={`Delete ${card.title}`}
          onClick={() => props.onDelete(card)}
        >
          Delete
        </button>
      </div>
    </li>
  );
}

/**
 * How many rows to draw: the first screen's at once, every row once a frame has been drawn, so
 * a library of hundreds of boards shows its list as soon as one of a dozen does.
 */
function useShownRows(total: number): number {
  const [all, setAll] = useState(total <= FIRST_ROWS);
  useEffect(() => {
    if (all || total <= FIRST_ROWS) return undefined;
    return afterFrameDrawn(() => setAll(true));
  }, [all, total]);
  return all ? total : Math.min(total, FIRST_ROWS);
}

/** Arrow keys move between the boards' open buttons, as in a list box. */
function moveFocus(event: KeyboardEvent): void {
  if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp') return;
  const list = event.currentTarget as HTMLElement;
  const rows = Array.from(list.querySelectorAll<HTMLButtonElement>('.board-list__open'));
  const at = rows.findIndex((row) => row === document.activeElement);
  if (at < 0 && rows.length === 0) return;
  event.preventDefault();
  const next =
    at < 0 ? 0 : Math.max(0, Math.min(rows.length - 1, at + (event.key === 'ArrowDown' ? 1 : -1)));
  rows[next]?.focus();
}

/** Rows drawn in the first frame: more than a window holds; the rest follow a frame later. */
const FIRST_ROWS = 16;

/** The start panel's boards, most recently edited first, with the disk they take. */
export function BoardList(props: BoardListProps) {
  const cards = props.cards;
  const shown = useShownRows(cards?.length ?? 0);
  if (cards === null || cards.length === 0) return null;
  const now = Date.now();
  const count = cards.length === 1 ? '1 board' : `${cards.length} boards`;
  return (
    <section class="board-list" aria-labelledby="board-list-title">
      <div class="board-list__head">
        <h2 id="board-list-title">Boards</h2>
        <span class="board-list__usage">
          {props.songBytes === null ? count : `${count} · ${formatBytes(props.songBytes)} on disk`}
        </span>
      </div>
      <ul class="board-list__rows" role="list" onKeyDown={moveFocus}>
        {cards.slice(0, shown).map((card) => (
          <BoardRow key={card.id} card={card} now={now} props={props} />
        ))}
      </ul>
    </section>
  );
}
