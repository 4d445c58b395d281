// The beat worker, one per song: mixes the song's pieces down as they come and, after the last,
// posts its progress and then its beat grid. A piece's samples are let go of once mixed down,
// not at the worker's next collection, so a long song's pieces never pile up in it.
import { releaseBuffers } from '../../lib/releaseBuffers';
import { BeatsAssembler, type BeatsPiece } from './beatsProtocol';

const scope = self as unknown as DedicatedWorkerGlobalScope;
const assembler = new BeatsAssembler((message) => scope.postMessage(message));

scope.onmessage = (event: MessageEvent<BeatsPiece>) => {
  assembler.add(event.data);
  const channels: unknown = event.data?.channels;
  if (Array.isArray(channels)) {
    releaseBuffers(channels.flatMap((c: unknown) => (c instanceof Float32Array ? [c.buffer] : [])));
  }
};
