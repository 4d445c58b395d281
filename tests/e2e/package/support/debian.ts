import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, lstatSync, readFileSync, readdirSync, readlinkSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';

const execFileAsync = promisify(execFile);

export interface CommandResult {
  code: number;
  stdout: string;
  stderr: string;
}

/** Runs a command to its end; a non-zero status is returned, not thrown. */
export async function command(
  file: string,
  args: string[],
  { env = process.env, timeoutMs = 300_000 }: { env?: NodeJS.ProcessEnv; timeoutMs?: number } = {},
): Promise<CommandResult> {
  try {
    const { stdout, stderr } = await execFileAsync(file, args, {
      env,
      timeout: timeoutMs,
      maxBuffer: 64 * 1024 * 1024,
    });
    return { code: 0, stdout, stderr };
  } catch (error) {
    const failed = error as { code?: number | string; stdout?: string; stderr?: string };
    if (typeof failed.code !== 'number') throw error; // not started, or killed by the timeout
    return { code: failed.code, stdout: failed.stdout ?? '', stderr: failed.stderr ?? '' };
  }
}

/** Runs a command and returns its standard output; any other status than 0 throws with both outputs. */
export async function output(file: string, args: string[], timeoutMs?: number): Promise<string> {
  const result = await command(file, args, { timeoutMs });
  if (result.code !== 0) {
    throw new Error(
      `${file} ${args.join(' ')} exited with ${result.code}\n${result.stdout}\n${result.stderr}`,
    );
  }
  return result.stdout;
}

/** Runs a command as root: directly when the tests run as root, else through sudo (no prompt). */
export function asRoot(file: string, args: string[]): Promise<string> {
  if (process.getuid?.() === 0) return output(file, args);
  return output('sudo', ['-n', file, ...args]);
}

/** apt-get as root without questions. */
export function aptGet(...args: string[]): Promise<string> {
  return asRoot('env', ['DEBIAN_FRONTEND=noninteractive', 'apt-get', '-y', '-q', ...args]);
}

/** The installed version of a package, or null when it is not installed. */
export async function installedVersion(name: string): Promise<string | null> {
  const result = await command('dpkg-query', ['-W', '-f=${Status}\t${Version}', name]);
  if (result.code !== 0) return null;
  const [status, version] = result.stdout.split('\t');
  return status === 'install ok installed' ? (version ?? null) : null;
}

/** One field of a .deb's control file. */
export async function controlField(deb: string, field: string): Promise<string> {
  return (await output('dpkg-deb', ['-f', deb, field])).replace(/\n$/, '');
}

/** The files of a .deb's control archive (control, md5sums, maintainer scripts...), sorted. */
export async function controlMembers(deb: string): Promise<string[]> {
  const listing = await output('sh', ['-c', 'dpkg-deb --ctrl-tarfile "$1" | tar -t', 'sh', deb]);
  return listing
    .split('\n')
    .map((path) => path.replace(/^\.\/?/, ''))
    .filter(Boolean)
    .sort();
}

/** The paths a .deb holds, as absolute paths without a trailing slash ("/usr/bin/x"). */
export async function debContents(deb: string): Promise<string[]> {
  const listing = await output('sh', ['-c', 'dpkg-deb --fsys-tarfile "$1" | tar -t', 'sh', deb]);
  return listing
    .split('\n')
    .filter(Boolean)
    .map((path) => path.replace(/^\.\/?/, '/').replace(/\/$/, ''))
    .filter((path) => path !== '/' && path !== '')
    .sort();
}

/** `dpkg -L` of an installed package, without the "/." line. */
export async function installedPaths(name: string): Promise<string[]> {
  return (await output('dpkg', ['-L', name]))
    .split('\n')
    .filter((path) => path && path !== '/.')
    .sort();
}

/**
 * Every file, link and folder under `roots` (those that exist), sorted: "path/" for a folder,
 * "path" for a file, or with `hash` "path sha256", so a comparison also catches a changed file.
 * Paths for which `skip` is true are left out.
 */
export function snapshot(
  roots: string[],
  { hash, skip = () => false }: { hash: boolean; skip?: (path: string) => boolean },
): string[] {
  const entries: string[] = [];
  const visit = (path: string): void => {
    if (skip(path)) return;
    const stat = lstatSync(path);
    if (stat.isDirectory()) {
      entries.push(`${path}/`);
      for (const name of readdirSync(path)) visit(join(path, name));
    } else if (stat.isFile() && hash) {
      entries.push(`${path} ${createHash('sha256').update(readFileSync(path)).digest('hex')}`);
    } else {
      entries.push(stat.isSymbolicLink() ? `${path} -> ${readlinkSync(path)}` : path);
    }
  };
  for (const root of roots) if (existsSync(root)) visit(root);
  return entries.sort();
}

/** Width and height of a PNG file, read from its header. */
export function pngSize(path: string): { width: number; height: number } {
  const bytes = readFileSync(path);
  if (bytes.subarray(1, 4).toString('latin1') !== 'PNG') throw new Error(`${path} is not a PNG`);
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

/** The value of a key in the [Desktop Entry] group of a desktop file. */
export function desktopEntryValue(path: string, key: string): string | undefined {
  const match = new RegExp(`^${key}=(.*)$`, 'm').exec(readFileSync(path, 'utf8'));
  return match?.[1];
}
