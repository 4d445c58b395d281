import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, mkdtempSync, readFileSync, readlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { seedStoryboardDraft, SCENE_FILE_NAME } from '../../../scripts/storyboard-scene.mjs';
import { launchApp, stopAll } from '../host/support/app-process';
import {
  quitApp,
  reloadPage,
  startApp,
  waitForPage,
  type RunningApp,
} from '../host/support/launch';
import { REPO_ROOT } from '../host/support/paths';
import { makeProfile, type Profile } from '../host/support/profile';
import { pressKeys, waitForShotmarkWindow, x11Tool } from '../host/support/x11';
import {
  aptGet,
  command,
  controlField,
  controlMembers,
  debContents,
  desktopEntryValue,
  installedPaths,
  installedVersion,
  output,
  pngSize,
  snapshot,
} from './support/debian';
import { CUES_DRAWN } from '../support/workArea';

/**
 * The Debian package that `make package` made (run.sh names it in SHOTMARK_DEB), checked by
 * Debian's tools, then installed into this machine with apt over an older build, started from
 * /usr/bin under the virtual display and purged again. Needs root (or sudo without a password).
 */

const DEB = process.env.SHOTMARK_DEB ?? '';
const PACKAGE = 'shotmark';
const APP_ID = 'app.shotmark.shotmark';
const PROJECT_VERSION = /^project\(shotmark VERSION ([0-9.]+)/m.exec(
  readFileSync(resolve(REPO_ROOT, 'CMakeLists.txt'), 'utf8'),
)![1]!;

const DESKTOP_FILE = `/usr/share/applications/${APP_ID}.desktop`;
const METAINFO_FILE = `/usr/share/metainfo/${APP_ID}.metainfo.xml`;
const MIME_FILE = `/usr/share/mime/packages/${APP_ID}.xml`;
const ICON_SIZES = [32, 128, 256, 512];

/** Every file the package installs. */
const PACKAGE_FILES = [
  '/usr/bin/shotmark',
  DESKTOP_FILE,
  '/usr/share/doc/shotmark/changelog.gz',
  '/usr/share/doc/shotmark/copyright',
  ...ICON_SIZES.map((size) => `/usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png`),
  `/usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg`,
  '/usr/share/man/man1/shotmark.1.gz',
  METAINFO_FILE,
  MIME_FILE,
].sort();

/**
 * The folders compared before installing and after purging; every path of the package lies
 * under one of them. The indexes that dpkg triggers rebuild for every package (icon-theme.cache,
 * mimeinfo.cache, the MIME database's mime.cache) belong to no package and are left out; the
 * database's other files are rebuilt to what they were.
 */
const SYSTEM_ROOTS = [
  '/usr/bin',
  '/usr/share/applications',
  '/usr/share/doc',
  '/usr/share/icons/hicolor',
  '/usr/share/man/man1',
  '/usr/share/metainfo',
  '/usr/share/mime',
];
const systemSnapshot = (): string[] =>
  snapshot(SYSTEM_ROOTS, { hash: false, skip: (path) => path.endsWith('.cache') });

/** Scratch folder of this run (inside the virtual display's folder when run.sh made one). */
const scratch = mkdtempSync(join(process.env.SHOTMARK_E2E_TMP ?? tmpdir(), 'shotmark-package-'));

/** Shared by the steps below, which run in order: install, start, purge. */
let before: string[] = [];
let profile: Profile;
let storedBoard: string[] = [];

beforeAll(async () => {
  if (!DEB) throw new Error('SHOTMARK_DEB is not set: run tests/e2e/package/run.sh');
  const installed = await installedVersion(PACKAGE);
  if (installed !== null) {
    throw new Error(
      `${PACKAGE} ${installed} is installed on this machine; this test installs and purges it, ` +
        `so remove it first: apt-get purge ${PACKAGE}`,
    );
  }
  before = systemSnapshot();
});

afterAll(async () => {
  await stopAll();
  // A step that failed half-way must not leave the package on the machine.
  if ((await installedVersion(PACKAGE)) !== null) await aptGet('purge', PACKAGE);
});

describe.sequential('the Debian package', () => {
  it('has the name, version, fields and files of a desktop app, its Depends computed', async () => {
    expect(DEB.endsWith(`/shotmark_${PROJECT_VERSION}_amd64.deb`)).toBe(true);
    const fields = Object.fromEntries(
      await Promise.all(
        ['Package', 'Version', 'Architecture', 'Section', 'Priority', 'Maintainer', 'Homepage'].map(
          async (field) => [field, await controlField(DEB, field)] as const,
        ),
      ),
    );
    expect(fields).toMatchObject({
      Package: PACKAGE,
      Version: PROJECT_VERSION,
      Architecture: 'amd64',
      Section: 'video',
      Priority: 'optional',
    });
    expect(fields.Maintainer).toMatch(/^.+ <[^@\s]+@[^@\s]+>$/);
    expect(fields.Homepage).toMatch(/^https:\/\//);

    // A short description, then a long one (lines starting with a space).
    const description = (await controlField(DEB, 'Description')).split('\n');
    expect(description[0]).toMatch(/^\S.{9,79}$/);
    expect(description.length).toBeGreaterThan(3);

    // dpkg-shlibdeps wrote Depends from the libraries the binary links: the web engine and GTK
    // with the lowest versions their symbols need.
    const depends = (await controlField(DEB, 'Depends')).split(/,\s*/);
    expect(depends).toEqual(
      expect.arrayContaining([
        expect.stringMatching(/^libwebkitgtk-6\.0-4 \(>= [\d.]+\)$/),
        expect.stringMatching(/^libgtk-4-1 \(>= [\d.]+\)$/),
        expect.stringMatching(/^libc6 \(>= [\d.]+\)$/),
        expect.stringMatching(/^libbrotli1 /),
      ]),
    );
    expect((await controlField(DEB, 'Recommends')).split(/,\s*/).sort()).toEqual([
      'fonts-noto-cjk',
      'fonts-noto-color-emoji',
      'gstreamer1.0-libav',
      'gstreamer1.0-plugins-bad',
    ]);

    // No maintainer scripts: installing, upgrading and purging touch only the files dpkg lists,
    // never a user's folders (where the stored board lives).
    expect(await controlMembers(DEB)).toEqual(['control', 'md5sums']);

    const contents = await debContents(DEB);
    const files = contents.filter(
      (path) => !contents.some((other) => other.startsWith(`${path}/`)),
    );
    expect(files).toEqual(PACKAGE_FILES);
    for (const path of contents) {
      expect(
        SYSTEM_ROOTS.some((root) => path.startsWith(`${root}/`) || root.startsWith(path)),
      ).toBe(true);
    }
  });

  it('passes lintian with no error and no warning', async () => {
    const result = await command('lintian', ['--display-info', '--pedantic', DEB]);
    const tags = result.stdout.split('\n').filter((line) => /^[EWIPX]: /.test(line));
    // Informational tags are printed for the reader; errors and warnings fail.
    if (tags.length > 0) console.log(`lintian:\n${tags.join('\n')}`);
    expect(tags.filter((line) => /^[EW]: /.test(line))).toEqual([]);
    expect(result.code).toBe(0);
  });

  it('make install puts the same files under DESTDIR and PREFIX', async () => {
    const destdir = join(scratch, 'destdir');
    await output('make', [
      '-s',
      '-C',
      REPO_ROOT,
      'install',
      `DESTDIR=${destdir}`,
      'PREFIX=/opt/sm',
    ]);
    const files = snapshot([destdir], { hash: false })
      .filter((entry) => !entry.endsWith('/'))
      .map((path) => path.slice(destdir.length));
    expect(files).toEqual(PACKAGE_FILES.map((path) => path.replace(/^\/usr\//, '/opt/sm/')));
  });

  it('installs with apt over an older build, and its desktop entry and metainfo validate', async () => {
    const olderDir = join(scratch, 'older');
    await output('cpack', [
      '--config',
      resolve(REPO_ROOT, 'build/CPackConfig.cmake'),
      '-D',
      'CPACK_PACKAGE_VERSION=0.0.1',
      '-B',
      olderDir,
    ]);
    await aptGet('install', join(olderDir, 'shotmark_0.0.1_amd64.deb'));
    expect(await installedVersion(PACKAGE)).toBe('0.0.1');

    await aptGet('install', DEB);
    expect(await installedVersion(PACKAGE)).toBe(PROJECT_VERSION);
    expect(await installedPaths(PACKAGE)).toEqual(await debContents(DEB));

    const desktop = await command('desktop-file-validate', [DESKTOP_FILE]);
    expect(desktop.stdout + desktop.stderr).toBe('');
    expect(desktop.code).toBe(0);
    const metainfo = await command('appstreamcli', [
      'validate',
      '--no-net',
      '--pedantic',
      METAINFO_FILE,
    ]);
    expect(metainfo.code, metainfo.stdout + metainfo.stderr).toBe(0);

    for (const size of ICON_SIZES) {
      const path = `/usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png`;
      expect(pngSize(path), path).toEqual({ width: size, height: size });
    }
  });

  it('is listed by the desktop as "Shotmark" with its icon', async () => {
    const script = resolve(REPO_ROOT, 'tests/e2e/package/launcher-entry.py');
    const entry = JSON.parse(
      await output('/usr/bin/python3', [script, `${APP_ID}.desktop`, ...ICON_SIZES.map(String)]),
    ) as Record<string, unknown>;
    expect(entry).toEqual({
      listed: true,
      found: true,
      name: 'Shotmark',
      executable: 'shotmark',
      startupWmClass: 'shotmark',
      iconName: APP_ID,
      themeHasIcon: true,
      iconFiles: Object.fromEntries(
        ICON_SIZES.map((size) => [
          String(size),
          `/usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png`,
        ]),
      ),
      // Board files and the songs the web engine decodes.
      mimeTypes: expect.arrayContaining([
        'application/x-shotmark',
        'audio/x-wav',
        'audio/mpeg',
        'audio/x-vorbis+ogg',
        'audio/x-opus+ogg',
        'audio/flac',
        'audio/mp4',
        'audio/aac',
        'audio/webm',
      ]),
    });
  });

  it('makes *.shotmark a board file: xdg-mime names its type, and gio open starts Shotmark with it', async () => {
    const board = join(scratch, 'x.shotmark');
    await output('/usr/bin/python3', [
      '-c',
      'import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], "w") as z: z.writestr("board.json", "{}")',
      board,
    ]);
    // In a desktop session: without one, xdg-mime asks `file`, which sees only the zip.
    const session = { ...process.env, XDG_CURRENT_DESKTOP: 'GNOME' };
    const type = await command('xdg-mime', ['query', 'filetype', board], { env: session });
    expect(type.stdout.trim()).toBe('application/x-shotmark');

    const user = makeProfile('package-open');
    // The app gio starts keeps gio's output open, so only gio's own exit is awaited.
    const gio = spawn('gio', ['open', board], { env: user.env, stdio: 'ignore' });
    const [code] = (await once(gio, 'exit')) as [number | null];
    expect(code).toBe(0);
    const windowId = await waitForShotmarkWindow();
    const pid = Number((await x11Tool('xdotool', ['getwindowpid', windowId])).trim());
    expect(readlinkSync(`/proc/${pid}/exe`)).toBe('/usr/bin/shotmark');
    expect(readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')).toContain(board);
    await pressKeys(windowId, 'ctrl+q');
    await expect.poll(() => existsSync(`/proc/${pid}`), { timeout: 15_000 }).toBe(false);
  });

  it('starts from /usr/bin/shotmark with a stored board, its window matched to the entry', async () => {
    // A user's board, stored before the package was installed (by the test build, which can
    // reach the page).
    profile = makeProfile('package-user');
    const seeding = await startApp(profile);
    const options = { theme: 'dark', fileName: SCENE_FILE_NAME, selectedId: 'scene-06' };
    await seeding.channel.run(
      `await (${seedStoryboardDraft.toString()})(${JSON.stringify(options)}); return true;`,
    );
    await reloadPage(seeding);
    await waitForBoard(seeding);
    expect(await quitApp(seeding)).toBe(0);

    const app = launchApp('/usr/bin/shotmark', { profile });
    const windowId = await waitForShotmarkWindow(app.pid);
    // X11 launchers match WM_CLASS to StartupWMClass; Wayland ones and GNOME match the
    // application id to the desktop file's name.
    const props = await x11Tool('xprop', ['-id', windowId, 'WM_CLASS', '_GTK_APPLICATION_ID']);
    const wmClass = /^WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"$/m.exec(props);
    expect(wmClass?.[2]).toBe(desktopEntryValue(DESKTOP_FILE, 'StartupWMClass'));
    expect(props).toContain(`_GTK_APPLICATION_ID(UTF8_STRING) = "${APP_ID}"`);

    await pressKeys(windowId, 'ctrl+q');
    expect(await app.waitForExit()).toEqual({ code: 0, signal: null });
    storedBoard = snapshot([profile.dataDir], { hash: true });
    expect(storedBoard.length).toBeGreaterThan(1);
  });

  it('purges to the files the machine had before, leaving the stored board alone', async () => {
    const installed = await installedPaths(PACKAGE);
    await aptGet('purge', PACKAGE);
    expect(await installedVersion(PACKAGE)).toBeNull();
    expect((await command('dpkg-query', ['-W', PACKAGE])).code).not.toBe(0); // not even config-files

    expect(systemSnapshot()).toEqual(before);
    for (const path of installed.filter((path) => PACKAGE_FILES.includes(path))) {
      expect((await command('test', ['-e', path])).code, path).not.toBe(0);
    }

    expect(snapshot([profile.dataDir], { hash: true })).toEqual(storedBoard);
    const restored = await startApp(profile);
    await waitForBoard(restored);
    expect(await quitApp(restored)).toBe(0);
  });
});

/** Waits until the page shows the scene's twelve cards. */
async function waitForBoard(running: RunningApp): Promise<void> {
  await waitForPage(running, `return ${CUES_DRAWN} === 12;`, 20_000);
}
