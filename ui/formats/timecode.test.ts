import { describe, expect, it } from 'vitest';
import {
  FRAME_RATES,
  frameAt,
  frameOfTimecode,
  frameRate,
  parseTimecode,
  secondsAtFrame,
  startFrame,
  timecodeOfFrame,
  type FrameRateId,
} from './timecode';

const frameOf = (tc: string, id: FrameRateId) => frameOfTimecode(parseTimecode(tc)!, frameRate(id));

describe('timecode', () => {
  it.each([
    ['24', 0, '00:00:00:00'],
    ['24', 23, '00:00:00:23'],
    ['24', 24, '00:00:01:00'],
    ['25', 90_000, '01:00:00:00'],
    ['23.976', 86_400, '01:00:00:00'],
    ['29.97', 1800, '00:01:00:00'],
    // Drop-frame: labels 00 and 01 of every minute but each tenth are skipped.
    ['29.97-df', 1799, '00:00:59;29'],
    ['29.97-df', 1800, '00:01:00;02'],
    ['29.97-df', 17_981, '00:09:59;29'],
    ['29.97-df', 17_982, '00:10:00;00'],
    ['29.97-df', 17_983, '00:10:00;01'],
    ['29.97-df', 107_892, '01:00:00;00'],
    ['59.94-df', 3599, '00:00:59;59'],
    ['59.94-df', 3600, '00:01:00;04'],
    ['59.94-df', 215_784, '01:00:00;00'],
    ['60', 216_000, '01:00:00:00'],
  ] as const)('%s fps: frame %i is %s and back', (id, frame, tc) => {
    expect(timecodeOfFrame(frame, frameRate(id))).toBe(tc);
    expect(frameOf(tc, id)).toBe(frame);
  });

  it('counts every frame of drop-frame timecode once, in order, over twenty minutes', () => {
    for (const id of ['29.97-df', '59.94-df'] as const) {
      const rate = frameRate(id);
      const faults: string[] = [];
      let previous = '';
      for (let frame = 0; frame < 20 * 60 * rate.nominal; frame += 1) {
        const tc = timecodeOfFrame(frame, rate);
        if (tc <= previous || frameOf(tc, id) !== frame) faults.push(`${frame} → ${tc}`);
        previous = tc;
      }
      expect(faults).toEqual([]);
    }
  });

  it.each([
    ['00:01:00;00', '29.97-df', 'has frame label 0 at a minute, which 29.97 fps DF timecode skips'],
    ['00:01:00;03', '59.94-df', 'has frame label 3 at a minute, which 59.94 fps DF timecode skips'],
    ['00:00:00:24', '24', 'has frame 24, which 24 fps never counts'],
    ['00:00:60:00', '25', 'has minutes or seconds past 59'],
  ] as const)('%s does not exist at %s', (tc, id, problem) => {
    expect(frameOf(tc, id)).toBe(problem);
  });

  it('keeps a drop-frame clock on real time, where non-drop labels fall behind', () => {
    const hour = 3600;
    const df = frameRate('29.97-df');
    const ndf = frameRate('29.97');
    expect(timecodeOfFrame(frameAt(hour, df), df)).toBe('01:00:00;00');
    expect(timecodeOfFrame(frameAt(hour, ndf), ndf)).toBe('00:59:56:12');
  });

  it('places the start choices and converts seconds to the nearest frame and back', () => {
    expect(FRAME_RATES.map((r) => startFrame('01:00:00:00', r))).toEqual([
      86_400, 86_400, 90_000, 108_000, 107_892, 108_000, 180_000, 216_000, 215_784, 216_000,
    ]);
    expect(FRAME_RATES.map((r) => startFrame('00:00:00:00', r))).toEqual(FRAME_RATES.map(() => 0));
    const rate = frameRate('23.976');
    expect(frameAt(10, rate)).toBe(240); // 239.76 frames
    expect(secondsAtFrame(240, rate)).toBeCloseTo(10.01, 10);
  });
});
