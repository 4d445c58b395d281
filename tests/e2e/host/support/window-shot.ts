import { execFile } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { promisify } from 'node:util';
import type { RunningApp } from './launch';
import { captureWindow, sleep, windowGeometry, x11Tool } from './x11';

const execFileAsync = promisify(execFile);

/** Where the host tests write pictures for a person to look at. */
export const HOST_SHOTS_DIR = process.env.SHOTMARK_HOST_SHOTS ?? '/tmp/shotmark-host-shots';

export function pngSize(path: string): { width: number; height: number } {
  const png = readFileSync(path);
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
}

/** The colour of one pixel of a picture as "r,g,b". */
export async function pixelAt(path: string, x: number, y: number): Promise<string> {
  const out = await x11Tool('convert', [
    path,
    '-crop',
    `1x1+${x}+${y}`,
    '-format',
    '%[pixel:p{0,0}]',
    'info:',
  ]);
  return (out.match(/\d+/g) ?? []).slice(0, 3).join(',');
}

/** A picture's pixels, 3 bytes (r, g, b) each, row by row. */
export interface RgbImage {
  width: number;
  height: number;
  data: Buffer;
}

export async function readRgb(path: string): Promise<RgbImage> {
  const { width, height } = pngSize(path);
  const { stdout } = await execFileAsync('convert', [path, '-depth', '8', 'rgb:-'], {
    encoding: 'buffer',
    maxBuffer: width * height * 3 + 1024,
  });
  if (stdout.length !== width * height * 3) {
    throw new Error(`${path}: ${stdout.length} bytes of pixels for ${width}x${height}`);
  }
  return { width, height, data: stdout };
}

const SENTINEL = '1,254,3';

/**
 * Writes a picture of the window (menu bar included) showing the page as it is now to `path`.
 * The X window shows the web view's frames with a lag (many seconds before the first frame on a
 * busy machine with software rendering), so a marker pixel is put in the page's corner, pictures
 * are taken until it shows, then it is removed and pictures are taken until it is gone: that
 * frame has everything.
 */
export async function shootWindow(running: RunningApp, path: string): Promise<void> {
  // Park the pointer off the window so no hover state shows, and let transitions settle.
  await x11Tool('xdotool', ['mousemove', '1919', '1079']);
  await sleep(500);
  const window = await windowGeometry(running.windowId);
  const pageTop = window.height - running.loaded.innerHeight;
  const capture = async (): Promise<string> => {
    await captureWindow(running.windowId, path);
    return pixelAt(path, 1, pageTop + 1);
  };
  const until = async (done: (pixel: string) => boolean, timeoutMs: number): Promise<void> => {
    const deadline = Date.now() + timeoutMs;
    let pixel = await capture();
    while (!done(pixel)) {
      if (Date.now() > deadline) throw new Error(`${path}: the window still shows ${pixel}`);
      await sleep(400);
      pixel = await capture();
    }
  };
  await running.channel.run(`
    const marker = document.createElement('div');
    marker.id = 'host-e2e-sentinel';
    marker.style.cssText =
      'position:fixed;left:0;top:0;width:4px;height:4px;z-index:2147483647;background:rgb(${SENTINEL})';
    document.body.append(marker);
    return true;`);
  await until((pixel) => pixel === SENTINEL, 90_000);
  await running.channel.run(`document.getElementById('host-e2e-sentinel').remove(); return true;`);
  await until((pixel) => pixel !== SENTINEL, 30_000);
}
