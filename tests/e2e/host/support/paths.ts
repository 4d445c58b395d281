import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const REPO_ROOT = resolve(fileURLToPath(new URL('.', import.meta.url)), '../../../..');
export const RELEASE_BINARY = resolve(REPO_ROOT, 'build/shotmark');
export const TEST_BINARY = resolve(REPO_ROOT, 'build/shotmark-test');
export const DIST_DIR = resolve(REPO_ROOT, 'dist');

export const APP_ORIGIN = 'shotmark://localhost';
export const START_PANEL_TEXT = 'Storyboard a music video straight on the waveform.';

export function requireFile(path: string): string {
  if (!existsSync(path)) throw new Error(`${path} is missing: run "make build" first`);
  return path;
}
