/**
 * The name a download link offers: every control character (C0 including NUL, DEL, C1) becomes
 * "_", as Chromium does itself. WebKit instead drops a name holding a line break or NUL, and the
 * file would land as "download" without its extension.
 */
export function downloadSafeName(filename: string): string {
  // eslint-disable-next-line no-control-regex -- control characters are what is replaced
  return filename.replace(/[\u0000-\u001f\u007f-\u009f]/g, '_');
}
