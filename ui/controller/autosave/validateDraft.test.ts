import { describe, expect, test } from 'vitest';
import { PEAK_FLOOR } from '../../audio/peaks';
import type { DraftSnapshot } from './draftSnapshot';
import { storedDraft } from '../../testing/draftFixtures';
import { cue } from '../../testing/fixtures';
import { validateDraft, type RestorableDraft } from './validateDraft';

type Damage = (draft: DraftSnapshot) => unknown;

function check(damage: Damage) {
  const record = damage(storedDraft());
  let result: ReturnType<typeof validateDraft> | undefined;
  expect(() => {
    result = validateDraft(record, 'future', 'quick');
  }).not.toThrow();
  return result!;
}

function repaired(damage: Damage): RestorableDraft {
  const result = check(damage);
  if (!result.ok) throw new Error('expected the record to be repaired, but it was refused');
  return result.snapshot;
}

test.each([
  ['holding its song', undefined, null],
  ['naming the record of its song', 'song-1', 'song-1'],
  ['naming its song by something that is no id', 42, null],
])('an intact record %s comes back unchanged', (_, storedId, audioId) => {
  const draft = storedDraft();
  const result = validateDraft({ ...draft, audioId: storedId }, 'future', 'quick');
  expect(result).toEqual({ ok: true, snapshot: { ...draft, audioId }, leftOut: 0 });
});

describe('records that cannot be used are refused', () => {
  const refusals: [string, Damage][] = [
    ['not an object', () => 'autosave'],
    ['null', () => null],
    ['an array', () => []],
    ['no audio', (d) => ({ ...d, audioBlob: undefined })],
    ['audio that is not a Blob', (d) => ({ ...d, audioBlob: { type: 'audio/wav', size: 3 } })],
    ['no project', (d) => ({ ...d, project: undefined })],
    ['a zero duration', (d) => ({ ...d, project: { ...d.project, duration: 0 } })],
    ['a NaN duration', (d) => ({ ...d, project: { ...d.project, duration: NaN } })],
    ['an infinite duration', (d) => ({ ...d, project: { ...d.project, duration: Infinity } })],
    ['a file name that is not text', (d) => ({ ...d, project: { ...d.project, fileName: 7 } })],
    ['peaks that are not a list', (d) => ({ ...d, project: { ...d.project, peaks: 'x' } })],
    ['an empty peak list', (d) => ({ ...d, project: { ...d.project, peaks: [] } })],
    ['markers that are not a list', (d) => ({ ...d, markers: { a: cue('a', 1) } })],
    [
      'a getter that throws',
      (d) =>
        Object.defineProperty({ ...d }, 'markers', {
          get() {
            throw new Error('boom');
          },
        }),
    ],
  ];

  test.each(refusals)('%s', (_, damage) => {
    expect(check(damage)).toEqual({ ok: false });
  });
});

describe('damaged cues are left out and counted; the rest of the draft is restored', () => {
  const keep = cue('keep', 2, { note: 'intact' });
  const damagedCues: [string, unknown][] = [
    ['a cue that is not an object', null],
    ['a cue without id', { ...cue('a', 1), id: undefined }],
    ['a cue with an empty id', cue('', 1)],
    ['a cue with a numeric id', { ...cue('a', 1), id: 5 }],
    ['a cue time that is NaN', cue('a', NaN)],
    ['a cue time that is text', { ...cue('a', 1), time: '1' }],
    ['a note that is not text', { ...cue('a', 1), note: 42 }],
  ];

  test.each(damagedCues)('%s', (_, damaged) => {
    const result = check((d) => ({ ...d, markers: [damaged, keep] }));
    expect(result).toMatchObject({ ok: true, leftOut: 1 });
    expect(result.ok && result.snapshot.markers).toEqual([keep]);
  });

  test('two cues with one id both stay, the later under a new id', () => {
    const result = validateDraft(
      { ...storedDraft(), markers: [cue('a', 1, { note: 'one' }), cue('a', 2, { note: 'two' })] },
      'future',
      'quick',
      () => 'fresh-id',
    );
    expect(result).toMatchObject({ ok: true, leftOut: 0 });
    expect(result.ok && result.snapshot.markers.map((m) => [m.id, m.note])).toEqual([
      ['a', 'one'],
      ['fresh-id', 'two'],
    ]);
  });
});

describe('damage that is safely repairable is repaired', () => {
  test.each([
    [
      'unknown theme → the theme preference',
      (d: DraftSnapshot) => ({ ...d, theme: 'neon' }),
      'theme',
      'future',
    ],
    [
      'missing mode → the click-mode preference',
      (d: DraftSnapshot) => ({ ...d, clickMode: undefined }),
      'clickMode',
      'quick',
    ],
    [
      'unknown mode → the click-mode preference',
      (d: DraftSnapshot) => ({ ...d, clickMode: 'play' }),
      'clickMode',
      'quick',
    ],
    [
      'selected id naming no cue → none',
      (d: DraftSnapshot) => ({ ...d, selectedMarkerId: 'gone' }),
      'selectedMarkerId',
      null,
    ],
    [
      'selected id that is not text → none',
      (d: DraftSnapshot) => ({ ...d, selectedMarkerId: 3 }),
      'selectedMarkerId',
      null,
    ],
    [
      'damaged armed flag → armed',
      (d: DraftSnapshot) => ({ ...d, autosaveArmed: 'yes' }),
      'autosaveArmed',
      true,
    ],
    [
      'damaged score → 0',
      (d: DraftSnapshot) => ({ ...d, interactionScore: -3 }),
      'interactionScore',
      0,
    ],
    [
      'missing savedAt → none',
      (d: DraftSnapshot) => ({ ...d, savedAt: undefined }),
      'savedAt',
      null,
    ],
  ] as const)('%s', (_, damage, field, expected) => {
    expect(repaired(damage)[field]).toEqual(expected);
  });

  test('an infinite peak, which a decoded float sample can give, is kept; a damaged one becomes the floor', () => {
    const draft = repaired((d) => ({
      ...d,
      project: { ...d.project, peaks: [0.1, Infinity, NaN, '0.2', null] },
    }));
    expect(draft.project.peaks).toEqual([0.1, Infinity, PEAK_FLOOR, PEAK_FLOOR, PEAK_FLOOR]);
  });

  test('a damaged file size is taken from the stored audio', () => {
    const draft = repaired((d) => ({ ...d, project: { ...d.project, fileSize: -1 } }));
    expect(draft.project.fileSize).toBe(draft.audioBlob.size);
  });

  test('cue details: unknown tone → neutral, damaged optional fields dropped, times kept inside the song', () => {
    const draft = repaired((d) => ({
      ...d,
      selectedMarkerId: null,
      markers: [
        { ...cue('a', -0.001), tone: 'plaid', isCollapsed: 'no', createdAt: 'today' },
        {
          ...cue('b', 30.0004),
          bubblePosition: { xRatio: NaN, yRatio: 0.2 },
          bubbleSize: { widthRatio: 0.2 },
        },
        {
          ...cue('c', 5),
          isDraft: 1,
          bubblePosition: { xRatio: 0.5, yRatio: 0.1 },
          isCollapsed: true,
          extra: 'x',
        },
      ],
    }));
    expect(draft.markers).toEqual([
      { ...cue('a', 0), createdAt: 0 },
      { ...cue('c', 5), bubblePosition: { xRatio: 0.5, yRatio: 0.1 }, isCollapsed: true },
      cue('b', 30),
    ]);
  });

  test('cues are re-sorted by time, keeping the stored order of equal times', () => {
    const draft = repaired((d) => ({
      ...d,
      markers: [cue('late', 20), cue('first-at-3', 3), cue('b', 9.5), cue('second-at-3', 3)],
    }));
    expect(draft.markers.map((m) => m.id)).toEqual(['first-at-3', 'second-at-3', 'b', 'late']);
  });

  test.each([
    ['the selected draft stays the draft', 'y', 'y'],
    ['with no draft selected, the earliest stays the draft', null, 'x'],
  ])('several drafts: %s, the others are confirmed and kept', (_, selected, keptDraft) => {
    const draft = repaired((d) => ({
      ...d,
      selectedMarkerId: selected,
      markers: [
        cue('x', 1, { isDraft: true, note: 'one' }),
        cue('y', 2, { isDraft: true, note: 'two' }),
        cue('z', 3, { isDraft: true }),
      ],
    }));
    expect(draft.markers.map((m) => [m.id, m.isDraft])).toEqual(
      ['x', 'y', 'z'].map((id) => [id, id === keptDraft]),
    );
  });
});

describe('stored fine peaks', () => {
  const fine = { framesPerPeak: 256, sampleRate: 44_100, data: Int8Array.of(-3, 5, -127, 127) };

  test('intact ones come back with the project', () => {
    const draft = repaired((d) => ({ ...d, project: { ...d.project, finePeaks: fine } }));
    expect(draft.project.finePeaks).toEqual(fine);
  });

  test.each<[string, unknown]>([
    ['not an object', 'pairs'],
    ['a frame count that is no whole number', { ...fine, framesPerPeak: 25.6 }],
    ['no frames per pair', { ...fine, framesPerPeak: 0 }],
    ['a rate that is not a number', { ...fine, sampleRate: NaN }],
    ['pairs that are no Int8Array', { ...fine, data: [-3, 5] }],
    ['a half pair', { ...fine, data: Int8Array.of(-3, 5, -1) }],
    ['no pairs', { ...fine, data: new Int8Array(0) }],
  ])('damaged ones (%s) are left out, and the draft is restored without them', (_, damaged) => {
    const draft = repaired((d) => ({ ...d, project: { ...d.project, finePeaks: damaged } }));
    expect(draft.project).toEqual(storedDraft().project);
  });
});
