// Every import reader on hostile 1 MB lines (ui/formats/adversarialInputs.ts): the worst time per
// MB of each reader over all the kinds of line, at 1 MB and 4 MB (a linear reader keeps its
// figure; a quadratic one would take four times as long per MB at 4 MB). Prints figures only.
import { bench, describe } from 'vitest';
import { READER_HEADERS, hostileFiles } from '../ui/formats/adversarialInputs';
import { readNotesFile } from '../ui/formats/readNotesFile';

const MB = 1 << 20;
const worst = new Map<string, { msPerMb: number; piece: string }>();

function timeRead(text: string): number {
  const start = performance.now();
  try {
    readNotesFile('x.txt', text, { rate: '24', start: '01:00:00:00' });
  } catch {
    // A refusal is as good an outcome as a reading here; only the time counts.
  }
  return performance.now() - start;
}

describe('import readers on hostile lines', () => {
  for (const megabytes of [1, 4]) {
    const files = hostileFiles(megabytes * MB);
    for (const reader of Object.keys(READER_HEADERS)) {
      bench(
        `${reader} at ${megabytes} MB`,
        () => {
          for (const file of files.filter((f) => f.reader === reader)) {
            const msPerMb = timeRead(file.text) / megabytes;
            const key = `${reader} @${megabytes} MB`;
            if (msPerMb > (worst.get(key)?.msPerMb ?? -1))
              worst.set(key, { msPerMb, piece: file.piece });
          }
        },
        {
          iterations: 3,
          warmupIterations: 1,
          teardown: () => {
            const key = `${reader} @${megabytes} MB`;
            const figure = worst.get(key);
            if (figure) {
              console.log(
                `worst per MB: ${key.padEnd(22)} ${figure.msPerMb.toFixed(1).padStart(7)} ms/MB (${JSON.stringify(figure.piece)} repeated)`,
              );
            }
          },
        },
      );
    }
  }
});
