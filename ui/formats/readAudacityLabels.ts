import { LineProblem, checkedTime, linesOf, plainNote, type ImportedCues } from './readLines';

/** A time in seconds as Audacity writes it; a decimal comma is read too. */
function seconds(field: string | undefined): number | null {
  const text = (field ?? '').trim();
  if (!/^[-+]?(?:\d+(?:[.,]\d*)?|[.,]\d+)(?:[eE][-+]?\d+)?$/.test(text)) return null;
  return Number(text.replace(',', '.'));
}

/**
 * Audacity labels: "start TAB end TAB label" per line, in seconds; a line without an end is a
 * point label. Lines starting with "\" carry a label's frequency range and are skipped, as are
 * blank lines. Each label becomes a note at its start.
 */
export function readAudacityLabels(text: string): ImportedCues {
  const notes = [];
  const lines = linesOf(text);
  for (let i = 0; i < lines.length; i += 1) {
    const line = lines[i]!;
    if (line.trim() === '' || line.startsWith('\\')) continue;
    const fields = line.split('\t');
    const start = seconds(fields[0]);
    if (start === null || fields.length < 2) {
      throw new LineProblem(i + 1, 'is not a label line (start, tab, end, tab, label)');
    }
    const hasEnd = seconds(fields[1]) !== null;
    notes.push(plainNote(checkedTime(start, i + 1), fields.slice(hasEnd ? 2 : 1).join('\t')));
  }
  return { notes, precision: 0.000001 };
}
