import { expect, test } from 'vitest';
import type { BeatGrid } from '../music/beat/beatGrid';
import { buildBeatLabels, buildGridExportFile } from './gridExports';
import { DEFAULT_TIMECODE } from './timecode';

const grid: BeatGrid = {
  beats: [0.25, 0.75, 1.25, 1.75, 2.25],
  downbeats: [0.75, 2.25],
  beatsPerBar: 3,
  beatDivision: 2,
  tempo: 120,
  tempoRange: [120, 120],
  steady: true,
};

test('every beat is a point label of its bar and beat, counted from 1 (a pickup is bar 0)', () => {
  expect(buildBeatLabels(grid)).toBe(
    '0.250000\t0.250000\t0.1\n' +
      '0.750000\t0.750000\t1.1\n' +
      '1.250000\t1.250000\t1.2\n' +
      '1.750000\t1.750000\t1.3\n' +
      '2.250000\t2.250000\t2.1\n',
  );
});

test.each([
  ['beatLabels', 'Night Drive-shotmark-beats.txt', '0.750000\t0.750000\t1.1'],
  ['barsResolve', 'Night Drive-shotmark-bars.edl', '|M:Bar 2 |D:1'],
  ['barsKdenlive', 'Night Drive-shotmark-bars-guides.json', '"comment": "Bar 1"'],
] as const)('%s is named %s and holds %s', async (kind, name, part) => {
  const file = buildGridExportFile(kind, grid, 'Night Drive.wav', DEFAULT_TIMECODE);
  expect(file.filename).toBe(name);
  expect(await file.data.text()).toContain(part);
});
