import { join } from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { THEMES } from '../../../ui/model/types';
import { makeClickTrack } from '../support/audio';
import { stopAll } from './support/app-process';
import { CHOOSE_SONG } from './support/choose-file';
import { clickButton, reloadPage, startApp, waitForPage } from './support/launch';
import { START_PANEL_TEXT } from './support/paths';
import { makeProfile } from './support/profile';
import { HOST_SHOTS_DIR, shootWindow } from './support/window-shot';

const BEAT_CHIP = `return document.querySelector('.status-chip-beat')?.textContent ?? null;`;

afterEach(stopAll);

describe('the beat grid in the desktop app', () => {
  it('the beat is found in a worker under the app scheme and the grid is drawn, in every theme', async () => {
    const running = await startApp(makeProfile('beat-grid'));
    await waitForPage(
      running,
      `return document.body.innerText.includes(${JSON.stringify(START_PANEL_TEXT)});`,
    );
    // Shown, as for a user (the host tests start with it hidden).
    await running.channel.run(`localStorage.setItem('shotmark-grid', 'shown'); return true;`);
    await reloadPage(running);
    await waitForPage(running, `return !!document.querySelector('.empty-state');`);
    await running.channel.run(CHOOSE_SONG('metronome.wav', makeClickTrack({ bpm: 120, seconds: 40 })));
    await waitForPage(
      running,
      `${BEAT_CHIP.replace('return ', 'const chip = ')} return /^120 BPM/.test(chip ?? '');`,
      30_000,
    );
    expect(await running.channel.run<number>(`return document.querySelectorAll('.workspace__grid-label').length;`)).toBeGreaterThan(5);
    for (const theme of THEMES) {
      await clickButton(running, theme[0]!.toUpperCase() + theme.slice(1), '.top-bar .theme-switcher');
      await shootWindow(running, join(HOST_SHOTS_DIR, `beat-grid-${theme}.png`));
    }
  }, 90_000);
});
