import { describe, expect, test } from 'vitest';
import { autosaveText, canNukeNotes, formatSavedAt, workScore } from './derived';
import { cue, stateWith } from '../testing/fixtures';

describe('workScore', () => {
  test('one selected cue with a 30-unit note and 9 points scores 14', () => {
    const note = `  ${'a'.repeat(30)}\n`;
    const state = stateWith({
      interactionScore: 9,
      markers: [cue('a', 1, { note })],
      selectedMarkerId: 'a',
    });
    expect(workScore(state)).toBe(14);
  });

  test.each([
    ['no cues', [], 0],
    ['drafts and empty notes count as cues', [cue('a', 1, { isDraft: true }), cue('b', 2)], 6],
    [
      'notes pool their trimmed lengths: 14 + 14 units give 1',
      [cue('a', 1, { note: 'x'.repeat(14) }), cue('b', 2, { note: ` ${'y'.repeat(14)} ` })],
      7,
    ],
    [
      'astral characters count two units each (14 × 2 = 28 → 1)',
      [cue('a', 1, { note: '🎬'.repeat(14) })],
      4,
    ],
    ['the note bonus stops at 12', [cue('a', 1, { note: 'x'.repeat(100_000) })], 15],
  ])('%s', (_name, markers, expected) => {
    expect(workScore(stateWith({ interactionScore: 0, markers }))).toBe(expected);
  });
});

describe('autosaveText', () => {
  const base = stateWith({ interactionScore: 4 });

  test('its four forms', () => {
    expect(autosaveText(base)).toBe('Auto-save arms after enough real storyboard work (4/16)');
    expect(autosaveText({ ...base, autosaveArmed: true, isAutosaving: true })).toBe(
      'Auto-saving...',
    );
    expect(autosaveText({ ...base, autosaveArmed: true })).toBe('Auto-save is active');
    const savedAt = Date.UTC(2024, 0, 2, 15, 7);
    expect(autosaveText({ ...base, autosaveArmed: true, savedAt })).toBe(
      `Auto-saved ${formatSavedAt(savedAt)}`,
    );
  });

  test('the saved time is a time of day with two-digit minutes and no seconds', () => {
    const text = formatSavedAt(new Date(2024, 0, 2, 9, 5, 42).getTime());
    expect(text).toMatch(/\b9[:.]05\b/);
    expect(text).not.toMatch(/42/);
  });
});

describe('canNukeNotes', () => {
  test('needs at least one cue, and a lone draft counts', () => {
    expect(canNukeNotes(stateWith({ markers: [] }))).toBe(false);
    expect(canNukeNotes(stateWith({ markers: [cue('d', 1, { isDraft: true })] }))).toBe(true);
  });
});
