const MINUTE = 60_000;

/** Formatters by locale and form: making one takes the engine a third of a millisecond. */
const formatters = new Map<string, Intl.DateTimeFormat>();

function dateFormat(locale: string | undefined, withYear: boolean): Intl.DateTimeFormat {
  const key = `${locale ?? ''}|${withYear ? 'y' : ''}`;
  let format = formatters.get(key);
  if (format === undefined) {
    const options: Intl.DateTimeFormatOptions = withYear
      ? { day: 'numeric', month: 'short', year: 'numeric' }
      : { day: 'numeric', month: 'short' };
    format = new Intl.DateTimeFormat(locale, options);
    formatters.set(key, format);
  }
  return format;
}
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
  return dateFormat(locale, then.getFullYear() !== today.getFullYear()).format(then);
}
