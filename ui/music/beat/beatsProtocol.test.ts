import { describe, expect, it } from 'vitest';
import { readBeatGrid, type BeatGrid } from './beatGrid';
import {
  BEAT_PIECE_FRAMES,
  BeatsAssembler,
  readBeatsMessage,
  type BeatsMessage,
  type BeatsPiece,
} from './beatsProtocol';
import { Downmixer } from './downmix';
import { findBeats } from './findBeats';
import { syntheticSong } from './syntheticSongs';

/** The song's channels cut into the pieces the page sends. */
function pieces(channels: Float32Array[], frames: number, sampleRate: number): BeatsPiece[] {
  const out: BeatsPiece[] = [];
  for (let start = 0; ; start += BEAT_PIECE_FRAMES) {
    const stop = Math.min(start + BEAT_PIECE_FRAMES, frames);
    const last = stop >= frames;
    out.push({
      channels: channels.map((c) => c.slice(start, stop)),
      frames: stop - start,
      sampleRate,
      totalFrames: frames,
      last,
    });
    if (last) return out;
  }
}

const grid: BeatGrid = {
  beats: [0.5, 1, 1.5, 2],
  downbeats: [0.5],
  beatsPerBar: 4,
  beatDivision: 2,
  tempo: 120,
  tempoRange: [120, 120],
  steady: true,
};

describe('the worker side', () => {
  it('reports rising progress while it works and then the grid of the whole song', () => {
    const song = syntheticSong({
      bpm: () => 120,
      seconds: 30,
      beatsPerBar: 4,
      drums: 'rock',
      sampleRate: 48_000,
    });
    const left = song.samples;
    const right = song.samples.map((v) => v * 0.5);
    const sent = pieces([left, right], left.length, 48_000);
    expect(sent.length).toBe(2);
    const messages: BeatsMessage[] = [];
    const assembler = new BeatsAssembler((message) => messages.push(message));
    for (const piece of sent) assembler.add(piece);

    const shares = messages.flatMap((m) => (m.kind === 'progress' ? [m.share] : []));
    expect(shares.length).toBeGreaterThan(5);
    expect(
      shares.every((share, i) => share >= 0 && share <= 1 && (i === 0 || share >= shares[i - 1]!)),
    ).toBe(true);
    expect(shares.at(-1)).toBe(1);
    const last = messages.at(-1)!;
    expect(last.kind).toBe('grid');

    const mixer = new Downmixer(48_000, left.length);
    mixer.push([left, right], left.length);
    const whole = findBeats(mixer.finish(), mixer.rate, () => {}, mixer.highEnergy()).grid;
    expect(last.kind === 'grid' && last.grid).toEqual(whole);
    expect(readBeatsMessage(structuredClone(last))).toEqual(last);
  });

  it.each<[string, Partial<BeatsPiece>]>([
    ['no sample rate', { sampleRate: 0 }],
    ['fewer samples than frames', { frames: 10 }],
    ['no channels', { channels: [] }],
  ])('a piece with %s is answered with the failure', (_, change) => {
    const messages: BeatsMessage[] = [];
    const assembler = new BeatsAssembler((message) => messages.push(message));
    assembler.add({
      channels: [new Float32Array(4)],
      frames: 4,
      sampleRate: 44_100,
      totalFrames: 4,
      last: true,
      ...change,
    });
    expect(messages).toHaveLength(1);
    expect(messages[0]!.kind).toBe('failed');
  });
});

describe('messages and grids as they arrive', () => {
  it.each<[string, unknown, BeatsMessage | null]>([
    ['progress', { kind: 'progress', share: 0.25 }, { kind: 'progress', share: 0.25 }],
    [
      'progress past the end, held to 1',
      { kind: 'progress', share: 3 },
      { kind: 'progress', share: 1 },
    ],
    ['a failure', { kind: 'failed', message: 'no' }, { kind: 'failed', message: 'no' }],
    ['a grid', { kind: 'grid', grid }, { kind: 'grid', grid }],
    ['a malformed grid', { kind: 'grid', grid: { ...grid, beats: 'many' } }, null],
    ['an unknown kind', { kind: 'done' }, null],
    ['nothing', null, null],
  ])('%s', (_, value, want) => {
    expect(readBeatsMessage(value)).toEqual(want);
  });

  it.each<[string, unknown]>([
    ['beats out of order', { ...grid, beats: [1, 0.5] }],
    ['a beat that is not a number', { ...grid, beats: [0.5, Number.NaN] }],
    ['no beats in a bar', { ...grid, beatsPerBar: 0 }],
    ['an odd division', { ...grid, beatDivision: 4 }],
    ['no verdict', { ...grid, steady: undefined }],
    ['a negative tempo', { ...grid, tempo: -1 }],
  ])('a grid with %s is refused', (_, value) => {
    expect(readBeatGrid(value)).toBeNull();
  });

  it('a grid as stored reads back the same, with or without its beats’ division', () => {
    expect(readBeatGrid(JSON.parse(JSON.stringify(grid)))).toEqual(grid);
    const older: BeatGrid = { ...grid };
    delete older.beatDivision;
    expect(readBeatGrid(JSON.parse(JSON.stringify(older)))).toStrictEqual(older);
  });
});
