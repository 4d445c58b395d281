// The fine-peak worker, one per song: scans the song's pieces as they come and answers with its
// fine peaks after the last.
import { FinePeaksAssembler, type FinePeaksPiece } from './finePeaksProtocol';

const scope = self as unknown as DedicatedWorkerGlobalScope;
const assembler = new FinePeaksAssembler();

scope.onmessage = (event: MessageEvent<FinePeaksPiece>) => {
  const reply = assembler.add(event.data);
  if (reply) scope.postMessage(reply.answer, reply.transfer);
};
