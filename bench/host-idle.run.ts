// Idle processor time of the desktop app in each theme (run through bench/host-idle.sh on a
// virtual display, where OpenGL runs on the processor): a board of 50 notes, stored in the app's
// own IndexedDB, is restored by a fresh start of the test build in each theme, chosen with the
// page's own theme switcher. Once it has settled, the processor time of the host and every
// process it started (WebKit's web and network processes) is read from /proc over a few seconds,
// with the window focused and then with the focus on another window. Goal: at most 1% of a core
// in every theme, focused or not. Prints figures only; asserts nothing.
import { rmSync } from 'node:fs';
import { afterAll, it } from 'vitest';
import { THEMES, type Theme } from '../ui/model/types';
import { stopAll } from '../tests/e2e/host/support/app-process';
import { quitApp, startApp, waitForPage, type RunningApp } from '../tests/e2e/host/support/launch';
import { makeProfile, type Profile } from '../tests/e2e/host/support/profile';
import { FINE_PEAKS_STORED } from '../tests/e2e/host/support/stored-draft';
import { sleep } from '../tests/e2e/host/support/x11';
import { CUES_DRAWN } from '../tests/e2e/support/workArea';
import { seedBoardScript } from './frames/board-seed';
import { median } from './support/frame-log';
import { focusAndSettle } from './support/host-board';
import { openOtherWindow, type OtherWindow } from './support/other-window';
import { measureCpu, showCpu, type CpuUse } from './support/process-cpu';

const BINARY = process.env.SHOTMARK_IDLE_BINARY?.split('\n')[0];
const ROUNDS = Math.max(1, Number(process.env.SHOTMARK_IDLE_ROUNDS) || 3);
const MEASURE_MS = Math.max(1, Number(process.env.SHOTMARK_IDLE_SECONDS) || 10) * 1000;
/** After a change of focus, before measuring: the page's timers and frames settle. */
const SETTLE_MS = 3000;
const CUES = 50;
/** SHOTMARK_IDLE_THEMES: the themes to measure, comma-separated (all by default). */
const MEASURED: readonly Theme[] = process.env.SHOTMARK_IDLE_THEMES
  ? THEMES.filter((theme) => process.env.SHOTMARK_IDLE_THEMES!.split(',').includes(theme))
  : THEMES;

const profiles: Profile[] = [];
afterAll(async () => {
  await stopAll();
  for (const profile of profiles) rmSync(profile.root, { recursive: true, force: true });
});

async function seededProfile(): Promise<Profile> {
  const profile = makeProfile('idle');
  profiles.push(profile);
  const seeding = await startApp(profile, BINARY);
  await seeding.channel.run(seedBoardScript(CUES), 60_000);
  await quitApp(seeding);
  // A first start restores the board and leaves what the page works out of its song (fine
  // peaks) in the store, so that the measured starts only read it back.
  const warming = await startApp(profile, BINARY);
  await waitForPage(warming, FINE_PEAKS_STORED, 120_000);
  await sleep(5000);
  await quitApp(warming);
  return profile;
}

/** A fresh start on `profile` showing its restored board in `theme`. */
async function boardInTheme(profile: Profile, theme: Theme): Promise<RunningApp> {
  const running = await startApp(profile, BINARY);
  await waitForPage(
    running,
    `return !!document.querySelector('.workspace__svg') && ${CUES_DRAWN} > 0;`,
    60_000,
  );
  const label = theme[0]!.toUpperCase() + theme.slice(1);
  await waitForPage(
    running,
    `const button = [...document.querySelectorAll('.theme-switcher button')].find(
       (b) => b.textContent.trim() === ${JSON.stringify(label)},
     );
     button?.click();
     return document.querySelector('.app-shell').classList.contains('theme--${theme}');`,
  );
  // SHOTMARK_IDLE_EXTRA_CSS adds a style sheet, to see what a part of the picture costs.
  const extraCss = process.env.SHOTMARK_IDLE_EXTRA_CSS;
  if (extraCss) {
    await running.channel.run(
      `const style = document.createElement('style');
       style.textContent = ${JSON.stringify(extraCss)};
       document.head.append(style);
       return true;`,
    );
  }
  return running;
}

interface Round {
  focused: CpuUse;
  unfocused: CpuUse;
}

async function measureTheme(profile: Profile, theme: Theme, other: OtherWindow): Promise<Round> {
  const running = await boardInTheme(profile, theme);
  try {
    await focusAndSettle(running);
    await sleep(SETTLE_MS);
    const focused = await measureCpu(running.app.pid, MEASURE_MS);
    await other.focus();
    await sleep(SETTLE_MS);
    const hasFocus = await running.channel.run<boolean>('return document.hasFocus();');
    if (hasFocus) throw new Error('the app kept the focus');
    const unfocused = await measureCpu(running.app.pid, MEASURE_MS);
    return { focused, unfocused };
  } finally {
    await quitApp(running).catch(() => running.app.stop());
  }
}

const medianUse = (uses: CpuUse[]): CpuUse => {
  const at = (pick: (use: CpuUse) => number): number => median(uses.map(pick));
  return {
    total: at((u) => u.total),
    byRole: {
      web: at((u) => u.byRole.web),
      network: at((u) => u.byRole.network),
      host: at((u) => u.byRole.host),
      other: at((u) => u.byRole.other),
    },
  };
};

it('idle processor time of the desktop app in each theme, focused and not', async () => {
  if (!BINARY) throw new Error('SHOTMARK_IDLE_BINARY is not set; run bench/host-idle.sh');
  const profile = await seededProfile();
  const other = await openOtherWindow();
  const rounds = new Map<Theme, Round[]>(MEASURED.map((theme) => [theme, []]));
  const lines: string[] = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    for (const theme of MEASURED) {
      const r = await measureTheme(profile, theme, other);
      rounds.get(theme)!.push(r);
      lines.push(
        `  round ${round + 1}, ${theme}: focused ${showCpu(r.focused)}; ` +
          `unfocused ${showCpu(r.unfocused)}`,
      );
    }
  }
  const summary = MEASURED.map((theme) => {
    const all = rounds.get(theme)!;
    return (
      `  ${theme}: focused ${showCpu(medianUse(all.map((r) => r.focused)))}\n` +
      `  ${' '.repeat(theme.length)}  unfocused ${showCpu(medianUse(all.map((r) => r.unfocused)))}`
    );
  });
  console.log(
    `desktop app idle, a board of ${CUES} notes (${ROUNDS} rounds of ` +
      `${(MEASURE_MS / 1000).toFixed(0)} s, ${BINARY}; goal <= 1% of a core)\n` +
      `${lines.join('\n')}\n  medians:\n${summary.join('\n')}`,
  );
});
