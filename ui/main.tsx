import { render } from 'preact';
import { AppShell } from './controller/AppShell';
import { readStoredDraftEarly } from './controller/autosave/storedDraftRead';
import { listBoardsEarly } from './controller/library/earlyList';
import { registerOfflineWorker } from './registerWorker';
import { markMovingLayers } from './style/movingLayers';
import './style/index.css';

markMovingLayers(document.documentElement, navigator);
const root = document.getElementById('root');
if (root) {
  // The stored board is read while the first view is built; the restore takes it up.
  readStoredDraftEarly();
  listBoardsEarly();
  render(<AppShell />, root);
}
registerOfflineWorker();
