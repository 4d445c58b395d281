const MINUTE = 60_000;
const HOUR = 60 * MINUTE;

function sameDay(a: Date, b: Date): boolean {
  return (
    a.getFullYear() === b.getFullYear() &&
    a.getMonth() === b.getMonth() &&
    a.getDate() === b.getDate()
  );
}

/**
 * When a board was last edited, as the start panel's "Edited {when}" says it: "just now", "5
 * minutes ago", "2 hours ago" within the day, "yesterday", then the date in the user's locale
 * ("3 Jan 2027", the year left out within the current year). A time unknown (0) is "a while
 * ago"; a time ahead of now (another machine's clock) is "just now".
 */
export function editedWhen(editedAt: number, now: number, locale?: string): string {
  if (!Number.isFinite(editedAt) || editedAt <= 0) return 'a while ago';
  const ago = now - editedAt;
  if (ago < MINUTE) return 'just now';
  const then = new Date(editedAt);
  const today = new Date(now);
  if (ago < HOUR) {
    const minutes = Math.floor(ago / MINUTE);
    return minutes === 1 ? '1 minute ago' : `${minutes} minutes ago`;
  }
  if (sameDay(then, today)) {
    const hours = Math.floor(ago / HOUR);
    return hours === 1 ? '1 hour ago' : `${hours} hours ago`;
  }
  const yesterday = new Date(now);
  yesterday.setDate(yesterday.getDate() - 1);
  if (sameDay(then, yesterday)) return 'yesterday';
  const options: Intl.DateTimeFormatOptions =
    then.getFullYear() === today.getFullYear()
      ? { day: 'numeric', month: 'short' }
      : { day: 'numeric', month: 'short', year: 'numeric' };
  return new Intl.DateTimeFormat(locale, options).format(then);
}
