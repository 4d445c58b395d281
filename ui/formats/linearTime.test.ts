import { describe, expect, it } from 'vitest';
import { READER_HEADERS, hostileFiles } from './adversarialInputs';
import { readNotesFile } from './readNotesFile';

const MB = 1 << 20;

/** A reader may refuse such a file, but only with a sentence that names a line, or the file's. */
function readOrRefuse(text: string): string {
  try {
    readNotesFile('x.txt', text, { rate: '24', start: '01:00:00:00' });
    return 'read';
  } catch (error) {
    const message = error instanceof Error ? error.message : String(error);
    expect(message).toMatch(/^(Line \d+ of x\.txt |x\.txt )/);
    return 'refused';
  }
}

describe('every reader takes time linear in its input', () => {
  // Time is measured by the benchmark (bench/readers.bench.ts); here a reader that went
  // quadratic on a 1 MB line would run into the test's time limit.
  const byReader = Object.keys(READER_HEADERS).map((reader) => ({
    reader,
    files: hostileFiles(MB).filter((file) => file.reader === reader),
  }));

  it.each(byReader)('$reader: a 1 MB hostile line of each kind returns', ({ files }) => {
    for (const file of files) expect(['read', 'refused']).toContain(readOrRefuse(file.text));
  });
});
