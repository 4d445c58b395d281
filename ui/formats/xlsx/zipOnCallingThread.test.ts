import { describe, expect, it } from 'vitest';
import { deflateSync, strToU8 as fflateStrToU8, unzipSync } from 'fflate/browser';
import { DEFAULT_ZIP_LEVEL, strToU8, zip } from './zipOnCallingThread';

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

describe('zip compression level', () => {
  // Sheet-like text whose deflated size depends on the level.
  const rows = Array.from(
    { length: 4000 },
    (_, i) => `<row r="${i}"><c><v>${(i * 7919) % 1013}</v></c></row>`,
  );
  const sheet = strToU8(rows.join(''));

  const compressedSize = (options?: { level: 6 }) =>
    new Promise<number>((resolve, reject) => {
      const done = (error: Error | null, archive: Uint8Array) => {
        if (error) return reject(error);
        let size = -1;
        unzipSync(archive, { filter: (file) => ((size = file.size), false) });
        resolve(size);
      };
      if (options) zip({ 'sheet.xml': sheet }, options, done);
      else zip({ 'sheet.xml': sheet }, done);
    });

  it('deflates at the default level when the caller names none, and at the named level otherwise', async () => {
    const atDefault = deflateSync(sheet, { level: DEFAULT_ZIP_LEVEL }).length;
    const atSix = deflateSync(sheet, { level: 6 }).length;
    expect(atDefault).not.toBe(atSix);
    expect(await compressedSize()).toBe(atDefault);
    expect(await compressedSize({ level: 6 })).toBe(atSix);
  });
});
