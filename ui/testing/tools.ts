import { spawnSync } from 'node:child_process';

function hasTool(name: string): boolean {
  return spawnSync('sh', ['-c', `command -v ${name}`]).status === 0;
}

/**
 * The first of `names` on PATH. A missing reader fails the test that needs it: scripts/setup.sh
 * installs every reader, so a test that quietly passed without one would hide a broken set-up.
 */
export function requireTool(names: string[], aptPackage: string): string {
  const found = names.find(hasTool);
  if (!found) {
    throw new Error(
      `${names.join(' / ')} is not installed: run scripts/setup.sh (apt-get install ${aptPackage})`,
    );
  }
  return found;
}
