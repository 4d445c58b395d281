/**
 * The message to show for a failure: its own message when it carries a non-empty one, else the
 * operation's fixed sentence. An empty message counts as none, so a failure always reaches the
 * banner (an empty error text would show no banner, and the failure would pass unseen). Errors,
 * DOMExceptions, plain strings and `{ message }` records are understood; anything else falls
 * back.
 */
export function failureMessage(error: unknown, fallback: string): string {
  if (typeof error === 'string') return error.length > 0 ? error : fallback;
  if (typeof error === 'object' && error !== null && 'message' in error) {
    const message = (error as { message: unknown }).message;
    if (typeof message === 'string' && message.length > 0) return message;
  }
  return fallback;
}

/** The failure's kind (an Error's or DOMException's name), or an empty string. */
export function failureName(error: unknown): string {
  if (typeof error === 'object' && error !== null && 'name' in error) {
    const name = (error as { name: unknown }).name;
    if (typeof name === 'string') return name;
  }
  return '';
}
