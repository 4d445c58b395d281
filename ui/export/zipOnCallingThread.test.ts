import { describe, expect, it } from 'vitest';
import { strToU8 as fflateStrToU8, unzipSync } from 'fflate/browser';
import { strToU8, zip } from './zipOnCallingThread';

describe('strToU8', () => {
  it.each([
    ['', 'empty'],
    ['Index,Timestamp', 'ASCII'],
    ['Café — “quote” 🎬 \u{1F3B6}x', 'two-, three- and four-byte characters'],
    ['\uD83C', 'a lone surrogate'],
  ])('gives the same bytes as fflate for %j (%s)', (text) => {
    expect(Array.from(strToU8(text))).toEqual(Array.from(fflateStrToU8(text)));
  });

  it('still gives Latin-1 bytes when asked', () => {
    expect(Array.from(strToU8('é', true))).toEqual([0xe9]);
  });
});

describe('zip', () => {
  const files = { 'a.txt': strToU8('x'.repeat(200_000)), 'dir/b.xml': strToU8('<b/>') };

  it('reports the archive through the callback, after returning', async () => {
    let returned = false;
    const archive = await new Promise<Uint8Array>((resolve, reject) => {
      zip(files, { level: 6 }, (error, data) => {
        if (!returned) reject(new Error('callback ran before zip returned'));
        if (error) reject(error);
        else resolve(data);
      });
      returned = true;
    });
    const unzipped = unzipSync(archive);
    expect(Object.keys(unzipped).sort()).toEqual(['a.txt', 'dir/b.xml']);
    expect(unzipped['a.txt']).toEqual(files['a.txt']);
  });

  it('never calls back once terminated, and reports errors as errors', async () => {
    let called = false;
    zip(files, () => (called = true))();
    const error = await new Promise<Error | null>((resolve) =>
      // A name over 65535 bytes is not representable in a zip header.
      zip({ ['n'.repeat(70_000)]: strToU8('x') }, (failure) => resolve(failure)),
    );
    expect(called).toBe(false);
    expect(error).toBeInstanceOf(Error);
  });
});
