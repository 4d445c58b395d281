/**
 * Fills the page's board library the way the page itself stores boards, for the library
 * benches: bundled with bench/browser/bundleForPage.ts and run inside the app's page (its
 * origin's IndexedDB). Each board is written through the page's own saveBoard (its record, its
 * card, its song under the digest of its bytes, its song's fine peaks), so the layout is exactly
 * the page's. The songs are WAV files of random samples: every one distinct, none compressible.
 */
import { FINE_PEAK_FRAMES } from '../../ui/music/finePeaks';
import { PEAK_COUNT } from '../../ui/audio/peaks';
import type { StoredBoardRecord } from '../../ui/boards/libraryRecords';
import { saveBoard, setOpenBoard } from '../../ui/controller/library/libraryStore';
import { songDigest } from '../../ui/lib/songDigest';
import type { Marker, Tone } from '../../ui/model/types';

export interface LibrarySeed {
  boards: number;
  notesPerBoard: number;
  /** The size of each song file, its 44-byte header included. */
  songBytes: number;
  sampleRate: number;
  channels: number;
  /** Whether each song's fine peaks are stored too, as once the page has worked them out. */
  finePeaks: boolean;
  /** The index of the board the next start opens, or null for the start panel. */
  open: number | null;
  /** Sets this seed's titles and songs apart from another seed's in the same library. */
  tag: string;
}

export interface SeededBoard {
  id: string;
  songId: string;
  title: string;
  notes: number;
}

const TONES: Tone[] = ['neutral', 'sky', 'mint', 'sun', 'rose', 'violet', 'coral', 'lime', 'ocean'];
const TEXTS = [
  'Wide shot of the harbor at dusk',
  'Close-up: hands on the guitar neck, shallow focus',
  'Drone pulls up over the pier and reveals the city lights behind the band',
  'Cut',
  'Singer walks toward the camera, handheld, keep the horizon tilted',
];

function wavHeader(dataBytes: number, sampleRate: number, channels: number): ArrayBuffer {
  const header = new DataView(new ArrayBuffer(44));
  const ascii = (offset: number, text: string) => {
    for (let i = 0; i < text.length; i += 1) header.setUint8(offset + i, text.charCodeAt(i));
  };
  ascii(0, 'RIFF');
  header.setUint32(4, 36 + dataBytes, true);
  ascii(8, 'WAVE');
  ascii(12, 'fmt ');
  header.setUint32(16, 16, true);
  header.setUint16(20, 1, true);
  header.setUint16(22, channels, true);
  header.setUint32(24, sampleRate, true);
  header.setUint32(28, sampleRate * channels * 2, true);
  header.setUint16(32, channels * 2, true);
  header.setUint16(34, 16, true);
  ascii(36, 'data');
  header.setUint32(40, dataBytes, true);
  return header.buffer;
}

/** Random bytes from a xorshift generator: fast enough for a gigabyte, different per seed. */
function randomBytes(length: number, seed: number): Uint8Array<ArrayBuffer> {
  const words = new Uint32Array(Math.ceil(length / 4));
  let x = (seed * 2654435761) >>> 0 || 1;
  for (let i = 0; i < words.length; i += 1) {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    words[i] = x >>> 0;
  }
  return new Uint8Array(words.buffer, 0, length);
}

/** A random song of `songBytes` bytes: a valid 16-bit PCM WAV header over random samples. */
export function randomWav(seed: LibrarySeed, index: number): { blob: Blob; duration: number } {
  const frameBytes = seed.channels * 2;
  const dataBytes = seed.songBytes - 44 - ((seed.songBytes - 44) % frameBytes);
  const body = randomBytes(dataBytes, index + 1 + seed.tag.length * 7919);
  const blob = new Blob([wavHeader(dataBytes, seed.sampleRate, seed.channels), body], {
    type: 'audio/wav',
  });
  return { blob, duration: dataBytes / (seed.sampleRate * frameBytes) };
}

function notesFor(count: number, duration: number, created: number): Marker[] {
  return Array.from({ length: count }, (_, i) => ({
    id: `note-${String(i + 1).padStart(4, '0')}`,
    time: Math.round(((i + 0.5) * duration * 100) / count) / 100,
    note: `${TEXTS[i % TEXTS.length]!} (${i + 1})`,
    tone: TONES[i % TONES.length]!,
    isDraft: false,
    createdAt: created + i * 60_000,
    ...(i % 7 === 3 ? { isCollapsed: true } : {}),
    ...(i % 11 === 5 ? { bubblePosition: { xRatio: (i % 9) / 10, yRatio: 0.15 } } : {}),
  }));
}

/** Stores `seed.boards` boards, one transaction each as the page saves them; newest first. */
export async function seedLibrary(seed: LibrarySeed): Promise<SeededBoard[]> {
  const now = Date.now();
  const seeded: SeededBoard[] = [];
  for (let index = 0; index < seed.boards; index += 1) {
    const { blob, duration } = randomWav(seed, index);
    const songId = await songDigest(blob);
    const id = crypto.randomUUID();
    const title = `${seed.tag} ${String(index + 1).padStart(3, '0')}`;
    // Edited over about a year, the newest minutes ago, as a director's library builds up.
    const edited = now - 5 * 60_000 - index * 43 * 3_600_000;
    const frames = Math.floor(duration * seed.sampleRate);
    const fine = seed.finePeaks
      ? {
          framesPerPeak: FINE_PEAK_FRAMES,
          sampleRate: seed.sampleRate,
          data: new Int8Array(
            randomBytes(2 * Math.ceil(frames / FINE_PEAK_FRAMES), index + 97).buffer,
          ),
        }
      : null;
    const record: StoredBoardRecord = {
      autosaveArmed: true,
      audioId: songId,
      clickMode: 'quick',
      interactionScore: 200,
      markers: notesFor(seed.notesPerBoard, duration, edited - 3_600_000),
      project: {
        duration,
        fileName: `${title}.wav`,
        fileSize: blob.size,
        peaks: Array.from(
          { length: PEAK_COUNT },
          (_, i) => 0.2 + 0.7 * Math.abs(Math.sin((i + index) / 40)),
        ),
      },
      savedAt: edited,
      selectedMarkerId: null,
      theme: 'contrast',
      board: { id, title, createdAt: edited - 3_600_000, editedAt: edited },
    };
    await saveBoard({ record, song: blob, finePeaks: fine }, false);
    seeded.push({ id, songId, title, notes: seed.notesPerBoard });
  }
  if (seed.open !== null) await setOpenBoard(seeded[seed.open]!.id);
  else await setOpenBoard(null);
  return seeded;
}
