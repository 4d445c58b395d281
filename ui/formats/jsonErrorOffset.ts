/**
 * Where a JSON text first breaks the grammar, as a character offset, found in one pass with an
 * explicit stack (no recursion, so deep nesting cannot overflow). Null when the text is valid.
 * Engines differ in what their parse errors say: V8 names a position, JavaScriptCore does not.
 */
export function jsonErrorOffset(text: string): number | null {
  const stack: ('[' | '{')[] = [];
  let i = 0;
  const skipSpace = () => {
    while (i < text.length) {
      const c = text[i];
      if (c !== ' ' && c !== '\t' && c !== '\n' && c !== '\r') break;
      i += 1;
    }
  };
  const isDigit = (c: string | undefined) => c !== undefined && c >= '0' && c <= '9';
  /** Reads one string at i (a quote), or returns false where it breaks. */
  const readString = (): boolean => {
    i += 1;
    while (i < text.length) {
      const c = text.charCodeAt(i);
      if (c === 0x22) {
        i += 1;
        return true;
      }
      if (c < 0x20) return false;
      if (c === 0x5c) {
        const e = text[i + 1];
        if (e === 'u') {
          if (!/^[0-9a-fA-F]{4}$/.test(text.slice(i + 2, i + 6))) return false;
          i += 6;
        } else if (e !== undefined && '"\\/bfnrt'.includes(e)) i += 2;
        else return false;
      } else i += 1;
    }
    return false;
  };
  const readNumber = (): boolean => {
    if (text[i] === '-') i += 1;
    if (text[i] === '0') i += 1;
    else if (isDigit(text[i])) while (isDigit(text[i])) i += 1;
    else return false;
    if (text[i] === '.') {
      i += 1;
      if (!isDigit(text[i])) return false;
      while (isDigit(text[i])) i += 1;
    }
    if (text[i] === 'e' || text[i] === 'E') {
      i += 1;
      if (text[i] === '+' || text[i] === '-') i += 1;
      if (!isDigit(text[i])) return false;
      while (isDigit(text[i])) i += 1;
    }
    return true;
  };
  /** Reads a key and its colon at i, or returns false where it breaks. */
  const readKey = (): boolean => {
    if (text[i] !== '"' || !readString()) return false;
    skipSpace();
    if (text[i] !== ':') return false;
    i += 1;
    return true;
  };
  /** Reads a string, number or literal at i, or returns false where it breaks. */
  const readPrimitive = (): boolean => {
    if (text[i] === '"') return readString();
    for (const word of ['true', 'false', 'null']) {
      if (text.startsWith(word, i)) {
        i += word.length;
        return true;
      }
    }
    return readNumber();
  };

  let expectValue = true;
  for (;;) {
    skipSpace();
    if (expectValue) {
      const c = text[i];
      if (c === '{' || c === '[') {
        stack.push(c);
        i += 1;
        skipSpace();
        if (text[i] === (c === '{' ? '}' : ']')) {
          stack.pop();
          i += 1;
          expectValue = false;
        } else if (c === '{') {
          if (!readKey()) return i;
        }
        continue;
      }
      if (!readPrimitive()) return i;
      expectValue = false;
      continue;
    }
    const open = stack[stack.length - 1];
    if (!open) break;
    if (text[i] === (open === '{' ? '}' : ']')) {
      stack.pop();
      i += 1;
      continue;
    }
    if (text[i] !== ',') return i;
    i += 1;
    skipSpace();
    if (open === '{' && !readKey()) return i;
    expectValue = true;
  }
  return i < text.length ? i : null;
}
