/**
 * Hostile import files for checking that every reader takes time linear in its input: each is a
 * file header that sends the text to one reader, then one long line built to make a
 * backtracking pattern retry its search from every position. Shared by the unit test (which only
 * checks that each returns) and the benchmark (which prints the time per MB).
 */

/** The start of a file that each reader accepts, up to where the long line goes. */
export const READER_HEADERS: Readonly<Record<string, string>> = {
  srt: '1\n00:00:01,000 --> 00:00:02,000\n',
  'srt time line': '1\n',
  vtt: 'WEBVTT\n\n00:01.000 --> 00:02.000\n',
  'vtt time line': 'WEBVTT\n\n',
  labels: '1\t1\t',
  'text list': 'Shotmark Notes\nAudio File: a\nDuration: 0:05.00\n\n1. 0:01.00  ',
  edl: 'TITLE: t\n001  001 V C 01:00:01:00 01:00:01:01 01:00:01:00 01:00:01:01\n',
  chapters: ';FFMETADATA1\n[CHAPTER]\nSTART=1\ntitle=',
  kdenlive: '[{"pos": 1, "comment": "',
  lrc: '[ti:x]\n[00:01.00]',
  'first line': '',
};

/** Long lines of repeated pieces that the old patterns, or a careless scan, would retry. */
export const HOSTILE_PIECES: readonly string[] = [
  '<',
  '<a',
  '&',
  ' ',
  '\t',
  '0',
  '0:',
  '-',
  '- ',
  '[',
  '[0',
  '|M:',
  '* LOC: ',
  '1 a b c',
  '"',
  '\\',
  '[{',
  '<00:01.00>',
];

/** A line of about `size` characters of one piece, ending in a character no pattern expects. */
export function hostileLine(piece: string, size: number): string {
  return `${piece.repeat(Math.ceil(size / piece.length))}\u0007`;
}

/** Every hostile file: a reader's header followed by one long line of one piece. */
export function hostileFiles(size: number): { reader: string; piece: string; text: string }[] {
  return Object.entries(READER_HEADERS).flatMap(([reader, header]) =>
    HOSTILE_PIECES.map((piece) => ({
      reader,
      piece,
      text: `${header}${hostileLine(piece, size)}\n`,
    })),
  );
}
