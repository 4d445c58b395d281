// The beat worker, one per song: mixes the song's pieces down as they come and, after the last,
// posts its progress and then its beat grid.
import { BeatsAssembler, type BeatsPiece } from './beatsProtocol';

const scope = self as unknown as DedicatedWorkerGlobalScope;
const assembler = new BeatsAssembler((message) => scope.postMessage(message));

scope.onmessage = (event: MessageEvent<BeatsPiece>) => assembler.add(event.data);
