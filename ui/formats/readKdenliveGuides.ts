import { jsonErrorOffset } from './jsonErrorOffset';
import { TONE_OF_KDENLIVE_CATEGORY } from './kdenliveCategories';
import { noteFromOneLine } from './oneLine';
import { LineProblem, type ImportedCues, type ImportedNote } from './readLines';
import { frameRate, secondsAtFrame, type TimecodeSettings } from './timecode';

/** The line (from 1) of a character offset, found by counting line ends before it. */
function lineAt(text: string, offset: number): number {
  return text.slice(0, offset).split(/\r\n|\r|\n/).length;
}

/** The line (from 1) where each element of the top-level array starts, in one pass. */
function elementLines(text: string): number[] {
  const lines: number[] = [];
  let line = 1;
  let depth = 0;
  let inString = false;
  let expectElement = false;
  for (let i = 0; i < text.length; i += 1) {
    const char = text[i]!;
    if (char === '\n' || (char === '\r' && text[i + 1] !== '\n')) line += 1;
    if (inString) {
      if (char === '\\') i += 1;
      else if (char === '"') inString = false;
      continue;
    }
    if (expectElement && !/\s/.test(char) && char !== ']') {
      lines.push(line);
      expectElement = false;
    }
    if (char === '"') inString = true;
    else if (char === '[' || char === '{') {
      depth += 1;
      if (depth === 1) expectElement = true;
    } else if (char === ']' || char === '}') depth -= 1;
    else if (char === ',' && depth === 1) expectElement = true;
  }
  return lines;
}

/** The line of the first character that breaks the JSON grammar, counted by this reader. */
function syntaxErrorLine(text: string): number {
  return lineAt(text, jsonErrorOffset(text) ?? text.length);
}

/**
 * Kdenlive's guide list: a JSON array of {"comment", "pos", "type"}, "pos" in frames at the
 * chosen rate counted from 0 and "type" a category, read as the tone of its default colour
 * (kdenliveCategories.ts). A comment's " · " marks are the note's line breaks.
 */
export function readKdenliveGuides(
  text: string,
  settings: Pick<TimecodeSettings, 'rate'>,
): ImportedCues {
  const rate = frameRate(settings.rate);
  let data: unknown;
  try {
    data = JSON.parse(text);
  } catch {
    throw new LineProblem(syntaxErrorLine(text), 'is not valid JSON');
  }
  if (!Array.isArray(data)) throw new LineProblem(1, 'does not start a list of guides ("[")');
  const lines = elementLines(text);
  const notes: ImportedNote[] = data.map((entry: unknown, index) => {
    const line = lines[index] ?? 1;
    if (typeof entry !== 'object' || entry === null || Array.isArray(entry)) {
      throw new LineProblem(line, 'is not a guide ({"comment", "pos", "type"})');
    }
    const { comment, pos, type } = entry as Record<string, unknown>;
    if (typeof pos !== 'number' || !Number.isInteger(pos)) {
      throw new LineProblem(line, 'starts a guide without a whole-number "pos"');
    }
    if (pos < 0) throw new LineProblem(line, 'starts a guide at a negative "pos"');
    const tone =
      typeof type === 'number' && Number.isInteger(type)
        ? (TONE_OF_KDENLIVE_CATEGORY[type] ?? 'neutral')
        : 'neutral';
    return {
      time: secondsAtFrame(pos, rate),
      note: typeof comment === 'string' ? noteFromOneLine(comment) : '',
      tone,
    };
  });
  return { notes, precision: secondsAtFrame(0.5, rate) };
}
