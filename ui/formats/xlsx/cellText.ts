// The workbook writer's text handling, and what the export does about it.

// Code units the writer would drop (XML 1.0 can't carry them, or discourages them) or that an XML
// reader would change (CR becomes LF). Unpaired surrogates and a plane's last two code points
// are dropped too; they are found by looking at the pairs below. A literal "_x" + four hex digits
// + "_" would be taken for an escape.
const ESCAPED_UNITS = '\\0-\\x08\\x0B-\\x1F\\x7F-\\x84\\x86-\\x9F\\uFDD0-\\uFDEF\\uFFFD-\\uFFFF';
const ESCAPED_ALONE = new RegExp(`[${ESCAPED_UNITS}]`);
const NEEDS_ESCAPE = new RegExp(`[${ESCAPED_UNITS}\\uD800-\\uDFFF]|_x[0-9A-Fa-f]{4}_`);
const UNDERSCORE_ESCAPE = /^x[0-9A-Fa-f]{4}_/;

function escapedUnit(code: number): string {
  return `_x${code.toString(16).toUpperCase().padStart(4, '0')}_`;
}

/**
 * The text as a workbook text cell must spell it so that readers get every code unit back.
 * Spreadsheet XML writes any UTF-16 code unit as "_xHHHH_" (Excel itself writes CR as "_x000D_"),
 * and an underscore that would start such a sequence as "_x005F_". Without this the writer
 * silently drops control characters, U+FFFD, unpaired surrogates and noncharacters, readers turn
 * CR into LF, and a note or file name containing "_x0041_" reads back as "A".
 */
export function escapeCellText(text: string): string {
  if (!NEEDS_ESCAPE.test(text)) return text;
  let result = '';
  for (let i = 0; i < text.length; i += 1) {
    const unit = text[i]!;
    const code = text.charCodeAt(i);
    if (code >= 0xd800 && code <= 0xdbff) {
      const next = text.charCodeAt(i + 1);
      const paired = next >= 0xdc00 && next <= 0xdfff;
      // A pair stays as it is unless it is a plane's last two code points (U+1FFFE, U+10FFFF…),
      // noncharacters the writer drops.
      if (paired && !((code & 0x3f) === 0x3f && next >= 0xdffe)) {
        result += unit + text[i + 1]!;
      } else if (paired) {
        result += escapedUnit(code) + escapedUnit(next);
      } else {
        result += escapedUnit(code);
        continue;
      }
      i += 1;
    } else if (code >= 0xdc00 && code <= 0xdfff) {
      result += escapedUnit(code);
    } else if (ESCAPED_ALONE.test(unit)) {
      result += escapedUnit(code);
    } else if (unit === '_' && UNDERSCORE_ESCAPE.test(text.slice(i + 1, i + 7))) {
      result += escapedUnit(code);
    } else {
      result += unit;
    }
  }
  return result;
}
