// A Standard MIDI File (format 0) from notes placed in seconds. The file's tempo is fixed at
// 120 BPM with 480 ticks a quarter, so one tick is 1/960 s and every note lands where the song's
// own clock put it: tempo changes live in the note times, not in a tempo map.
export interface Note {
  /** Start, in seconds. */
  time: number;
  /** Length, in seconds. */
  duration: number;
  /** 0..15; 9 is the General MIDI drum channel. */
  channel: number;
  key: number;
  /** 1..127. */
  velocity: number;
}

export interface Part {
  channel: number;
  /** General MIDI program (0-based); ignored on the drum channel. */
  program: number;
  /** Channel volume (controller 7), 0..127. */
  volume: number;
}

const TICKS_PER_QUARTER = 480;
const TICKS_PER_SECOND = 960;

function variableLength(value: number): number[] {
  const bytes = [value & 0x7f];
  let rest = value >> 7;
  while (rest > 0) {
    bytes.unshift((rest & 0x7f) | 0x80);
    rest >>= 7;
  }
  return bytes;
}

interface Event {
  tick: number;
  /** Note-offs sort before note-ons at the same tick, so a repeated key sounds again. */
  order: number;
  bytes: number[];
}

export function writeMidi(parts: readonly Part[], notes: readonly Note[]): Uint8Array {
  const events: Event[] = [];
  // Tempo 500,000 µs a quarter (120 BPM).
  events.push({ tick: 0, order: 0, bytes: [0xff, 0x51, 0x03, 0x07, 0xa1, 0x20] });
  for (const part of parts) {
    if (part.channel !== 9) {
      events.push({ tick: 0, order: 1, bytes: [0xc0 | part.channel, part.program & 0x7f] });
    }
    events.push({ tick: 0, order: 1, bytes: [0xb0 | part.channel, 7, part.volume & 0x7f] });
  }
  for (const note of notes) {
    const on = Math.max(0, Math.round(note.time * TICKS_PER_SECOND)) + TICKS_PER_QUARTER;
    const off = Math.max(
      on + 1,
      Math.round((note.time + note.duration) * TICKS_PER_SECOND) + TICKS_PER_QUARTER,
    );
    const velocity = Math.max(1, Math.min(127, Math.round(note.velocity)));
    events.push({ tick: on, order: 3, bytes: [0x90 | note.channel, note.key, velocity] });
    events.push({ tick: off, order: 2, bytes: [0x80 | note.channel, note.key, 0] });
  }
  events.sort((a, b) => a.tick - b.tick || a.order - b.order);
  const track: number[] = [];
  let last = 0;
  for (const event of events) {
    track.push(...variableLength(event.tick - last), ...event.bytes);
    last = event.tick;
  }
  track.push(0x00, 0xff, 0x2f, 0x00);
  const header = [0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, TICKS_PER_QUARTER >> 8, 0xe0];
  const length = track.length;
  const trackHeader = [
    0x4d,
    0x54,
    0x72,
    0x6b,
    (length >>> 24) & 0xff,
    (length >>> 16) & 0xff,
    (length >>> 8) & 0xff,
    length & 0xff,
  ];
  return Uint8Array.from([...header, ...trackHeader, ...track]);
}

/**
 * Where the song's time zero lies in the rendered file: every event is written one quarter
 * (0.5 s) late, so that the first note's attack is whole.
 */
export const MIDI_LEAD_SECONDS = TICKS_PER_QUARTER / TICKS_PER_SECOND;
