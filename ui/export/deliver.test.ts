import { unzipSync } from 'fflate';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ExportRequest } from '../formats/exportFile';
import { exportNotes } from './exportNotes';
import { BRIDGE_PACKAGING_FAILED, deliverExport } from './deliver';
import { note } from '../testing/fixtures';

type WebKitWindow = Window & { webkit?: unknown };

interface Download {
  filename: string;
  bytes: Uint8Array;
  type: string;
}

/** Records what a download would have saved: the clicked link's name and its blob's bytes. */
function captureDownloads() {
  const blobs = new Map<string, Blob>();
  const downloads: Promise<Download>[] = [];
  let count = 0;
  vi.spyOn(URL, 'createObjectURL').mockImplementation((object) => {
    count += 1;
    const url = `blob:test/${count}`;
    blobs.set(url, object as Blob);
    return url;
  });
  const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
  const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
    this: HTMLAnchorElement,
  ) {
    expect(this.isConnected).toBe(true);
    const blob = blobs.get(this.href)!;
    downloads.push(
      blob.arrayBuffer().then((buffer) => ({
        filename: this.download,
        bytes: new Uint8Array(buffer),
        type: blob.type,
      })),
    );
  });
  return { downloads, revoke, click };
}

const request = (format: ExportRequest['format']): ExportRequest => ({
  audioDuration: 30,
  audioFileName: 'Night Drive.mp3',
  format,
  markers: [note(2, 'héllo 🎬\r\nline two'), note(1, 'draft', true)],
});

function decodeBase64(text: string): Uint8Array {
  return Uint8Array.from(atob(text), (char) => char.charCodeAt(0));
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  delete (window as WebKitWindow).webkit;
});

describe('download delivery', () => {
  beforeEach(() => vi.useFakeTimers());

  it.each([
    ['text', 'Night Drive-shotmark-notes.txt', 'text/plain;charset=utf-8'],
    ['capcut', 'Night Drive-shotmark-capcut.srt', 'application/x-subrip;charset=utf-8'],
    [
      'excel',
      'Night Drive-shotmark-notes.xlsx',
      'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
    ],
  ] as const)('%s downloads %s typed %s', async (format, filename, type) => {
    const { downloads, revoke, click } = captureDownloads();
    await exportNotes(request(format));
    expect(click).toHaveBeenCalledTimes(1);
    const [download] = await Promise.all(downloads);
    expect(download!.filename).toBe(filename);
    expect(download!.type).toBe(type);
    expect(document.querySelectorAll('a').length).toBe(0);
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(999);
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(revoke).toHaveBeenCalledWith('blob:test/1');
  });

  it.each([
    ['a line break', 'Take\n2.mp3', 'Take_2-shotmark-notes.txt'],
    ['a NUL', 'a\u0000b.wav', 'a_b-shotmark-notes.txt'],
    ['CR, tab, DEL and C1', '\r\tx\u007fy\u0085.wav', '__x_y_-shotmark-notes.txt'],
    ['nothing to replace', 'Tōkyō 🎬.wav', 'Tōkyō 🎬-shotmark-notes.txt'],
  ])(
    'a song name with %s downloads under a name that keeps its extension',
    async (_, name, filename) => {
      const { downloads } = captureDownloads();
      await exportNotes({ ...request('text'), audioFileName: name });
      const [download] = await Promise.all(downloads);
      expect(download!.filename).toBe(filename);
    },
  );

  it('encodes text as UTF-8 without a byte-order mark, every line ending with LF alone', async () => {
    const { downloads } = captureDownloads();
    await exportNotes(request('text'));
    const [download] = await Promise.all(downloads);
    expect(Array.from(download!.bytes.slice(0, 3))).not.toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(download!.bytes)).toBe(
      'Shotmark Notes\nAudio File: Night Drive.mp3\nDuration: 0:30.00\n\n' +
        '1. 0:02.00  héllo 🎬\nline two\n',
    );
  });

  it('fails the whole export and downloads nothing when a cell is too long', async () => {
    const { click } = captureDownloads();
    await expect(
      exportNotes({ ...request('excel'), markers: [note(1, 'x'.repeat(32768))] }),
    ).rejects.toThrow('Text length must not exceed 32767 characters');
    expect(click).not.toHaveBeenCalled();
  });
});

describe('native bridge delivery', () => {
  it.each([
    ['text', 'Night Drive-shotmark-notes.txt', 'text/plain'],
    ['capcut', 'Night Drive-shotmark-capcut.srt', 'application/x-subrip'],
    [
      'excel',
      'Night Drive-shotmark-notes.xlsx',
      'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
    ],
  ] as const)(
    '%s posts the same bytes a download would save, and starts no download',
    async (format, filename, mimeType) => {
      const { downloads } = captureDownloads();
      await exportNotes(request(format));
      const [download] = await Promise.all(downloads);
      vi.restoreAllMocks();

      const postMessage = vi.fn();
      (window as WebKitWindow).webkit = { messageHandlers: { exportBridge: { postMessage } } };
      const { click } = captureDownloads();
      await exportNotes(request(format));

      expect(click).not.toHaveBeenCalled();
      expect(postMessage).toHaveBeenCalledTimes(1);
      const message = postMessage.mock.calls[0]![0] as Record<string, string>;
      expect(Object.keys(message).sort()).toEqual(['base64', 'filename', 'mimeType']);
      expect(message.filename).toBe(filename);
      expect(message.mimeType).toBe(mimeType);
      expect(message.base64).toMatch(/^[A-Za-z0-9+/]*={0,2}$/);
      if (format !== 'excel') {
        expect(decodeBase64(message.base64!)).toEqual(download!.bytes);
      } else {
        // Two builds of a workbook may differ in their zip timestamps, never in their parts.
        expect(unzipSync(decodeBase64(message.base64!))).toEqual(unzipSync(download!.bytes));
      }
    },
  );

  it('posts exactly the bytes of the file, whatever they are', async () => {
    const bytes = Uint8Array.from({ length: 1000 }, (_, i) => (i * 37) % 256);
    const blob = new Blob([bytes], { type: 'application/octet-stream' });
    const postMessage = vi.fn();
    (window as WebKitWindow).webkit = { messageHandlers: { exportBridge: { postMessage } } };
    await deliverExport(blob, 'f.bin', 'application/octet-stream');
    const message = postMessage.mock.calls[0]![0] as { base64: string };
    expect(message.base64).toBe(Buffer.from(bytes).toString('base64'));
  });

  it('reports a reading failure and posts nothing', async () => {
    const postMessage = vi.fn();
    (window as WebKitWindow).webkit = { messageHandlers: { exportBridge: { postMessage } } };
    vi.spyOn(FileReader.prototype, 'readAsDataURL').mockImplementation(function (this: FileReader) {
      setTimeout(() => this.onerror?.(new ProgressEvent('error') as ProgressEvent<FileReader>));
    });
    await expect(deliverExport(new Blob(['x']), 'a.txt', 'text/plain')).rejects.toThrow(
      BRIDGE_PACKAGING_FAILED,
    );
    expect(postMessage).not.toHaveBeenCalled();
  });

  it('ignores a webkit object without the export channel', async () => {
    (window as WebKitWindow).webkit = { messageHandlers: { other: { postMessage: vi.fn() } } };
    vi.useFakeTimers();
    const { click } = captureDownloads();
    await deliverExport(new Blob(['x']), 'a.txt', 'text/plain');
    expect(click).toHaveBeenCalledTimes(1);
  });
});
