import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { build, type Rollup } from 'vite';
import { pageAliases } from '../../vite.config';

/**
 * Bundles one export of a page module, the way the page ships it (minified), into a classic
 * script that puts it on `window[globalName]`, for benchmarks that call it inside Chromium.
 */
export async function bundleForPage(
  modulePath: string,
  exportName: string,
  globalName: string,
): Promise<string> {
  const dir = mkdtempSync(join(tmpdir(), 'shotmark-bench-'));
  const entry = join(dir, 'entry.ts');
  writeFileSync(
    entry,
    `import { ${exportName} } from ${JSON.stringify(resolve(modulePath))};\n` +
      `(window as unknown as Record<string, unknown>)[${JSON.stringify(globalName)}] = ${exportName};\n`,
  );
  try {
    const output = (await build({
      configFile: false,
      logLevel: 'silent',
      root: resolve('.'),
      resolve: { alias: pageAliases },
      build: {
        write: false,
        minify: true,
        lib: { entry, formats: ['iife'], name: 'ShotmarkBench' },
      },
    })) as Rollup.RollupOutput[];
    const chunk = output[0]!.output.find((item) => item.type === 'chunk');
    return (chunk as Rollup.OutputChunk).code;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
