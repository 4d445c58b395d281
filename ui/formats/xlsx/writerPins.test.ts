import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import * as substitute from './zipOnCallingThread';

// The workbook export adapts the writer in three places (this folder): its zip step is swapped
// for zipOnCallingThread.ts through an alias of "fflate" in vite.config.ts, its text is escaped
// by cellText.ts, and its sheet XML is patched by emptyNoteCells.ts. Each relies on the writer's
// insides. These checks fail when an upgrade changes them, so the adaptations are looked at again.

const modules = join(process.cwd(), 'node_modules');
const versionOf = (name: string): unknown =>
  (JSON.parse(readFileSync(join(modules, name, 'package.json'), 'utf8')) as { version: unknown })
    .version;

function sourcesUnder(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourcesUnder(path);
    return entry.name.endsWith('.js') ? [readFileSync(path, 'utf8')] : [];
  });
}

describe('the workbook writer the adaptations were made for', () => {
  it('is write-excel-file 4.1.1 on fflate 0.8.4', () => {
    expect([versionOf('write-excel-file'), versionOf('fflate')]).toEqual(['4.1.1', '0.8.4']);
  });

  it('takes from fflate only what the substitute offers', () => {
    const imported = new Set<string>();
    for (const source of sourcesUnder(join(modules, 'write-excel-file', 'modules'))) {
      for (const match of source.matchAll(/import\s*\{([^}]*)\}\s*from\s*['"]fflate['"]/g)) {
        for (const name of match[1]!.split(',')) imported.add(name.trim());
      }
    }
    expect(imported.size).toBeGreaterThan(0);
    const offered = new Set(Object.keys(substitute));
    expect([...imported].filter((name) => name !== '' && !offered.has(name))).toEqual([]);
  });
});
