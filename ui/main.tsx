import { render } from 'preact';
import { AppShell } from './controller/AppShell';
import { registerOfflineWorker } from './registerWorker';
import './style/index.css';

const root = document.getElementById('root');
if (root) {
  render(<AppShell />, root);
}
registerOfflineWorker();
