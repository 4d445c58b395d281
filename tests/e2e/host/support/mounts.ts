import { execFile } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import type { Profile } from './profile';

const execFileAsync = promisify(execFile);

/** Runs a command as root: directly when the tests run as root, else through sudo (no prompt). */
async function asRoot(file: string, args: string[]): Promise<void> {
  if (process.getuid?.() === 0) await execFileAsync(file, args);
  else await execFileAsync('sudo', ['-n', file, ...args]);
}

const mounted: string[] = [];

/** A file system of `bytes` in memory at `folder` (made if missing); unmountAll removes it. */
export async function mountTmpfs(folder: string, bytes: number): Promise<void> {
  mkdirSync(folder, { recursive: true });
  await asRoot('mount', ['-t', 'tmpfs', '-o', `size=${bytes},mode=0755`, 'tmpfs', folder]);
  mounted.push(folder);
}

export async function remountReadOnly(folder: string): Promise<void> {
  await asRoot('mount', ['-o', 'remount,ro', folder]);
}

/** Fills the file system that holds `folder` to its last byte. */
export function fillUp(folder: string): void {
  try {
    writeFileSync(join(folder, 'filler'), Buffer.alloc(64 * 1024 * 1024));
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code !== 'ENOSPC') throw error;
  }
}

export async function unmountAll(): Promise<void> {
  for (const folder of mounted.splice(0).reverse()) await asRoot('umount', ['--lazy', folder]);
}

/**
 * Points `profile`'s home and XDG folders into `folder` (a mount), keeping its root (where
 * injected scripts are written) outside it.
 */
export function moveProfileInto(profile: Profile, folder: string): void {
  const places = {
    home: join(folder, 'home'),
    dataDir: join(folder, 'data'),
    cacheDir: join(folder, 'cache'),
    configDir: join(folder, 'config'),
  };
  for (const place of Object.values(places)) mkdirSync(place, { recursive: true });
  Object.assign(profile, places);
  Object.assign(profile.env, {
    HOME: places.home,
    XDG_DATA_HOME: places.dataDir,
    XDG_CACHE_HOME: places.cacheDir,
    XDG_CONFIG_HOME: places.configDir,
  });
}
