import { mkdirSync, mkdtempSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/**
 * A throw-away user: home, XDG data / cache / config folders and a download folder named in
 * user-dirs.dirs, so website data and downloads of one app launch never meet another's.
 */
export interface Profile {
  root: string;
  home: string;
  dataDir: string;
  cacheDir: string;
  configDir: string;
  downloadDir: string;
  env: NodeJS.ProcessEnv;
}

export function makeProfile(label = 'profile'): Profile {
  const root = mkdtempSync(join(process.env.SHOTMARK_E2E_TMP ?? tmpdir(), `shotmark-${label}-`));
  const home = join(root, 'home');
  const dataDir = join(root, 'data');
  const cacheDir = join(root, 'cache');
  const configDir = join(root, 'config');
  const downloadDir = join(root, 'downloads');
  for (const dir of [home, dataDir, cacheDir, configDir, downloadDir]) {
    mkdirSync(dir, { recursive: true });
  }
  writeFileSync(join(configDir, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloadDir}"\n`);
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: dataDir,
    XDG_CACHE_HOME: cacheDir,
    XDG_CONFIG_HOME: configDir,
    XDG_DOWNLOAD_DIR: downloadDir,
    // Keep GTK's accessibility bridge quiet on a bare session bus.
    NO_AT_BRIDGE: '1',
  };
  delete env.WAYLAND_DISPLAY;
  return { root, home, dataDir, cacheDir, configDir, downloadDir, env };
}

/** Names in the download folder, without the engine's in-progress files. */
export function downloadedNames(profile: Profile): string[] {
  return readdirSync(profile.downloadDir)
    .filter((name) => !name.endsWith('.wkdownload'))
    .sort();
}
