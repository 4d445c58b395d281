import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ConfirmModal } from './ConfirmModal';
import { NUKE_CONFIRM_TEXTS, boardConflictTexts, deleteBoardTexts } from './confirmTexts';
import { EmptyState } from './EmptyState';
import { ErrorBanner } from './ErrorBanner';
import { TopBar } from './TopBar';
import { settablePlayheadTime } from '../testing/playheadTime';
import type { EmptyStateProps, TopBarProps } from './viewProps';

const host = document.createElement('div');
document.body.append(host);
afterEach(() => act(() => render(null, host)));

function show(node: preact.ComponentChild) {
  act(() => render(node, host));
  return host;
}

function buttonByText(root: ParentNode, text: string): HTMLButtonElement {
  const found = [...root.querySelectorAll('button')].find((b) => b.textContent === text);
  if (!found) throw new Error(`no button "${text}"`);
  return found;
}

function click(element: Element) {
  act(() => (element as HTMLElement).click());
}

function emptyStateProps(overrides: Partial<EmptyStateProps> = {}): EmptyStateProps {
  return {
    boards: {
      cards: null,
      songBytes: null,
      onOpen: vi.fn(),
      onRename: vi.fn(),
      onDuplicate: vi.fn(),
      onDelete: vi.fn(),
    },
    clickMode: 'quick',
    theme: 'future',
    isLoadingAudio: false,
    installHint: null,
    canPromptInstall: false,
    openFileChooser: vi.fn(),
    onThemeChange: vi.fn(),
    onClickModeChange: vi.fn(),
    promptInstall: vi.fn(),
    ...overrides,
  };
}

function topBarProps(overrides: Partial<TopBarProps> = {}): TopBarProps {
  return {
    audioDuration: 185.25,
    audioFileName: 'A very long song name that the style cuts short.mp3',
    autosaveText: 'Auto-save arms after a little more work.',
    canNukeNotes: true,
    clickMode: 'normal',
    playhead: settablePlayheadTime(9.7),
    isLoadingAudio: false,
    isPlaying: false,
    markerCount: 3,
    statusText: 'Cue planted.',
    theme: 'contrast',
    onUploadClick: vi.fn(),
    onTogglePlayback: vi.fn(),
    onThemeChange: vi.fn(),
    onClickModeChange: vi.fn(),
    onExport: vi.fn(),
    onRequestNukeNotes: vi.fn(),
    timecode: { rate: '24', start: '01:00:00:00' },
    onTimecodeChange: vi.fn(),
    onImportNotes: vi.fn(),
    onShowBoards: vi.fn(),
    onSaveBoard: vi.fn(),
    onOpenBoard: vi.fn(),
    onPasteLyrics: vi.fn(),
    onExportGrid: vi.fn(),
    onFixGrid: vi.fn(),
    onFillBars: vi.fn(),
    onSetTempo: vi.fn(),
    beat: { kind: 'none' },
    isGridShown: true,
    gridStep: 'beat',
    onToggleGrid: vi.fn(),
    onGridStepChange: vi.fn(),
    isNotesListOpen: false,
    onToggleNotesList: vi.fn(),
    ...overrides,
  };
}

describe('switchers', () => {
  it('are labelled tab lists whose current tab is selected; any tab reports its value', () => {
    const props = emptyStateProps();
    const root = show(<EmptyState {...props} />);
    const lists = [...root.querySelectorAll('[role="tablist"]')];
    expect(lists.map((l) => [l.className, l.getAttribute('aria-label')])).toEqual([
      ['mode-switcher theme-switcher--hero', 'Click mode'],
      ['theme-switcher theme-switcher--hero', 'Theme'],
    ]);
    const tabs = lists.map((l) =>
      [...l.querySelectorAll('button[role="tab"]')].map((b) => [
        b.textContent,
        b.getAttribute('aria-selected'),
        b.classList.contains('is-selected'),
      ]),
    );
    expect(tabs).toEqual([
      [
        ['QuickNote', 'true', true],
        ['Play mode', 'false', false],
      ],
      [
        ['Contrast', 'false', false],
        ['Future', 'true', true],
        ['Dark', 'false', false],
      ],
    ]);
    click(buttonByText(root, 'Play mode'));
    click(buttonByText(root, 'QuickNote'));
    click(buttonByText(root, 'Dark'));
    click(buttonByText(root, 'Future'));
    expect(props.onClickModeChange).toHaveBeenNthCalledWith(1, 'normal');
    expect(props.onClickModeChange).toHaveBeenNthCalledWith(2, 'quick');
    expect(props.onThemeChange).toHaveBeenNthCalledWith(1, 'dark');
    expect(props.onThemeChange).toHaveBeenNthCalledWith(2, 'future');
  });
});

describe('EmptyState', () => {
  it('shows the start panel in order, with the five chips and no install hint', () => {
    const props = emptyStateProps();
    const root = show(<EmptyState {...props} />);
    const panel = root.querySelector('section.empty-state > .empty-state__panel')!;
    const parts = [...panel.children].map((el) => `${el.tagName} ${el.className}`.trim());
    expect(parts).toEqual([
      'P eyebrow',
      'H1',
      'P empty-state__copy',
      'BUTTON primary-button primary-button--hero',
      'P empty-state__hint',
      'DIV mode-switcher theme-switcher--hero',
      'DIV theme-switcher theme-switcher--hero',
      'UL empty-state__specs',
    ]);
    expect(panel.querySelector('.eyebrow')!.textContent).toBe('Shotmark');
    expect(panel.querySelector('h1')!.textContent).toBe(
      'Storyboard a music video straight on the waveform.',
    );
    expect(panel.querySelector('.empty-state__copy')!.textContent).toBe(
      'Drop in a track, tap where a visual idea hits, and keep fast storyboard notes glued to exact timestamps.',
    );
    const specs = panel.querySelector('.empty-state__specs')!;
    expect(specs.getAttribute('role')).toBe('list');
    expect([...specs.querySelectorAll('li')].map((li) => li.textContent)).toEqual([
      'Landscape-first iPhone layout',
      'QuickNote or Play mode note capture',
      'Drag confirmed notes anywhere around the waveform',
      'Tiny color borders keep scene ideas grouped',
      'Export as text, Excel, or CapCut-ready subtitles',
    ]);
    expect(panel.querySelector('.empty-state__hint')!.textContent).toBe(
      'Or open a board file (.shotmark) the same way.',
    );
    click(buttonByText(panel, 'Upload audio'));
    expect(props.openFileChooser).toHaveBeenCalledTimes(1);
    // With no boards stored there is no list beside it.
    expect(root.querySelector('section.empty-state')!.className).toBe('empty-state');
    expect(root.querySelectorAll('.empty-state__panel')).toHaveLength(1);
  });

  it('shows the stored boards in a panel of their own beside the hero', () => {
    const card = {
      id: 'b1',
      title: 'Night drive',
      songId: 's1',
      fileName: 'night-drive.wav',
      songSize: 64,
      duration: 30,
      noteCount: 2,
      editedAt: Date.now(),
      overview: [0.5],
    };
    const props = emptyStateProps();
    const root = show(<EmptyState {...props} boards={{ ...props.boards, cards: [card] }} />);
    const section = root.querySelector('section.empty-state')!;
    expect(section.className).toBe('empty-state empty-state--library');
    expect([...section.children].map((el) => el.className)).toEqual([
      'empty-state__panel',
      'empty-state__panel empty-state__panel--boards',
    ]);
    expect(
      section.querySelector('.empty-state__panel--boards .board-list__title')!.textContent,
    ).toBe('Night drive');
  });

  it('reads "Reading audio..." while loading and stays enabled', () => {
    const props = emptyStateProps({ isLoadingAudio: true });
    const root = show(<EmptyState {...props} />);
    const button = buttonByText(root, 'Reading audio...');
    expect(button.disabled).toBe(false);
    click(button);
    expect(props.openFileChooser).toHaveBeenCalledTimes(1);
  });

  it('shows the install guide after the upload button, with "Install app" only with a prompt', () => {
    const hint = { title: 'Install Shotmark on Android', detail: 'Tap Install app.' };
    const props = emptyStateProps({ installHint: hint, canPromptInstall: true });
    const root = show(<EmptyState {...props} />);
    const guide = root.querySelector(
      '.primary-button--hero + .empty-state__hint + .install-guide',
    )!;
    expect(guide.getAttribute('role')).toBe('note');
    expect(guide.querySelector('.install-guide__copy strong')!.textContent).toBe(hint.title);
    expect(guide.querySelector('.install-guide__copy')!.textContent).toBe(hint.title + hint.detail);
    const install = buttonByText(guide, 'Install app');
    expect(install.className).toBe('secondary-button');
    click(install);
    expect(props.promptInstall).toHaveBeenCalledTimes(1);

    show(<EmptyState {...props} canPromptInstall={false} />);
    expect(host.querySelector('.install-guide')).not.toBeNull();
    expect(host.querySelector('.install-guide button')).toBeNull();
  });
});

describe('TopBar', () => {
  it('lays out transport, controls and status rail', () => {
    const props = topBarProps();
    const root = show(<TopBar {...props} />);
    const bar = root.querySelector('header.top-bar')!;
    expect([...bar.children].map((el) => el.className)).toEqual([
      'top-bar__main',
      'top-bar__status-rail',
    ]);
    const transport = bar.querySelector('.top-bar__cluster.top-bar__cluster--transport')!;
    // "Boards" comes first; "Replace" keeps its place beside it.
    expect([...transport.querySelectorAll(':scope > button')].map((b) => b.textContent)).toEqual([
      'Boards',
      'Replace',
    ]);
    expect(buttonByText(transport, 'Boards').className).toBe(
      'secondary-button secondary-button--toolbar',
    );
    expect(buttonByText(transport, 'Replace').className).toBe(
      'primary-button primary-button--toolbar',
    );
    expect(transport.querySelector('.transport .transport__play')!.textContent).toBe('Play');
    const name = transport.querySelector('.transport__meta strong')!;
    expect(name.textContent).toBe(props.audioFileName);
    expect(name.getAttribute('title')).toBe(props.audioFileName);
    const clock = transport.querySelector('.transport__subline .transport__clock')!;
    expect([clock.getAttribute('role'), clock.getAttribute('aria-label')]).toEqual([
      'timer',
      '0:09.70 / 3:05.25',
    ]);
    // The running time turns reels; the song's length is plain text.
    expect(clock.querySelectorAll('.running-clock__digit')).toHaveLength(5);
    expect(clock.lastElementChild!.textContent).toBe(' / 3:05.25');

    const controls = bar.querySelector('.top-bar__cluster.top-bar__cluster--controls')!;
    expect([...controls.children].map((el) => el.className)).toEqual([
      'top-bar__grid-toggle is-selected',
      'top-bar__list-toggle',
      'theme-switcher',
      'mode-switcher',
      'export-cluster',
      'danger-button danger-button--toolbar',
    ]);
    expect(controls.querySelector('.theme-switcher .is-selected')!.textContent).toBe('Contrast');
    expect(controls.querySelector('.mode-switcher .is-selected')!.textContent).toBe('Play mode');
  });

  it('wires its buttons', () => {
    const props = topBarProps({ isPlaying: true });
    const root = show(<TopBar {...props} />);
    click(buttonByText(root, 'Replace'));
    click(buttonByText(root, 'Pause'));
    click(buttonByText(root, 'Text'));
    click(buttonByText(root, 'Excel'));
    click(buttonByText(root, 'CapCut'));
    click(buttonByText(root, 'Nuke'));
    click(buttonByText(root, 'List'));
    click(buttonByText(root, 'Boards'));
    expect(props.onShowBoards).toHaveBeenCalledTimes(1);
    expect(props.onUploadClick).toHaveBeenCalledTimes(1);
    expect(props.onToggleNotesList).toHaveBeenCalledTimes(1);
    expect(props.onTogglePlayback).toHaveBeenCalledTimes(1);
    expect(vi.mocked(props.onExport).mock.calls).toEqual([['text'], ['excel'], ['capcut']]);
    expect(props.onRequestNukeNotes).toHaveBeenCalledTimes(1);
  });

  it('reads "Reading..." while loading, still enabled, and disables Nuke without cues', () => {
    const props = topBarProps({ isLoadingAudio: true, canNukeNotes: false, markerCount: 0 });
    const root = show(<TopBar {...props} />);
    expect(buttonByText(root, 'Reading...').disabled).toBe(false);
    const nuke = buttonByText(root, 'Nuke');
    expect(nuke.disabled).toBe(true);
    click(nuke);
    expect(props.onRequestNukeNotes).not.toHaveBeenCalled();
    for (const label of ['Text', 'Excel', 'CapCut']) {
      expect(buttonByText(root, label).disabled).toBe(false);
    }
  });

  it.each([0, 1, 2, 120])('status rail counts %i as "{n} cues"', (count) => {
    const props = topBarProps({ markerCount: count });
    const rail = show(<TopBar {...props} />).querySelector('.top-bar__status-rail')!;
    expect(rail.getAttribute('role')).toBe('status');
    expect(rail.getAttribute('aria-live')).toBe('polite');
    expect(
      [...rail.children].map((el) => [
        el.className,
        el.textContent,
        el.getAttribute('title'),
        el.getAttribute('aria-hidden'),
      ]),
    ).toEqual([
      ['status-chip-inline', `${count} cues`, null, null],
      ['status-rail__text', props.statusText, props.statusText, null],
      ['status-rail__divider', '', null, 'true'],
      ['status-rail__text status-rail__text--muted', props.autosaveText, props.autosaveText, null],
    ]);
  });
});

describe('ConfirmModal', () => {
  function modalProps() {
    return { texts: NUKE_CONFIRM_TEXTS, onCancel: vi.fn(), onConfirm: vi.fn(), onEscape: vi.fn() };
  }

  it('is a modal dialog named "Nuke notes" with its copy and actions', () => {
    const props = modalProps();
    const root = show(<ConfirmModal {...props} />);
    const modal = root.querySelector('.confirm-modal')!;
    expect(modal.getAttribute('role')).toBe('presentation');
    const backdrop = modal.querySelector('button.confirm-modal__backdrop')!;
    expect(backdrop.getAttribute('aria-label')).toBe('Close note nuke confirmation');
    const dialog = modal.querySelector('.confirm-modal__dialog')!;
    expect(dialog.getAttribute('role')).toBe('dialog');
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    expect(dialog.getAttribute('aria-labelledby')).toBe('nuke-confirm-title');
    expect(dialog.querySelector('.eyebrow')!.textContent).toBe('Shotmark');
    expect(dialog.querySelector('h2#nuke-confirm-title')!.textContent).toBe('Nuke notes');
    expect(dialog.querySelector('.confirm-modal__copy')!.textContent).toBe(
      'are you sure you would like to detonate the nuke?',
    );
    const actions = dialog.querySelector('.confirm-modal__actions')!;
    expect([...actions.children].map((b) => [b.className, b.textContent])).toEqual([
      ['secondary-button', 'Cancel'],
      ['danger-button', 'Detonate'],
    ]);
    expect(document.activeElement).toBe(buttonByText(actions, 'Cancel'));

    click(backdrop);
    click(buttonByText(actions, 'Cancel'));
    click(buttonByText(actions, 'Detonate'));
    expect(props.onCancel).toHaveBeenCalledTimes(2);
    expect(props.onConfirm).toHaveBeenCalledTimes(1);
    expect(props.onEscape).not.toHaveBeenCalled();
  });

  it('asks before a board is deleted, and tells a dismissal from "Keep both" for a board file', () => {
    const props = {
      ...modalProps(),
      texts: deleteBoardTexts({ title: 'Night drive', noteCount: 1 }),
    };
    const root = show(<ConfirmModal {...props} />);
    const dialog = root.querySelector('.confirm-modal__dialog')!;
    expect(dialog.getAttribute('aria-labelledby')).toBe('delete-board-title');
    expect(dialog.querySelector('h2')!.textContent).toBe('Delete this board?');
    expect(dialog.querySelector('.confirm-modal__copy')!.textContent).toBe(
      'Night drive and its 1 note will be gone from this computer. Save it as a file first to keep a copy.',
    );
    const actions = dialog.querySelector('.confirm-modal__actions')!;
    expect([...actions.children].map((b) => [b.className, b.textContent])).toEqual([
      ['secondary-button', 'Keep board'],
      ['danger-button', 'Delete'],
    ]);
    expect(document.activeElement).toBe(buttonByText(actions, 'Keep board'));
    expect(deleteBoardTexts({ title: 'X', noteCount: 3 }).body).toMatch(/^X and its 3 notes /);

    const conflict = { ...modalProps(), onDismiss: vi.fn() };
    show(
      <ConfirmModal
        {...conflict}
        texts={boardConflictTexts({ fileName: 'night.shotmark', title: 'Night drive' })}
      />,
    );
    expect(host.querySelector('.confirm-modal__copy')!.textContent).toBe(
      'night.shotmark holds Night drive, which your library has already. Replace the board in your library with the file, or keep both?',
    );
    click(host.querySelector('.confirm-modal__backdrop')!);
    click(buttonByText(host, 'Keep both'));
    click(buttonByText(host, 'Replace'));
    expect(
      [conflict.onDismiss, conflict.onCancel, conflict.onConfirm].map((f) => f.mock.calls.length),
    ).toEqual([1, 1, 1]);
  });

  it('hears Escape anywhere in the window only while mounted', () => {
    const props = modalProps();
    show(<ConfirmModal {...props} />);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter' }));
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    expect(props.onEscape).toHaveBeenCalledTimes(1);
    act(() => render(null, host));
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
    expect(props.onEscape).toHaveBeenCalledTimes(1);
  });

  it('gives focus back to where it was when it closes', () => {
    const opener = document.createElement('button');
    document.body.append(opener);
    opener.focus();
    show(<ConfirmModal {...modalProps()} />);
    expect(document.activeElement).not.toBe(opener);
    act(() => render(null, host));
    expect(document.activeElement).toBe(opener);
    opener.remove();
  });
});

describe('ErrorBanner', () => {
  it('is a paragraph holding the text', () => {
    const banner = show(
      <ErrorBanner text="Shotmark could not read that audio file." />,
    ).firstElementChild!;
    expect(banner.outerHTML).toBe(
      '<p class="error-banner">Shotmark could not read that audio file.</p>',
    );
  });
});
