import { describe, expect, test } from 'vitest';
import { scanFinePeaks } from './finePeaks';
import {
  FinePeaksAssembler,
  PIECE_FRAMES,
  readFinePeaksAnswer,
  type FinePeaksPiece,
} from './finePeaksProtocol';

/** The song's channels cut into the pieces the page sends. */
function pieces(channels: Float32Array[], frames: number, sampleRate: number): FinePeaksPiece[] {
  const out: FinePeaksPiece[] = [];
  for (let start = 0; ; start += PIECE_FRAMES) {
    const stop = Math.min(start + PIECE_FRAMES, frames);
    const last = stop >= frames;
    out.push({
      channels: channels.map((c) => c.slice(start, stop)),
      frames: stop - start,
      sampleRate,
      last,
    });
    if (last) return out;
  }
}

describe('the worker side', () => {
  test.each([
    ['one short piece', 1000],
    ['exactly two pieces', 2 * PIECE_FRAMES],
    ['two pieces and an odd rest', 2 * PIECE_FRAMES + 301],
  ])('pieces joined give the whole song’s scan: %s', (_, frames) => {
    const channels = [0, 1].map((c) =>
      Float32Array.from(
        { length: frames },
        (_, i) => Math.sin(i * (0.01 + c * 0.003)) * ((i % 7919) / 7919),
      ),
    );
    const assembler = new FinePeaksAssembler();
    const sent = pieces(channels, frames, 48_000);
    const replies = sent.map((piece) => assembler.add(piece));
    expect(replies.slice(0, -1).every((reply) => reply === null)).toBe(true);
    const last = replies.at(-1)!;
    const fine = readFinePeaksAnswer(last.answer);
    expect(fine).toEqual(scanFinePeaks(channels, frames, 48_000));
    expect(last.transfer).toEqual([fine.data.buffer]);
  });

  test('a piece that cannot be scanned is answered with the failure, which the page reads as an error', () => {
    const assembler = new FinePeaksAssembler();
    const broken = {
      channels: null,
      frames: 4,
      sampleRate: 1,
      last: false,
    } as unknown as FinePeaksPiece;
    const reply = assembler.add(broken)!;
    expect(reply.answer.ok).toBe(false);
    expect(() => readFinePeaksAnswer(reply.answer)).toThrow(/./);
    expect(() => readFinePeaksAnswer(undefined)).toThrow('The fine-peak worker gave no answer.');
  });
});
