import { describe, expect, it } from 'vitest';
import { PIECES_IN_FLIGHT, runSampleWorker } from './samplePieces';

/** A worker that records what it is sent and answers when the test says. */
class FakeWorker {
  readonly received: { frames: number; last: boolean }[] = [];
  onmessage: ((event: MessageEvent<unknown>) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  terminated = false;
  postMessage(piece: { frames: number; last: boolean }): void {
    this.received.push({ frames: piece.frames, last: piece.last });
  }
  terminate(): void {
    this.terminated = true;
  }
  answer(data: unknown): void {
    this.onmessage?.({ data } as MessageEvent<unknown>);
  }
}

const settle = async () => {
  for (let i = 0; i < 5; i += 1) await new Promise((resolve) => setTimeout(resolve, 0));
};

describe('runSampleWorker', () => {
  const samples = { channels: [new Float32Array(10)], frames: 10, sampleRate: 8000 };

  it('keeps no more pieces unanswered than allowed from a worker that answers each one', async () => {
    const worker = new FakeWorker();
    const done = runSampleWorker(
      () => worker as unknown as Worker,
      samples,
      2,
      new AbortController().signal,
      (data) => (data === 'grid' ? { answer: 'found' } : null),
      'stopped',
      true,
    );
    await settle();
    expect(worker.received).toHaveLength(PIECES_IN_FLIGHT);
    worker.answer('progress');
    await settle();
    expect(worker.received).toHaveLength(PIECES_IN_FLIGHT + 1);
    for (let i = 0; i < 3; i += 1) {
      worker.answer('progress');
      await settle();
    }
    expect(worker.received.map((piece) => piece.last)).toEqual([false, false, false, false, true]);
    worker.answer('grid');
    await expect(done).resolves.toBe('found');
    expect(worker.terminated).toBe(true);
  });

  it('sends every piece at once to a worker that answers only at the end', async () => {
    const worker = new FakeWorker();
    void runSampleWorker(
      () => worker as unknown as Worker,
      samples,
      2,
      new AbortController().signal,
      () => null,
      'stopped',
    );
    await settle();
    expect(worker.received).toHaveLength(5);
  });

  it('hands a mono mix already in pieces over as it is, without a copy', async () => {
    const worker = new FakeWorker();
    const pieces = [new Float32Array(4), new Float32Array(3)];
    const posted: unknown[] = [];
    worker.postMessage = (piece: { frames: number; last: boolean }, transfer?: unknown) => {
      worker.received.push({ frames: piece.frames, last: piece.last });
      posted.push(transfer);
    };
    void runSampleWorker(
      () => worker as unknown as Worker,
      { channels: [], frames: 7, sampleRate: 8000, monoPieces: pieces },
      2,
      new AbortController().signal,
      () => null,
      'stopped',
    );
    await settle();
    expect(worker.received).toEqual([
      { frames: 4, last: false },
      { frames: 3, last: true },
    ]);
    expect(posted).toEqual(pieces.map((piece) => [piece.buffer]));
  });
});
