import { expect, it } from 'vitest';
import { releaseBuffers } from './releaseBuffers';

it('detaches the buffers it is given and leaves one it cannot move as it is', () => {
  const samples = new Float32Array(1000);
  const shared = new SharedArrayBuffer(8);
  releaseBuffers([samples.buffer, shared]);
  expect(samples.buffer.byteLength).toBe(0);
  expect(shared.byteLength).toBe(8);
  // Already detached: nothing happens.
  expect(() => releaseBuffers([samples.buffer])).not.toThrow();
});
