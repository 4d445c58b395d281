import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/**
 * A 75-second stereo song that no stretch of repeats (two gliding tones, and noise bursts that
 * alternate between the channels), written by ffmpeg in each form the page decodes in pieces.
 */
export function longSongFiles(): { name: string; bytes: Buffer }[] {
  const dir = mkdtempSync(join(tmpdir(), 'shotmark-pieces-'));
  const wav = join(dir, 'song.wav');
  const left = '0.4*sin(2*PI*t*(220+110*sin(0.7*t)))+0.3*(random(0)-0.5)*lt(mod(t\\,0.5)\\,0.06)';
  const right =
    '0.4*sin(2*PI*t*(330+50*sin(0.3*t)))+0.3*(random(1)-0.5)*lt(mod(t+0.25\\,0.5)\\,0.06)';
  const ffmpeg = (...args: string[]) =>
    execFileSync('ffmpeg', ['-loglevel', 'error', '-y', ...args]);
  ffmpeg('-f', 'lavfi', '-i', `aevalsrc=exprs='${left}|${right}':s=44100:d=75`, wav);
  const forms: [string, string[]][] = [
    ['song.ogg', ['-c:a', 'libvorbis', '-q:a', '3']],
    ['song.opus', ['-c:a', 'libopus', '-b:a', '96k']],
    ['song.mp3', ['-c:a', 'libmp3lame', '-b:a', '128k']],
    ['song-22k-mono.wav', ['-ar', '22050', '-ac', '1', '-c:a', 'pcm_s16le']],
  ];
  for (const [name, args] of forms) ffmpeg('-i', wav, ...args, join(dir, name));
  return forms.map(([name]) => ({ name, bytes: readFileSync(join(dir, name)) }));
}

/** What a page found comparing a song decoded in pieces with the same song decoded whole. */
export interface PiecesAgainstWhole {
  pieceFrames: number;
  wholeFrames: number;
  /** The largest difference of any second's loudest sample, as a share of full scale. */
  loudestDifference: number;
  /** For points through the song, the shift at which the two decodes match best. */
  shifts: number[];
}

/**
 * A page script: decodes `window.__song` (a File) with the page's own decodeSong
 * (`window.__decodeSong`) and whole in an offline context at the same rate, and compares their
 * mono mixes.
 */
export const COMPARE_PIECES = `
  const song = await window.__decodeSong(window.__song);
  const rate = song.sampleRate;
  const whole = await new OfflineAudioContext(1, 1, rate).decodeAudioData(await window.__song.arrayBuffer());
  // A song decoded in pieces keeps its mono mix, in pieces.
  const a = new Float32Array(song.frames);
  let at = 0;
  for (const piece of song.monoPieces) { a.set(piece, at); at += piece.length; }
  const b = new Float32Array(whole.length);
  for (let c = 0; c < whole.numberOfChannels; c++) {
    const channel = whole.getChannelData(c);
    for (let i = 0; i < b.length; i++) b[i] += channel[i] / whole.numberOfChannels;
  }
  const n = Math.min(a.length, b.length);
  let loudestDifference = 0;
  for (let s = 0; s + rate <= n; s += rate) {
    let ma = 0, mb = 0;
    for (let i = s; i < s + rate; i++) { ma = Math.max(ma, Math.abs(a[i])); mb = Math.max(mb, Math.abs(b[i])); }
    loudestDifference = Math.max(loudestDifference, Math.abs(ma - mb));
  }
  const shifts = [];
  for (let at = 5 * rate; at + 2 * rate < n; at += 7 * rate) {
    let best = 0, bestError = Infinity;
    for (let shift = -200; shift <= 200; shift++) {
      let error = 0;
      for (let i = 0; i < 8192; i++) { const d = a[at + i] - b[at + i + shift]; error += d * d; }
      if (error < bestError) { bestError = error; best = shift; }
    }
    shifts.push(best);
  }
  return { pieceFrames: song.frames, wholeFrames: whole.length, loudestDifference, shifts };`;
