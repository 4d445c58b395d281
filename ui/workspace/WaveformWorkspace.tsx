import type { WaveformWorkspaceProps } from './workspaceProps';

// Placeholder work area until the waveform view lands.
export function WaveformWorkspace(props: WaveformWorkspaceProps) {
  return (
    <section class="workspace-shell">
      <div class="workspace" onPointerDown={() => props.onWaveformPress(0)} />
    </section>
  );
}
