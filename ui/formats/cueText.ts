/**
 * Cue text as plain text. Both subtitle readers drop the markup tags (`<i>`, `<b>`, `<font …>`,
 * voice and class spans, WebVTT's timestamps), so a cue reads as the words a viewer sees. Every
 * function here scans its text once: the input is untrusted, and a pattern that retried its
 * search from each "<" would take quadratic time on a long run of them.
 */

const NAMED_REFERENCES: Readonly<Record<string, string>> = {
  amp: '&',
  lt: '<',
  gt: '>',
  quot: '"',
  apos: "'",
  nbsp: '\u00a0',
  lrm: '\u200e',
  rlm: '\u200f',
};

/** The longest reference read, "&" and ";" included; a longer run is plain text. */
const MAX_REFERENCE_LENGTH = 12;

function isLetter(code: number): boolean {
  return (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
}

/** The character a reference such as "amp", "#233" or "#x1F3AC" stands for, or null. */
function referencedCharacter(name: string): string | null {
  if (name.startsWith('#')) {
    const hex = name[1] === 'x' || name[1] === 'X';
    const digits = name.slice(hex ? 2 : 1);
    if (digits === '' || !(hex ? /^[0-9a-f]+$/i : /^[0-9]+$/).test(digits)) return null;
    const code = parseInt(digits, hex ? 16 : 10);
    if (code === 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return '\ufffd';
    return String.fromCodePoint(code);
  }
  return NAMED_REFERENCES[name] ?? null;
}

/**
 * WebVTT cue text as plain text, by the format's tokenizer: a "<" opens a tag that runs to the
 * next ">" (or to the end of the text) and is dropped; "&name;" and "&#…;" references become
 * their characters, and any other "&" stays as it is.
 */
export function vttPlainText(text: string): string {
  const parts: string[] = [];
  let from = 0;
  let i = 0;
  while (i < text.length) {
    const char = text[i];
    if (char === '<') {
      parts.push(text.slice(from, i));
      const close = text.indexOf('>', i + 1);
      i = close < 0 ? text.length : close + 1;
      from = i;
      continue;
    }
    if (char === '&') {
      // Only a short way ahead: a search to the end from every "&" would be quadratic.
      const near = text.slice(i + 1, i + MAX_REFERENCE_LENGTH).indexOf(';');
      const end = near < 0 ? -1 : i + 1 + near;
      if (end > i) {
        const character = referencedCharacter(text.slice(i + 1, end));
        if (character !== null) {
          parts.push(text.slice(from, i), character);
          i = end + 1;
          from = i;
          continue;
        }
      }
    }
    i += 1;
  }
  parts.push(text.slice(from));
  return parts.join('');
}

/**
 * SubRip cue text without its tags: a "<", an optional "/", a letter, then anything but "<" and
 * ">" up to a ">" is a tag and is dropped (`<i>`, `</b>`, `<font color="#fff">`). Any other "<"
 * is text, so "x < y" and "<3" stay; SubRip has no character references.
 */
export function srtPlainText(text: string): string {
  const parts: string[] = [];
  let from = 0;
  let i = 0;
  while (i < text.length) {
    if (text[i] !== '<') {
      i += 1;
      continue;
    }
    let j = i + 1;
    if (text[j] === '/') j += 1;
    if (j >= text.length || !isLetter(text.charCodeAt(j))) {
      i += 1;
      continue;
    }
    while (j < text.length && text[j] !== '>' && text[j] !== '<') j += 1;
    if (text[j] === '>') {
      parts.push(text.slice(from, i));
      i = j + 1;
      from = i;
    } else {
      // No ">" before the next "<" (or the end): text, and the scan goes on from there.
      i = j;
    }
  }
  parts.push(text.slice(from));
  return parts.join('');
}
