import type { TopBarProps } from './viewProps';
import { formatClock } from '../lib/clock';

// Plain top bar; the full toolbar and status rail replace it.
export function TopBar(props: TopBarProps) {
  return (
    <header class="top-bar">
      <button
        type="button"
        class="primary-button primary-button--toolbar"
        onClick={props.onUploadClick}
      >
        {props.isLoadingAudio ? 'Reading...' : 'Replace'}
      </button>
      <button type="button" class="transport__play" onClick={props.onTogglePlayback}>
        {props.isPlaying ? 'Pause' : 'Play'}
      </button>
      <strong title={props.audioFileName}>{props.audioFileName}</strong>
      <span class="transport__clock">
        {formatClock(props.currentTime)} / {formatClock(props.audioDuration)}
      </span>
      <p class="status-rail__text">{props.statusText}</p>
    </header>
  );
}
