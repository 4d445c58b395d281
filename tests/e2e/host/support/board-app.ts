import { seedBoardScript, type RealisticBoard } from '../../support/realisticBoard';
import { reloadPage, startApp, waitForPage, type RunningApp } from './launch';
import { START_PANEL_TEXT } from './paths';
import { makeProfile } from './profile';

/**
 * Starts the app in a fresh profile named `label`, stores `board` as its draft once the start
 * panel shows, and reloads the page, which restores the board. The caller waits for the part of
 * the restored page it needs.
 */
export async function startWithBoard(label: string, board: RealisticBoard): Promise<RunningApp> {
  const running = await startApp(makeProfile(label));
  await waitForPage(
    running,
    `return document.body.innerText.includes(${JSON.stringify(START_PANEL_TEXT)});`,
  );
  await running.channel.run(seedBoardScript(board));
  await reloadPage(running);
  return running;
}
