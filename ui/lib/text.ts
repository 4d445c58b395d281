/**
 * Trimming over the Unicode white-space and line-terminator set. JavaScript's String#trim
 * removes exactly that set (WhiteSpace + LineTerminator of ECMAScript, which includes U+FEFF,
 * U+00A0, every Zs separator, LF, CR, U+2028 and U+2029).
 */
export function trimText(text: string): string {
  return text.trim();
}

/** Length of the trimmed text in UTF-16 code units. */
export function trimmedLength(text: string): number {
  return text.trim().length;
}

/** True when the text is empty after trimming. */
export function isBlank(text: string): boolean {
  return text.trim().length === 0;
}

/** The number of lines of a text: one more than its line breaks (CR LF, CR, LF, U+2028, U+2029). */
export function lineCount(text: string): number {
  return text.split(/\r\n|[\r\n\u2028\u2029]/).length;
}
