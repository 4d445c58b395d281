import { expect, test } from 'vitest';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';

function listFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? listFiles(path) : [relative('dist', path)];
  });
}

test('the built page is exactly the ten shell files, and index.html names the served script and style sheet', () => {
  const files = listFiles('dist').sort();
  const script = files.find((f) => /^assets\/index-[\w-]+\.js$/.test(f));
  const style = files.find((f) => /^assets\/index-[\w-]+\.css$/.test(f));
  expect(script).toBeDefined();
  expect(style).toBeDefined();
  expect(files).toEqual(
    [
      'app-icon-192.png',
      'app-icon-512.png',
      'apple-touch-icon.png',
      script!,
      style!,
      'favicon.svg',
      'icons.svg',
      'index.html',
      'manifest.webmanifest',
      'sw.js',
    ].sort(),
  );
  const html = readFileSync('dist/index.html', 'utf8');
  const order = [
    '<meta charset="UTF-8"',
    '<link rel="icon" type="image/svg+xml" href="./favicon.svg"',
    '<link rel="manifest" href="./manifest.webmanifest"',
    '<link rel="apple-touch-icon" href="./apple-touch-icon.png"',
    '<meta name="viewport" content="width=device-width, initial-scale=1.0"',
    '<meta name="theme-color" content="#000000"',
    '<meta name="apple-mobile-web-app-capable" content="yes"',
    '<meta name="apple-mobile-web-app-status-bar-style" content="black-translucent"',
    '<meta name="apple-mobile-web-app-title" content="Shotmark"',
    '<title>Shotmark</title>',
    `<script type="module" crossorigin src="./${script}"></script>`,
    `<link rel="stylesheet" crossorigin href="./${style}">`,
    '<div id="root"></div>',
  ];
  const positions = order.map((item) => html.indexOf(item));
  expect(positions.every((p) => p >= 0)).toBe(true);
  expect([...positions].sort((a, b) => a - b)).toEqual(positions);
  expect(html).toContain('<html lang="en">');
});

test('the manifest lists its members in order and the icons have the declared forms', () => {
  const text = readFileSync('dist/manifest.webmanifest', 'utf8');
  const manifest = JSON.parse(text) as Record<string, unknown>;
  expect(Object.keys(manifest)).toEqual([
    'name',
    'short_name',
    'description',
    'theme_color',
    'background_color',
    'display',
    'orientation',
    'scope',
    'start_url',
    'icons',
  ]);
  expect(manifest.description).toBe(
    'Landscape-first waveform storyboard app for music video prep.',
  );
  expect(manifest.icons).toEqual([
    { src: './app-icon-192.png', sizes: '192x192', type: 'image/png' },
    { src: './app-icon-512.png', sizes: '512x512', type: 'image/png' },
    { src: './app-icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ]);
  // PNG header: width, height, bit depth 8, colour type 6 (RGBA).
  for (const [file, size] of [
    ['app-icon-192.png', 192],
    ['app-icon-512.png', 512],
    ['apple-touch-icon.png', 192],
  ] as const) {
    const png = readFileSync(join('dist', file));
    expect([png.readUInt32BE(16), png.readUInt32BE(20), png[24], png[25]]).toEqual([
      size,
      size,
      8,
      6,
    ]);
  }
  expect(
    readFileSync('dist/apple-touch-icon.png').equals(readFileSync('dist/app-icon-192.png')),
  ).toBe(true);
  const favicon = readFileSync('dist/favicon.svg', 'utf8');
  expect(favicon).toMatch(/width="48" height="46"/);
});
